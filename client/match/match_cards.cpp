// The shared card builders of the match screen: status bar, squads, characters, headers, order
// and hex texts, and the help sheet.
#include "client/match/match_cards.h"

#include <algorithm>

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/economy.h"
#include "rules/map/cell_index.h"
#include "rules/military/armies.h"

namespace {

constexpr double PIP_SIZE = 10;
constexpr double PIP_GAP = 2;
constexpr double STOCK_SIZE = UiKit::FINE;  // the stock row fits 720 units with a cap of 12
constexpr double BAR_HEIGHT = 8;
constexpr double ICON_SIZE = 40;
constexpr const char* DOT = " \u00b7 ";

using UiKit::t;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A squad stores just the id of its unit. Fixed figures such as wounds and full model count are
// read from the content entry, while what changes in play, such as pool and rank, is read from the
// squad.
const Value& unit_of(const Value& content, const Value& squad) {
    return Val::get_map(Val::get_map(content, "units"), Val::get_text(squad, "unit"));
}

QString unit_name(const Value& unit) {
    return t(qs(Val::get_text(unit, "name_key")));
}

// A plain line that ends in an ellipsis where it does not fit, however narrow its column.
class CutLabel : public KitLabel {
  public:
    // Word wrap is off. The Ignored policy makes the layout disregard the text's natural width,
    // and the minimum of 1 lets the label shrink, so a long name can't widen its column.
    CutLabel(const QString& text, const QFont& font, const QColor& color)
        : KitLabel(text, font, color, false) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(1);
    }

  protected:
    // The text is shortened at paint time from the current width, so a resized label needs no
    // further update. text() keeps the full string.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(color());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), int(alignment() | Qt::AlignVCenter), shown);
    }
};

// A line that clips at its column's edge instead of wrapping or widening it.
KitLabel* clipped(const QString& text, double size, const QColor& color) {
    // Uses the same width policy as CutLabel, but leaves the painting to the ordinary label and so
    // shows no ellipsis.
    auto* l = UiKit::label(text, size, color);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(1);
    return l;
}

// The short keys are the placeholders of the ranged and melee texts, so both kinds of attack can
// share this set.
Value profile_values(const Value& p) {
    return {{"dice", Val::get_int(p, "dice")},
            {"hit", Val::get_int(p, "hit")},
            {"s", Val::get_int(p, "strength")},
            {"p", Val::get_int(p, "pierce")},
            {"d", Val::get_int(p, "damage")}};
}

int64_t rank_of(const Value& squad) {
    return Val::get_int(squad, "rank", 0);
}

// The squad's shown name: its own character name when it has one, else its unit's.
QString squad_name(const Value& squad, const Value& unit) {
    const std::string name = Val::get_text(squad, "name");
    return name.empty() ? unit_name(unit) : t(qs(name));
}

}  // namespace

namespace MatchCards {

// CutLabel is private to this source, so callers get it as a plain KitLabel. The label has no
// parent until it is added to a layout.
KitLabel* _cut_label(const QString& text, double size, const QColor& color, bool bold) {
    return new CutLabel(text, bold ? UiKit::bold_font(size) : UiKit::body_font(size), color);
}

// Returns null when the picture is missing or can't be read, so a caller has to test the result
// before adding it.
QWidget* _image(const QString& relative, double side) {
    const QString path = UiKit::packaged_path(relative);
    if (!QFile::exists(path)) return nullptr;
    const QImage image(path);
    if (image.isNull()) return nullptr;
    auto* l = new QLabel;
    const int px = UiKit::px(side);
    // The picture is forced into a square, whatever its proportions. The fast transformation
    // doesn't smooth, which keeps hard pixel edges.
    l->setPixmap(
        QPixmap::fromImage(image.scaled(px, px, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    l->setFixedSize(px, px);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Sets the flag that tells a layout a label's height depends on its width. Without it a wrapped
// text may get too little height and lose lines. Only labels already below the root are found, so
// this has to run after the tree is built. The rest of each label's size policy is kept.
void _fit_wrapped(QWidget* root) {
    if (!root) return;
    for (KitLabel* l : root->findChildren<KitLabel*>()) {
        if (!l->wordWrap()) continue;
        QSizePolicy policy = l->sizePolicy();
        policy.setHeightForWidth(true);
        l->setSizePolicy(policy);
    }
}

// Stacks two rows: the round, stocks and command on top, the victory point race below. The seat
// number me indexes both the players and the computed incomes, so the two lists must run in the
// same order.
KitBox* status_bar(const Value& view, int64_t me, const Value& content) {
    const Value& players = Val::get_list(view, "players");
    const Value& mine = Val::at(players, me);
    // Held in a local so that the reference taken from it next stays valid to the end of the
    // function.
    const Value incomes = Economy::income(view, content);
    const Value& income = Val::at(incomes, me);
    const int64_t round = Val::get_int(view, "round");
    const int64_t cap = Val::get_int(view, "round_cap");
    const int64_t target = Val::get_int(view, "vp_target");

    auto* bar = UiKit::column(6);
    auto* stock = bar->add(UiKit::row(8));

    const Value round_values = {{"round", round}, {"cap", cap}};
    auto* round_chip =
        stock->add(UiKit::chip(t("MATCH_TOP", round_values), UiKit::EDGE), 0, Qt::AlignVCenter);
    UiKit::attach_explain(round_chip, t("EXPLAIN_ROUND_TITLE", round_values),
                          t("EXPLAIN_ROUND_BODY", round_values));

    // One key reads both the player's stock and the matching income, so the two have to use the
    // same field names. The colour is a reference to a UiKit colour, not a copy.
    struct Stock {
        const char* icon;
        const QColor& color;
        const char* key;
        const char* title;
        const char* body;
    };
    const Stock stocks[] = {
        {"materiel", UiKit::MATERIEL, "materiel", "EXPLAIN_GOLD_TITLE", "EXPLAIN_GOLD_BODY"},
        {"energy", UiKit::ENERGY, "energy", "EXPLAIN_MANA_TITLE", "EXPLAIN_MANA_BODY"},
    };
    for (const Stock& s : stocks) {
        const int64_t have = Val::get_int(mine, s.key);
        const int64_t gain = Val::get_int(income, s.key);
        auto* group = stock->add(UiKit::row(6), 0, Qt::AlignVCenter);
        // A fixed width keeps the number and its income side by side, and the row's spare width
        // goes to the stretch at its end.
        group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        group->add(UiKit::stat(s.icon, s.color, UiKit::number(have), STOCK_SIZE), 0,
                   Qt::AlignVCenter);
        group->add(UiKit::label(t("MATCH_INCOME", {{"income", gain}}), UiKit::FINE, UiKit::GOOD), 0,
                   Qt::AlignVCenter);
        const Value values = {{"stock", have}, {"income", gain}};
        // The explanation hangs on the group rather than on the number, so it covers the income as
        // well.
        UiKit::attach_explain(group, t(s.title, values), t(s.body, values));
    }

    const int64_t command = Val::get_int(mine, "command");
    const int64_t command_cap =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "command"), "cap");
    auto* sway = stock->add(UiKit::row(PIP_GAP), 0, Qt::AlignVCenter);
    sway->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    sway->add(UiKit::stat("command", UiKit::COMMAND, UiKit::number(command), STOCK_SIZE), 0,
              Qt::AlignVCenter);
    // Draws one dot for each point of the cap and lights the first ones up to the current command.
    // With 5 of 12, five are lit and seven are in the line colour. Command above the cap lights
    // them all, and only the number beside them shows the excess.
    for (int64_t i = 0; i < command_cap; ++i) {
        sway->add(
            new UiIcon(QStringLiteral("dot"), i < command ? UiKit::COMMAND : UiKit::LINE, PIP_SIZE),
            0, Qt::AlignVCenter);
    }
    const Value sway_values = {{"stock", command}, {"cap", command_cap}};
    UiKit::attach_explain(sway, t("EXPLAIN_SWAY_TITLE", sway_values),
                          t("EXPLAIN_SWAY_BODY", sway_values));
    stock->box()->addStretch(1);

    const Value vp_values = {{"target", target}, {"cap", cap}};
    const QString vp_title = t("EXPLAIN_VP_TITLE", vp_values);
    const QString vp_body = t("EXPLAIN_VP_BODY", vp_values);
    auto* race = bar->add(UiKit::row(6));
    for (const Value& p : players) {
        const int64_t seat = Val::get_int(p, "id", -1);
        const int64_t vp = Val::get_int(p, "vp");
        const bool alive = Val::get_bool(p, "alive", true);
        // A living seat shows its number, counted from one, and its points, so seat 0 with 4
        // points reads "S1  4". A seat that is out loses both.
        QString text = alive ? QStringLiteral("S%1  %2").arg(seat + 1).arg(UiKit::number(vp))
                             : QStringLiteral("out");
        if (seat == me) text += DOT + t("MATCH_YOU");
        // My own column is wider, so its " · you" still shows beside seven others.
        auto* col = race->add(UiKit::column(3), seat == me ? 2 : 1);
        col->add(clipped(text, UiKit::FINE, alive ? UiKit::seat_color(seat) : UiKit::DIM));
        // The bar sets the points against the target that wins the race. It keeps the seat's
        // colour even when the text above is dimmed, so a fallen seat can still be told apart.
        col->add(UiKit::bar(double(vp), double(target), UiKit::seat_color(seat), BAR_HEIGHT));
        UiKit::attach_explain(col, vp_title, vp_body);
    }
    // The target is added without a stretch factor, so the seat columns share the remaining width.
    auto* goal = race->add(UiKit::stat("vp", UiKit::EDGE, UiKit::number(target), UiKit::SMALL), 0,
                           Qt::AlignVCenter);
    UiKit::attach_explain(goal, vp_title, vp_body);
    return bar;
}

// Builds the text line by line. The models, stats and ranged lines are there for every squad,
// while the rank, melee and aura lines appear only when there is something to say.
QString squad_explain_body(const Value& squad, const Value& content) {
    const Value& unit = unit_of(content, squad);
    const int64_t wounds = Val::get_int(unit, "wounds");
    const int64_t max_models = Val::get_int(unit, "models");
    QStringList lines;
    // The full pool is models times wounds, so five models with 2 wounds each have a full pool of
    // 10.
    lines << t("EXPLAIN_SQUAD_MODELS", {{"now", Armies::models(squad, content)},
                                        {"max", max_models},
                                        {"pool", Val::get_int(squad, "pool")},
                                        {"full", max_models * wounds}});
    // A rank of zero adds no line. The leadership figure is the rank cut off at the rules'
    // maximum, so rank 4 under a maximum of 2 shows 2.
    if (const int64_t rank = rank_of(squad); rank > 0) {
        const int64_t ld_max = Val::get_int(Val::get_map(Val::get_map(content, "rules"), "army"),
                                            "rank_leadership_max");
        lines << t("EXPLAIN_SQUAD_RANK", {{"rank", rank}, {"ld", std::min(rank, ld_max)}});
    }
    lines << t("UNIT_STATS", {{"move", Val::get_int(unit, "move")},
                              {"t", Val::get_int(unit, "toughness")},
                              {"sv", Val::get_int(unit, "save")},
                              {"w", wounds},
                              {"ld", Val::get_int(unit, "leadership")}});
    const Value& ranged = Val::get_map(unit, "ranged");
    // A unit without ranged dice gets a line that says so, whereas missing melee dice simply leave
    // the line out.
    if (Val::get_int(ranged, "dice") == 0) {
        lines << t("UNIT_NO_RANGED");
    } else {
        lines << t("UNIT_RANGED", profile_values(ranged));
    }
    const Value& melee = Val::get_map(unit, "melee");
    if (Val::get_int(melee, "dice") != 0) lines << t("UNIT_MELEE", profile_values(melee));
    const Value& aura = Val::get_map(unit, "aura");
    // A unit's aura is listed only if the squad counts as a character and the aura has entries.
    if (!Armies::character_kind(squad, content).empty() && Val::size(aura) > 0) {
        lines << t("CHARACTER_AURA", {{"title", unit_name(unit).toStdString()},
                                      {"aura", UiKit::effects_text(aura).toStdString()}});
    }
    return lines.join(QLatin1Char('\n'));
}

// Returns a widget without a parent, which the caller must place in a layout or delete. An army
// without squads gives an empty grid.
QWidget* squad_grid(const Value& army, const Value& content) {
    auto* grid_host = new QWidget;
    grid_host->setAttribute(Qt::WA_TranslucentBackground);
    auto* grid = new QGridLayout(grid_host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(UiKit::px(10));
    grid->setVerticalSpacing(UiKit::px(8));
    // Equal stretch gives three columns of one width. That works because the name labels ignore
    // their text width and cut it instead.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    const QColor owner_color = UiKit::seat_color(Val::get_int(army, "owner", -1));
    int i = 0;
    for (const Value& squad : Val::get_list(army, "squads")) {
        const Value& unit = unit_of(content, squad);
        const QString name = squad_name(squad, unit);
        const int64_t rank = rank_of(squad);
        // The rank suffix appears only in the cell. The explanation is titled with the bare name,
        // since its body has a rank line of its own.
        const QString shown = rank > 0 ? name + t("ARMY_RANK", {{"rank", rank}}) : name;
        const int64_t max_models = Val::get_int(unit, "models");
        auto* cell = UiKit::column(3);
        cell->add(_cut_label(shown, UiKit::SMALL,
                             Val::get_bool(squad, "off") ? UiKit::BAD : UiKit::TEXT, true));
        auto* count = cell->add(UiKit::row(6));
        count->add(UiKit::label(
                       QStringLiteral("%1/%2").arg(Armies::models(squad, content)).arg(max_models),
                       UiKit::FINE, UiKit::EDGE),
                   0, Qt::AlignVCenter);
        // The bar follows the wound pool, which is finer than the model count beside it. For five
        // models with 2 wounds each, a pool of 7 is drawn as 7 out of 10.
        count->add(
            UiKit::bar(double(Val::get_int(squad, "pool")),
                       double(max_models * Val::get_int(unit, "wounds")), owner_color, BAR_HEIGHT),
            1, Qt::AlignVCenter);
        UiKit::attach_explain(cell, name, squad_explain_body(squad, content));
        // Fills the grid row by row. The fifth squad has i = 4 and lands in row 1, column 1.
        grid->addWidget(cell, i / 3, i % 3);
        ++i;
    }
    return grid_host;
}

// Gives each character squad a line with its name and one with its aura, and skips all other
// squads. An army without characters yields an empty column, not null.
KitBox* character_lines(const Value& army, const Value& content) {
    auto* lines = UiKit::column(8);
    for (const Value& squad : Val::get_list(army, "squads")) {
        const std::string kind = Armies::character_kind(squad, content);
        if (kind.empty()) continue;
        const Value& unit = unit_of(content, squad);
        const std::string name = Val::get_text(squad, "name");
        // Ranks start at zero but levels are shown from one, so rank 0 reads as level 1. The kind
        // is upper-cased to form its text key.
        const Value values = {
            {"name", squad_name(squad, unit).toStdString()},
            {"title", unit_name(unit).toStdString()},
            {"kind", t("CHARACTER_" + qs(kind).toUpper()).toStdString()},
            {"level", rank_of(squad) + 1},
            {"aura", UiKit::effects_text(Val::get_map(unit, "aura")).toStdString()}};
        // A character is down when its pool is used up or the squad is broken. That dims the name
        // line, while the aura line keeps its normal colour.
        const bool down = Val::get_int(squad, "pool") <= 0 || Val::get_bool(squad, "broken", false);
        auto* line = lines->add(UiKit::row(12));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Names without the prefix get no portrait.
        if (name.rfind("FACTION_", 0) == 0) {
            // The faction comes from the Content's own unit entry, never from state text.
            const std::string faction = Val::get_text(unit, "faction");
            // An empty faction or a picture that can't be loaded leaves the portrait out, and the
            // texts then take the whole line.
            if (QWidget* portrait =
                    faction.empty()
                        ? nullptr
                        : _image(QStringLiteral("assets/ui/portrait_%1.png").arg(qs(faction)),
                                 PORTRAIT_SIZE)) {
                line->add(portrait, 0, Qt::AlignVCenter);
            }
        }
        auto* texts = line->add(UiKit::column(2), 1);
        texts->add(UiKit::label(t("CHARACTER_LINE", values), UiKit::SMALL,
                                down ? UiKit::DIM : UiKit::EDGE, true));
        texts->add(UiKit::label(t("CHARACTER_AURA", values), UiKit::FINE, UiKit::TEXT, true));
    }
    // Comes last, because the wrapped labels have to be in the tree before they can be found.
    _fit_wrapped(lines);
    return lines;
}

// The title ignores its text width and takes the stretch, so a long one gives way while icon and
// chip keep their size. The row is returned open to additions, and the hold card puts its level
// chip at the end of it.
KitBox* header(const QString& icon, const QString& text, const QColor& color, const QString& chip) {
    auto* row = UiKit::row(12);
    row->add(new UiIcon(icon, color, ICON_SIZE), 0, Qt::AlignVCenter);
    auto* title = row->add(UiKit::title(text, UiKit::TITLE, color), 1, Qt::AlignVCenter);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(1);
    if (!chip.isEmpty()) row->add(UiKit::chip(chip, UiKit::EDGE), 0, Qt::AlignVCenter);
    return row;
}

// A null button passes through untouched, and the button is returned so that the call can wrap its
// creation.
KitButton* small(KitButton* button) {
    if (button) button->set_text_size(UiKit::FINE);
    return button;
}

// The path is looked at before the type, so an order with a path is described by where it leads.
// Only orders without one are told apart as hold, found, overwatch or bombard, and an unknown type
// reads as no order.
QString order_summary(const Value& order, const Value& view, const Value& content) {
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
    const std::string type = Val::get_text(order, "type", "none");
    const Value& path = Val::get_list(order, "path");
    QString line;
    if (!path.empty()) {
        // The fallback is the move text, so a path order of any type other than assault, scout or
        // raid is shown as a move.
        const char* key = type == "assault" ? "ARMY_ORDER_ASSAULT"
                          : type == "scout" ? "ARMY_ORDER_SCOUT"
                          : type == "raid"  ? "ARMY_ORDER_RAID"
                                            : "ARMY_ORDER_MOVE";
        // The last step of the path is the destination. The path is known not to be empty here,
        // which back() requires.
        line =
            t(key, {{"hex", UiKit::hex_name(Val::to_int(path.back(), -1), width).toStdString()}});
    } else if (type == "hold") {
        line = t("ARMY_ORDER_HOLD");
    } else if (type == "found") {
        line = t("ARMY_ORDER_FOUND");
    } else if (type == "overwatch") {
        line = t("ARMY_ORDER_OVERWATCH");
    } else if (type == "bombard") {
        // A bombardment whose target isn't set yet has -1 here and shows "?" in place of a hex
        // name.
        const int64_t target = Val::get_int(order, "target", -1);
        line = t("ARMY_ORDER_BOMBARD",
                 {{"hex",
                   target < 0 ? std::string("?") : UiKit::hex_name(target, width).toStdString()}});
    } else {
        line = t("ARMY_ORDER_NONE");
    }
    const std::string stratagem = Val::get_text(order, "stratagem");
    // The stratagem is appended to whatever was chosen above, even to the text for no order.
    if (!stratagem.empty()) {
        const Value& entry = Val::get_map(Val::get_map(content, "stratagems"), stratagem);
        const std::string key = Val::get_text(entry, "name_key");
        // A stratagem the Content lacks still shows, by its id.
        const QString name = key.empty() ? qs(stratagem) : t(qs(key));
        line += DOT + t("ARMY_STRATAGEM", {{"name", name.toStdString()}});
    }
    return line;
}

// Lists the terrain, river, relics and fog of one cell, one to a line. The first line is always
// there, so the text is never empty of terrain information.
QString hex_text(const Value& view, const CellIndex& index, const Value& content, int64_t cell) {
    QStringList lines;
    const Value& terrain_numbers = Val::get_list(Val::get_map(view, "map"), "terrain");
    const int64_t number = Val::to_int(Val::at(terrain_numbers, cell), -1);
    const Value& terrain = Val::at(Val::get_list(content, "terrain"), number);
    // Terrain without a "passable" entry counts as impassable, and so shows neither move cost nor
    // cover.
    if (Val::get_bool(terrain, "passable", false)) {
        lines << t("TERRAIN_SHORT", {{"cost", Val::get_int(terrain, "move_cost")},
                                     {"cover", Val::get_int(terrain, "cover")}});
    } else {
        lines << t("HUD_HEX_IMPASSABLE");
    }
    if (index.is_river(cell)) lines << t("HUD_HEX_RIVER");
    for (const Value& relic : Val::get_list(view, "relics")) {
        if (Val::get_int(relic, "cell", -1) != cell) continue;
        const int64_t holder = Val::get_int(relic, "holder", -1);
        // A holder of zero or more is a seat, shown one higher, so 2 reads as seat 3. Exactly -1,
        // also the default for a missing entry, means the relic is free. Anything lower means its
        // holder is unknown.
        if (holder >= 0) {
            lines << t("HEX_RELIC_HELD", {{"seat", holder + 1}});
        } else if (holder == -1) {
            lines << t("HEX_RELIC_FREE");
        } else {
            lines << t("HEX_RELIC_UNKNOWN");
        }
    }
    const Value& visible = Val::get_list(view, "visible");
    // The visible list holds cell numbers and is searched from the start. An entry that isn't a
    // number becomes -1 and matches no real cell. An unseen hex keeps the lines above and gains
    // the fog line.
    const bool seen = std::any_of(visible.begin(), visible.end(),
                                  [cell](const Value& v) { return Val::to_int(v, -1) == cell; });
    if (!seen) lines << t("HEX_FOG");
    return lines.join(QLatin1Char('\n'));
}

// Only the help text sits in the scrolling column. The title and the back button are outside it
// and stay in view however long the text is. The callback is moved into the button, which runs it
// when pressed.
KitPanel* help_sheet(std::array<double, 2> pad, std::function<void()> on_back) {
    auto* sheet = UiKit::panel();
    auto* col = UiKit::sheet(sheet, pad);
    col->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->add(UiKit::title(t("HELP_TITLE"), UiKit::HEADING));
    KitBox* body = UiKit::scroll_column(col);
    body->add(UiKit::label(t("HELP_BODY"), UiKit::BODY, UiKit::TEXT, true));
    col->add(UiKit::button(t("BACK"), std::move(on_back), true));
    // Runs once the label is inside the sheet, so that the long wrapped help text is found and
    // given its full height.
    _fit_wrapped(sheet);
    return sheet;
}

}  // namespace MatchCards
