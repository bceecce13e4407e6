// The replay page: built once per shape and scale, then each step only repaints the cards and
// rewrites the heading, the detail and the controls. Every text put into the rich-text detail
// is escaped, since a log may come from a server.
#include "client/match/battle_replay.h"

#include <algorithm>

#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/match/squad_card.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "platform/ui_clock.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace {

// Plays back one battle from a log of events, step by step. The play method builds a ReplayModel
// for the cell and then the page; from there _next moves the model on, _show_step writes the texts
// and plays a sound, and _schedule sets a one-shot timer that calls _next again. At the end, or on
// a skip, _show_result takes over. The heading and detail are kept as strings apart from their
// labels, so a rebuilt page can show the same step. A timer_ other than 0 is a pending callback,
// and _cancel must run before its target changes or goes away.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Escapes the text itself, so callers pass it raw; text escaped beforehand would show its entities
// on screen.
QString coloured(const QString& text, const char* colour) {
    // Both values go in with a single arg call, so a percent mark and digit inside the text are
    // not taken for a place to fill.
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(QLatin1String(colour), esc(text));
}

// Faces sorted low to high; those at or above the need lit.
QString dice_html(const Value& dice, int64_t need) {
    std::vector<int64_t> faces;
    // Anything but a list counts as no dice, and entries that are not whole numbers are dropped.
    for (const Value& d : Val::is_list(dice) ? dice : Val::empty_list())
        if (const auto v = Val::as_int(d)) faces.push_back(*v);
    std::sort(faces.begin(), faces.end());
    QStringList parts;
    for (const int64_t f : faces) {
        // With a need of 4, the dice 5, 2, 6, 3 come out as 2 and 3 dim, then 5 and 6 lit.
        parts << (f >= need ? QStringLiteral("<b style=\"color:%1\">%2</b>")
                                  .arg(QLatin1String(BattleReplay::DIE_LIT))
                                  .arg(f)
                            : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                  .arg(QLatin1String(BattleReplay::DIE_DIM))
                                  .arg(f));
    }
    return parts.join(QLatin1Char(' '));
}

// A portrait of a faction's own leader, loaded once per path.
QImage portrait(const QString& faction) {
    static QHash<QString, QImage> cache;
    const QString path =
        UiKit::packaged_path(QStringLiteral("assets/ui/portrait_%1.png").arg(faction));
    const auto it = cache.constFind(path);
    if (it != cache.constEnd()) return *it;
    // A missing file is cached as a null image too, so the disk is not asked again at every
    // redraw; the caller tests for null.
    QImage image = QFile::exists(path) ? QImage(path) : QImage();
    cache.insert(path, image);
    return image;
}

}  // namespace

BattleReplay::BattleReplay(QWidget* parent)
    : KitPanel(Look{UiKit::SOLID, 1.0, 0, UiKit::LINE, 1.0, 0, true, false, false}, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // _build_page fetches this layout back with a static cast to QVBoxLayout, so it must stay of
    // that type.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(UiKit::px(10));
}

BattleReplay::~BattleReplay() {
    // The timer's callback holds a bare pointer to this page, so it must not outlive it.
    _cancel();
}

// Both limits are exclusive: 6 of 10 is already the middle colour and 3 of 10 the bad one.
QColor BattleReplay::health_color(double ratio) {
    if (ratio > 0.6) return UiKit::GOOD;
    if (ratio > 0.3) return UiKit::EDGE;
    return UiKit::BAD;
}

int64_t BattleReplay::current_speed() const {
    // The index stays inside SPEEDS because play sets it from a search and _speed wraps it round.
    return SPEEDS[speed_index_];
}

void BattleReplay::play(const Value& events, int64_t cell, const Value& view, const Value& content,
                        std::array<double, 2> pad) {
    // A timer left from an earlier replay would otherwise step the new model.
    _cancel();
    // The model is built on this member, not on the caller's argument, so what it reads outlives
    // the call. A log that is not a list becomes an empty one.
    events_ = Val::is_list(events) ? events : Value::array();
    content_ = content;
    cell_ = cell;
    me_ = Val::get_int(view, "me", -1);
    pad_ = pad;
    const auto speed = std::find(SPEEDS.begin(), SPEEDS.end(), GameSettings::get_replay_speed());
    // A saved speed that is not among the offered ones falls back to the first.
    speed_index_ = speed == SPEEDS.end() ? 0 : size_t(speed - SPEEDS.begin());
    model_ = std::make_unique<ReplayModel>(events_, cell, me_);

    const Value& map = Val::get_map(view, "map");
    // Two lookups: the cell gives a terrain number from the map, and that number gives the
    // terrain's entry in the content. A cell without one yields -1.
    const int64_t number = Val::to_int(Val::at(Val::get_list(map, "terrain"), cell), -1);
    const Value& terrain = Val::at(Val::get_list(content_, "terrain"), number);
    title_ = UiKit::t(QStringLiteral("REPLAY_TITLE"),
                      {{"hex", UiKit::hex_name(cell, Val::get_int(map, "width")).toStdString()},
                       {"terrain", UiKit::t(q(Val::get_text(terrain, "name_key"))).toStdString()}});
    heading_.clear();
    detail_.clear();
    // A battle without steps does not start playing; its page has a title and Close but no timer.
    playing_ = !model_->steps().empty();
    // The page must stand before _next, which writes into its labels and cards. The first step
    // then shows at once, with no wait.
    _build_page();
    if (playing_) _next();
}

// The page.

void BattleReplay::_build_page() {
    UiKit::clear(this);
    // resizeEvent compares against these two values, so they must be set at each build; stale ones
    // would rebuild the page on every resize.
    wide_ = ScreenShape::of(this);
    scale_ = ScreenShape::scale();
    // Three columns side by side need the kit's two-column width.
    UiKit::fit_width(this, MARGIN, wide_ ? WIDE_READ_WIDTH : UiKit::READ_WIDTH);
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->addWidget(UiKit::spacer(pad_[0] + GAP));
    auto* title = UiKit::title(title_, UiKit::TITLE, UiKit::EDGE, true);
    title->setAlignment(Qt::AlignHCenter);
    box->addWidget(title);
    // The widgets these pointed to belonged to the cleared page. On the page of an empty battle
    // they stay null, which card() and the redraw allow for.
    cards_ = {};
    names_ = {};
    // Leaves before the labels, cards and playing controls are made, so the drawing methods must
    // cope without them.
    if (!model_ || model_->steps().empty()) {
        close_button_ = UiKit::button(
            UiKit::t(QStringLiteral("REPLAY_CLOSE")), [this] { Q_EMIT closed(); }, true);
        box->addWidget(close_button_);
        box->addStretch(1);
        box->addWidget(UiKit::spacer(pad_[1] + GAP));
        return;
    }
    // Cover and meeting are read from the first step and stay on the page for the whole replay.
    const Value& first = *model_->steps().front();
    const QString ground =
        Val::get_bool(first, "meeting")
            ? UiKit::t(QStringLiteral("REPLAY_MEETING"))
            : UiKit::t(QStringLiteral("REPLAY_COVER"), {{"cover", Val::get_int(first, "cover")}});
    auto* ground_line = UiKit::label(ground, UiKit::SMALL, UiKit::DIM);
    ground_line->setAlignment(Qt::AlignHCenter);
    box->addWidget(ground_line);

    // The middle panel: the step's heading over its scrolling detail.
    auto* middle = UiKit::card(UiKit::LINE, UiKit::PLATE);
    middle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    heading_label_ = UiKit::title(heading_, UiKit::LEAD, UiKit::EDGE, true);
    middle->layout()->addWidget(heading_label_);
    KitBox* scroll = UiKit::scroll_column(middle, 4);
    detail_label_ = new QLabel;
    // Set outright, not left to Qt's guess, so the detail is read as markup every time; this is
    // why its texts must be escaped.
    detail_label_->setTextFormat(Qt::RichText);
    detail_label_->setWordWrap(true);
    detail_label_->setFont(UiKit::body_font(UiKit::BODY));
    QPalette pal = detail_label_->palette();
    pal.setColor(QPalette::WindowText, UiKit::TEXT);
    detail_label_->setPalette(pal);
    scroll->add(detail_label_.data());

    // The foe stands left or on top and my side right or below, whichever of them is side 0 in the
    // log.
    const int foe = model_->foe(), mine = model_->mine();
    if (wide_) {
        auto* arena = UiKit::row(16);
        auto* foe_col = UiKit::column(8);
        foe_col->add(_build_side(foe), 1);
        auto* mine_col = UiKit::column(8);
        mine_col->add(_build_side(mine), 1);
        arena->add(foe_col, WIDE_RATIO[0]);
        arena->add(middle, WIDE_RATIO[1]);
        arena->add(mine_col, WIDE_RATIO[2]);
        box->addWidget(arena, 1);
    } else {
        box->addWidget(_build_side(foe));
        box->addWidget(middle, 1);
        box->addWidget(_build_side(mine));
    }

    auto* controls = UiKit::row(10);
    // Made without a text, as is the speed button; _redraw_controls writes both, since they change
    // during play.
    play_button_ = controls->add(UiKit::button({}, [this] { _toggle_play(); }));
    step_button_ =
        controls->add(UiKit::button(UiKit::t(QStringLiteral("REPLAY_STEP")), [this] { _step(); }));
    speed_button_ = controls->add(UiKit::button({}, [this] { _speed(); }));
    skip_button_ =
        controls->add(UiKit::button(UiKit::t(QStringLiteral("REPLAY_SKIP")), [this] { _skip(); }));
    close_button_ = controls->add(UiKit::button(
        UiKit::t(QStringLiteral("REPLAY_CLOSE")), [this] { Q_EMIT closed(); }, true));
    box->addWidget(controls);
    box->addWidget(UiKit::spacer(pad_[1] + GAP));
    // Fills the new widgets from the stored texts and the model, which is what makes a rebuild in
    // mid-replay show the step it was on.
    _redraw();
}

// A side's name line and grid; mine below the grid, the foe's above it.
QWidget* BattleReplay::_build_side(int side) {
    auto* col = UiKit::column(6);
    const bool is_mine = side == model_->mine();
    // Named at each redraw: the sides are known once the first state is shown.
    auto* name = UiKit::title({}, UiKit::SMALL, UiKit::EDGE);
    name->setAlignment(Qt::AlignHCenter);
    names_[size_t(side)] = name;
    auto* grid_box = new QWidget;
    auto* grid = new QGridLayout(grid_box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(UiKit::px(4));
    const int columns = wide_ ? 2 : 3;
    // Four slot orders, one for each side in each shape. They are indexed by place in the grid and
    // give the slot shown there.
    const auto& order =
        wide_ ? (is_mine ? MINE_WIDE : FOE_WIDE) : (is_mine ? MINE_UPRIGHT : FOE_UPRIGHT);
    for (int i = 0; i < 6; ++i) {
        auto* card = new SquadCard(wide_ ? CARD_HEIGHT_WIDE : CARD_HEIGHT_UPRIGHT);
        // Cards are stored by slot, not by grid place, so drawing need not know the layout. Place
        // 3 is row 1, column 1 with two columns, but row 1, column 0 with three.
        cards_[size_t(side)][size_t(order[size_t(i)])] = card;
        grid->addWidget(card, i / columns, i % columns);
    }
    if (!is_mine) col->add(name);
    col->add(grid_box, 1);
    if (is_mine) col->add(name);
    return col;
}

QString BattleReplay::side_name(int side) const {
    if (!model_) return {};
    const ReplayModel::Side& s = model_->side(side);
    const Value seat = {{"seat", s.owner + 1}};
    // The Wardens are tested first because they have no seat. For the others owner 2 reads as seat
    // 3.
    if (s.owner < 0) return UiKit::t(QStringLiteral("REPLAY_WARDENS"), seat);
    if (side == model_->mine()) return UiKit::t(QStringLiteral("REPLAY_YOU"), seat);
    return UiKit::t(s.garrison ? QStringLiteral("REPLAY_GARRISON") : QStringLiteral("REPLAY_FOE"),
                    seat);
}

SquadCard* BattleReplay::card(int side, int slot) const {
    // Gives null for a side or slot out of range, and also when no cards have been built.
    if (side < 0 || side > 1 || slot < 0 || slot > 5) return nullptr;
    return cards_[size_t(side)][size_t(slot)];
}

QString BattleReplay::heading() const {
    return heading_;
}

QString BattleReplay::detail() const {
    return detail_;
}

void BattleReplay::resizeEvent(QResizeEvent* event) {
    KitPanel::resizeEvent(event);
    // A turn of the device or a new scale rebuilds the page; the step, marks and timer stay.
    if (model_ && (ScreenShape::of(this) != wide_ || ScreenShape::scale() != scale_)) _build_page();
}

// Drawing.

void BattleReplay::_redraw() {
    // The page of an empty battle has no heading or detail label, hence the tests.
    if (heading_label_) heading_label_->setText(heading_);
    if (detail_label_) detail_label_->setText(detail_);
    _redraw_sides();
    _redraw_controls();
}

const Value& BattleReplay::_unit(const Value& squad) const {
    // The reference may point into content_, so do not keep it past a new play. Naming code tests
    // the result with is_map and falls back to the unit id.
    return Val::get(Val::get_map(content_, "units"), Val::get_text(squad, "unit"));
}

void BattleReplay::_redraw_sides() {
    if (!model_) return;
    for (int side = 0; side < 2; ++side) {
        const ReplayModel::Side& s = model_->side(side);
        if (KitLabel* name = names_[size_t(side)]) {
            name->setText(side_name(side));
            QPalette pal = name->palette();
            pal.setColor(QPalette::WindowText, UiKit::seat_color(s.owner));
            name->setPalette(pal);
        }
        // A slot shows its last squad with a pool, or its first when none has any.
        std::array<int64_t, 6> shown;
        shown.fill(-1);
        for (size_t i = 0; i < s.squads.size(); ++i) {
            const int64_t slot = Val::get_int(*s.squads[i].record, "slot", -1);
            if (slot < 0 || slot > 5) continue;
            // Squads 0, 1 and 2 in one slot with pools 0, 5 and 0: the first takes the free slot,
            // the second replaces it, the third changes nothing, so squad 1 is shown.
            if (shown[size_t(slot)] < 0 || s.squads[i].pool > 0) shown[size_t(slot)] = int64_t(i);
        }
        for (int slot = 0; slot < 6; ++slot) {
            SquadCard* card = cards_[size_t(side)][size_t(slot)];
            if (!card) continue;
            SquadCard::Look look;
            look.icon_size = wide_ ? ICON_WIDE : ICON_UPRIGHT;
            const int64_t index = shown[size_t(slot)];
            // An empty slot still gets a look, so its card is drawn as empty at the right icon
            // size.
            if (index < 0) {
                card->set_look(look);
                continue;
            }
            const ReplayModel::Squad& sq = s.squads[size_t(index)];
            const Value rec = model_->squad_record(side, index);
            const Value& unit = _unit(rec);
            const std::string unit_id = Val::get_text(rec, "unit");
            const std::string own_name = Val::get_text(rec, "name");
            look.empty = false;
            // A squad's own name is a text key and goes first, then the unit's name; a unit
            // unknown to the content shows its raw id.
            look.name = !own_name.empty()   ? UiKit::t(q(own_name))
                        : Val::is_map(unit) ? UiKit::t(q(Val::get_text(unit, "name_key")))
                                            : q(unit_id);
            // The card shows at most three stars, so rank 5 gives 3 and a negative rank none.
            look.stars = int(std::clamp<int64_t>(Val::get_int(rec, "rank"), 0, 3));
            const int64_t now = Armies::models(rec, content_);
            const int64_t most = Val::get_int(unit, "models");
            look.gone = now == 0 || sq.broken;
            look.count = UiKit::t(QStringLiteral("REPLAY_MODELS"), {{"now", now}, {"max", most}});
            const std::string kind = Armies::character_kind(rec, content_);
            // A card has one badge and the first match wins, from lasting losses down to mere
            // titles: a shaken lord reads as shaken, not as lord.
            if (now == 0) {
                look.badge = UiKit::t(QStringLiteral("REPLAY_DEAD"));
                look.badge_color = UiKit::DIM;
            } else if (sq.broken) {
                look.badge = UiKit::t(QStringLiteral("REPLAY_BROKEN"));
                look.badge_color = UiKit::BAD;
            } else if (sq.shaken) {
                look.badge = UiKit::t(QStringLiteral("REPLAY_SHAKEN"));
                look.badge_color = UiKit::COMMAND;
            } else if (model_->charged(side, index)) {
                look.badge = UiKit::t(QStringLiteral("REPLAY_CHARGED"));
                look.badge_color = UiKit::EDGE;
            } else if (model_->locked(side, index)) {
                look.badge = UiKit::t(QStringLiteral("REPLAY_LOCKED"));
                look.badge_color = UiKit::BAD;
            } else if (kind == "lord") {
                look.badge = UiKit::t(QStringLiteral("CHARACTER_LORD"));
                look.badge_color = UiKit::EDGE;
            } else if (kind == "hero") {
                look.badge = UiKit::t(QStringLiteral("CHARACTER_HERO"));
                look.badge_color = UiKit::ENERGY;
            }
            const ReplayModel::Mark here{side, index};
            // Acting is tested before targeted, and the damage figure goes with the targeted mark
            // alone.
            look.mark = model_->acting() == here     ? SquadCard::Mark::Acting
                        : model_->targeted() == here ? SquadCard::Mark::Targeted
                                                     : SquadCard::Mark::None;
            if (look.mark == SquadCard::Mark::Targeted && model_->shown_damage() > 0) {
                look.damage =
                    UiKit::t(QStringLiteral("REPLAY_DMG"), {{"damage", model_->shown_damage()}});
            }
            // At least 1, since it divides the pool below; a unit without a full pool would
            // otherwise divide by zero.
            look.full = double(std::max<int64_t>(1, StateQuery::full_pool(unit_id, content_)));
            // A broken squad shows an empty bar even if it has pool left. Otherwise a pool of 12
            // out of 20 gives 0.6, the middle colour.
            look.pool = sq.broken ? 0 : double(sq.pool);
            look.health = health_color(look.pool / look.full);
            // The icon: a leader's portrait, a character's role, the faction's emblem, the role.
            const QString faction = q(Val::get_text(unit, "faction"));
            const QString emblem = QStringLiteral("emblem_") + faction;
            QImage face;
            // The portrait is tried for names that begin with FACTION_. If its image is missing,
            // the choice goes on to the character, emblem and role icons.
            if (own_name.rfind("FACTION_", 0) == 0) face = portrait(faction);
            if (!face.isNull()) {
                look.image = face;
            } else if (kind == "lord" || kind == "hero") {
                look.icon =
                    kind == "lord" ? QStringLiteral("role_lord") : QStringLiteral("role_hero");
                look.icon_tint = kind == "lord" ? UiKit::EDGE : UiKit::ENERGY;
            } else if (UiIcon::in_art(emblem) && !UiIcon::art_image(emblem).isNull()) {
                look.image = UiIcon::art_image(emblem);
            } else {
                // The default covers an absent role and the test below an empty one, so the icon
                // name is never a bare prefix.
                const std::string role = Val::get_text(unit, "role", "line");
                look.icon = QStringLiteral("role_") + q(role.empty() ? "line" : role);
                look.icon_tint = UiKit::EDGE;
            }
            // The explanation is attached anew at each redraw because its text holds the models
            // and pool of this step.
            card->set_look(look);
            UiKit::attach_explain(card, look.name, _squad_explain_body(rec));
        }
    }
}

// The explanation of one squad: models, rank, the unit's figures and profiles, a character's
// aura.
QString BattleReplay::_squad_explain_body(const Value& squad) const {
    const Value& unit = _unit(squad);
    const std::string unit_id = Val::get_text(squad, "unit");
    QStringList lines;
    lines << UiKit::t(QStringLiteral("EXPLAIN_SQUAD_MODELS"),
                      {{"now", Armies::models(squad, content_)},
                       {"max", Val::get_int(unit, "models")},
                       {"pool", Val::get_int(squad, "pool")},
                       {"full", StateQuery::full_pool(unit_id, content_)}});
    const int64_t rank = Val::get_int(squad, "rank");
    if (rank > 0) {
        const int64_t most = Val::get_int(Val::get_map(Val::get_map(content_, "rules"), "army"),
                                          "rank_leadership_max");
        // The leadership from rank is capped by the rules: rank 3 with a maximum of 2 gives 2.
        lines << UiKit::t(QStringLiteral("EXPLAIN_SQUAD_RANK"),
                          {{"rank", rank}, {"ld", std::min(rank, most)}});
    }
    lines << UiKit::t(QStringLiteral("UNIT_STATS"), {{"move", Val::get_int(unit, "move")},
                                                     {"t", Val::get_int(unit, "toughness")},
                                                     {"sv", Val::get_int(unit, "save")},
                                                     {"w", Val::get_int(unit, "wounds")},
                                                     {"ld", Val::get_int(unit, "leadership")}});
    for (const char* profile : {"ranged", "melee"}) {
        const Value& p = Val::get_map(unit, profile);
        const bool ranged = std::string_view(profile) == "ranged";
        // No dice means the unit lacks that profile. A missing ranged one is stated, a missing
        // melee one is left out.
        if (Val::get_int(p, "dice") == 0) {
            if (ranged) lines << UiKit::t(QStringLiteral("UNIT_NO_RANGED"));
            continue;
        }
        lines << UiKit::t(ranged ? QStringLiteral("UNIT_RANGED") : QStringLiteral("UNIT_MELEE"),
                          {{"dice", Val::get_int(p, "dice")},
                           {"hit", Val::get_int(p, "hit")},
                           {"s", Val::get_int(p, "strength")},
                           {"p", Val::get_int(p, "pierce")},
                           {"d", Val::get_int(p, "damage")}});
    }
    const std::string kind = Armies::character_kind(squad, content_);
    const Value& aura = Val::get_map(unit, "aura");
    if ((kind == "lord" || kind == "hero") && !aura.empty()) {
        lines << UiKit::t(QStringLiteral("CHARACTER_AURA"),
                          {{"title", UiKit::t(q(Val::get_text(unit, "name_key"))).toStdString()},
                           {"aura", UiKit::effects_text(aura).toStdString()}});
    }
    return lines.join(QLatin1Char('\n'));
}

void BattleReplay::_redraw_controls() {
    // On the page of an empty battle there is no Play button, and Close must stay visible there,
    // so nothing is touched.
    if (!play_button_) return;
    const bool done = !model_ || model_->finished();
    play_button_->setVisible(!done);
    // Step is offered during a pause only, as the timer does the stepping while playing. Close
    // takes the place of the others at the end.
    step_button_->setVisible(!done && !playing_);
    speed_button_->setVisible(!done);
    skip_button_->setVisible(!done);
    close_button_->setVisible(done);
    play_button_->setText(
        UiKit::t(playing_ ? QStringLiteral("REPLAY_PAUSE") : QStringLiteral("REPLAY_PLAY")));
    speed_button_->setText(UiKit::t(QStringLiteral("REPLAY_SPEED"), {{"speed", current_speed()}}));
}

// Steps.

QString BattleReplay::_squad_name(int side, int64_t squad) const {
    const ReplayModel::Squad* s = model_->squad(side, squad);
    // Stays a question mark when the model finds no such squad, so a log with a bad side or index
    // still gets a heading.
    QString unit = QStringLiteral("?");
    if (s) {
        const Value& u = _unit(*s->record);
        unit = Val::is_map(u) ? UiKit::t(q(Val::get_text(u, "name_key")))
                              : q(Val::get_text(*s->record, "unit"));
    }
    return UiKit::t(
        side == model_->mine() ? QStringLiteral("REPLAY_YOUR") : QStringLiteral("REPLAY_THEIR"),
        {{"unit", unit.toStdString()}});
}

QString BattleReplay::_step_heading(const Value& step) const {
    const std::string t = Val::get_text(step, "t");
    if (t == "battle_state") {
        // Round 0 is the line-up before any fighting; later states close the round they name.
        const int64_t round = Val::get_int(step, "round");
        return round == 0 ? UiKit::t(QStringLiteral("REPLAY_LINEUP"))
                          : UiKit::t(QStringLiteral("REPLAY_ROUND_DONE"), {{"round", round}});
    }
    const int side = ReplayModel::side_index(Val::get_text(step, "side"));
    const std::string who = _squad_name(side, Val::get_int(step, "squad", -1)).toStdString();
    if (t == "attack") {
        // The target is on the other side, so 0 becomes 1 and 1 becomes 0. An unknown side stays
        // -1, where plain subtraction would make it 2.
        const std::string target =
            _squad_name(side < 0 ? -1 : 1 - side, Val::get_int(step, "target", -1)).toStdString();
        return UiKit::t(Val::get_text(step, "phase") == "shoot" ? QStringLiteral("REPLAY_SHOOT")
                                                                : QStringLiteral("REPLAY_FIGHT"),
                        {{"who", who}, {"target", target}});
    }
    if (t == "charge") {
        const Value& dice = Val::get_list(step, "dice");
        return UiKit::t(QStringLiteral("REPLAY_CHARGE"), {{"who", who},
                                                          {"a", Val::to_int(Val::at(dice, 0))},
                                                          {"b", Val::to_int(Val::at(dice, 1))},
                                                          {"total", Val::get_int(step, "total")},
                                                          {"need", Val::get_int(step, "need")}});
    }
    // Whatever is not a state, an attack or a charge is headed as a morale test.
    return UiKit::t(QStringLiteral("REPLAY_MORALE"), {{"who", who},
                                                      {"total", Val::get_int(step, "total")},
                                                      {"ld", Val::get_int(step, "leadership")}});
}

QString BattleReplay::_step_detail(const Value& step) const {
    const std::string t = Val::get_text(step, "t");
    const QString sep = QStringLiteral(":  ");
    if (t == "attack") {
        QStringList lines;
        // The words are escaped but the dice are not, as dice_html returns markup built from whole
        // numbers.
        lines << esc(UiKit::t(QStringLiteral("REPLAY_HIT"),
                              {{"need", Val::get_int(step, "hit_on")}}) +
                     sep) +
                     dice_html(Val::get(step, "hit"), Val::get_int(step, "hit_on"));
        // Each stage appears only if the one before it led on: without wound dice there is no
        // wound or save line.
        if (!Val::get_list(step, "wound").empty()) {
            lines << esc(UiKit::t(QStringLiteral("REPLAY_WOUND"),
                                  {{"need", Val::get_int(step, "wound_on")}}) +
                         sep) +
                         dice_html(Val::get(step, "wound"), Val::get_int(step, "wound_on"));
            // A need above 6 is told in words, and any save dice in the log are then not shown.
            if (Val::get_int(step, "save_on") > 6) {
                lines << esc(UiKit::t(QStringLiteral("REPLAY_NO_SAVE")));
            } else if (!Val::get_list(step, "save").empty()) {
                lines << esc(UiKit::t(QStringLiteral("REPLAY_SAVE"),
                                      {{"need", Val::get_int(step, "save_on")}}) +
                             sep) +
                             dice_html(Val::get(step, "save"), Val::get_int(step, "save_on"));
            }
        }
        const int64_t damage = std::max<int64_t>(0, Val::get_int(step, "damage"));
        // The colour depends on whether damage was done, not on which side took it; a negative
        // figure counts as 0.
        lines << coloured(UiKit::t(QStringLiteral("REPLAY_DAMAGE"), {{"damage", damage}}),
                          damage == 0 ? DETAIL_GOOD : DETAIL_BAD);
        return lines.join(QStringLiteral("<br>"));
    }
    if (t == "charge") {
        const bool ok = Val::get_bool(step, "ok");
        return coloured(UiKit::t(ok ? QStringLiteral("REPLAY_CHARGE_OK")
                                    : QStringLiteral("REPLAY_CHARGE_FAIL")),
                        ok ? DETAIL_GOOD : DETAIL_BAD);
    }
    if (t == "morale") {
        // The result code reaches t unchanged, so a server's text shows escaped as it is.
        const std::string result = Val::get_text(step, "result");
        // Only the code "pass" gets the good colour; every other result, known or not, gets the
        // bad one.
        return dice_html(Val::get(step, "dice"), MORALE_NEED) +
               QStringLiteral("&nbsp;&nbsp;&nbsp;") +
               coloured(UiKit::t(QStringLiteral("REPLAY_MORALE_") + q(result)),
                        result == "pass" ? DETAIL_GOOD : DETAIL_BAD);
    }
    // A state step has no detail, so the line-up and the ends of rounds show their heading alone.
    return {};
}

void BattleReplay::_next() {
    if (!model_ || model_->finished()) return;
    model_->show_next();
    // When this move brings the model to its end, the result is shown instead of a step and no
    // further timer is set.
    if (model_->finished()) {
        _show_result();
        return;
    }
    _show_step();
    // Does nothing while paused, which lets the Step button share this path and stop after one
    // step.
    _schedule();
}

void BattleReplay::_show_step() {
    const Value* step = model_->shown();
    if (!step) return;
    heading_ = _step_heading(*step);
    detail_ = _step_detail(*step);
    _redraw();
    // Sounds belong here and not in _redraw, or a rebuild on a resize would play them again.
    const std::string t = Val::get_text(*step, "t");
    if (t == "attack") {
        Sfx::play(Val::get_text(*step, "phase") == "shoot" ? QStringLiteral("battle_shoot")
                                                           : QStringLiteral("battle_clash"));
    } else if (t == "charge") {
        Sfx::play(QStringLiteral("battle_charge"));
    } else if (t == "morale" && Val::get_text(*step, "result") == "broken") {
        Sfx::play(QStringLiteral("battle_rout"));
    }
}

void BattleReplay::_show_result() {
    // Reached from both _next and _skip, so it stops the timer and play itself and does not count
    // on the caller.
    _cancel();
    playing_ = false;
    heading_ = UiKit::t(QLatin1String(model_->result_key()));
    if (const Value* result = model_->result()) {
        // The log counts losses for side 0 as lost_a and for side 1 as lost_d. With 3 and 5, a
        // player on side 1 sees 5 as mine and 3 as theirs.
        const bool mine_a = model_->mine() == 0;
        const int64_t lost_a = Val::get_int(*result, "lost_a");
        const int64_t lost_d = Val::get_int(*result, "lost_d");
        detail_ =
            esc(UiKit::t(QStringLiteral("REPLAY_LOSSES"), {{"mine", mine_a ? lost_a : lost_d},
                                                           {"theirs", mine_a ? lost_d : lost_a}}));
    }
    _redraw();
}

void BattleReplay::_schedule() {
    // Dropping the old timer first keeps at most one pending, so steps cannot run at double pace.
    _cancel();
    if (!playing_) return;
    // The speed divides the wait, so at speed 2 a step stays up for half of STEP_SECONDS.
    timer_ = UiClock::shared().after(STEP_SECONDS / double(current_speed()), [this] {
        // This timer has fired, so its id is forgotten before _next, whose own scheduling would
        // otherwise try to cancel it.
        timer_ = 0;
        _next();
    });
}

void BattleReplay::_cancel() {
    // Zero means no timer, so repeated calls do no harm.
    if (timer_ != 0) UiClock::shared().cancel(timer_);
    timer_ = 0;
}

void BattleReplay::_toggle_play() {
    if (!model_ || model_->finished()) return;
    if (playing_) {
        playing_ = false;
        _cancel();
        _redraw_controls();
        return;
    }
    // Must be set before _next, because _schedule reads it to decide whether to go on. Resuming
    // shows the next step at once, not after a wait.
    playing_ = true;
    _redraw_controls();
    _next();
}

void BattleReplay::_step() {
    // While playing, the timer sets the pace, and an extra step would cut short the one on show.
    if (playing_) return;
    _next();
}

// The choice is not written to the settings here, so the next play starts from the saved speed
// again.
void BattleReplay::_speed() {
    // A wait under way keeps its length; the next one takes the new speed.
    speed_index_ = (speed_index_ + 1) % SPEEDS.size();
    _redraw_controls();
}

void BattleReplay::_skip() {
    if (!model_ || model_->finished()) return;
    // The timer goes before the model jumps to its end; the result then redraws the cards in their
    // final state without the sounds of the steps passed over.
    _cancel();
    playing_ = false;
    model_->skip();
    _show_result();
}
