// The command screen's frame and its research, doctrine and agenda sections. Every state comes
// from the rules' research and aftermath queries; the sheet writes "research", "doctrine",
// "agenda_picks" and "agendas" straight into the draft and rebuilds whole after each edit.
#include "client/match/command_screen.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/research.h"
#include "rules/military/aftermath.h"

namespace {

// These heights are the least a button may have, before UiKit::px scales them in StackButton; a
// button whose wrapped text needs more room grows past them.
constexpr double TECH_HEIGHT = 148;
constexpr double DOCTRINE_HEIGHT = 120;
constexpr double AGENDA_HEIGHT = 96;
constexpr const char* ARROW = "\u203a";
// Techs per line of a branch upright; sideways a branch takes one line.
constexpr int UPRIGHT_TECHS = 3;

// Only the id is put in upper case; the prefix is used as written. "DOCTRINE_" with an id "abc"
// gives "DOCTRINE_ABC".
QString key(const char* prefix, std::string_view id) {
    return QString::fromLatin1(prefix) +
           QString::fromUtf8(id.data(), qsizetype(id.size())).toUpper();
}

// The length is passed along because a string_view need not end in a zero byte.
QString text_of(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A value of the draft read as text; another kind reads as absent.
std::string drafted_text(const Value& draft, std::string_view name) {
    // An empty text in the draft gives the same result as no entry, so callers test empty() alone
    // to learn whether something was chosen.
    const Value& v = Val::get(draft, name);
    return Val::is_text(v) ? Val::to_text(v) : std::string();
}

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A kit button holding lines of wrapped text; it grows to fit them at its width.
class StackButton : public KitButton {
  public:
    // The base button gets an empty text, since the words live in labels of the box layout. The
    // height-for-width policy goes with the overrides below: together they let a parent layout ask
    // how tall the wrapped lines are at a given width.
    StackButton(std::function<void()> on_press, bool active, double min_height)
        : KitButton(QString(), std::move(on_press), active) {
        setMinimumHeight(UiKit::px(min_height));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(UiKit::px(12), UiKit::px(10), UiKit::px(12), UiKit::px(10));
        box->setSpacing(UiKit::px(2));
    }

    // Empty text adds no label, so callers may pass an optional line, such as the effects of a
    // tech that has none, without leaving a gap. Lines stack in the order of the calls.
    void add_line(const QString& text, const QFont& font, const QColor& color) {
        if (text.isEmpty()) return;
        auto* line = new KitLabel(text, font, color, true);
        line->setAlignment(Qt::AlignCenter);
        // The labels cover the button's face; without this attribute they would be the widgets
        // under the pointer and not the button.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would take the button's text role, which the kit never sets.
        line->setForegroundRole(QPalette::WindowText);
        layout()->addWidget(line);
    }

    // The size comes from the layout, because the button's own text is empty and says nothing
    // about the labels.
    QSize sizeHint() const override {
        const QSize s = layout()->sizeHint();
        return {s.width(), std::max(s.height(), minimumHeight())};
    }
    QSize minimumSizeHint() const override {
        return {layout()->minimumSize().width(), minimumHeight()};
    }
    bool hasHeightForWidth() const override { return true; }
    // The result includes the layout's margins and never falls below the minimum. With a minimum
    // of 120 pixels, lines needing 90 give 120 and lines needing 150 give 150.
    int heightForWidth(int width) const override {
        return std::max(minimumHeight(), layout()->totalHeightForWidth(width));
    }
};

// The text colour of a stacked button in its look.
QColor ink_of(bool active, bool enabled, const QColor& normal) {
    // Active is tested first, so a chosen button keeps the active ink even while it is disabled.
    if (active) return UiKit::INK;
    return enabled ? normal : UiKit::DIM;
}

}  // namespace

CommandScreen::CommandScreen(QWidget* parent) : KitPanel(KitPanel::Look{}, parent) {
    setObjectName(QStringLiteral("command_screen"));
}

CommandScreen::~CommandScreen() = default;

// Content is held by pointer, so the caller must keep it alive for as long as this screen can
// rebuild, which includes later resizes. The draft is shared: edits made here are seen by whoever
// else holds it.
void CommandScreen::open(const Value& view, std::shared_ptr<Value> draft, const Value& content,
                         std::array<double, 2> pad, const QString& section) {
    view_ = view;
    content_ = &content;
    pad_ = pad;
    // Any section name other than these two, an empty one included, opens the diplomacy section.
    const bool own = section == QLatin1String("research") || section == QLatin1String("doctrine");
    section_ = own ? section : QStringLiteral("diplomacy");
    // The draft pointer is moved away here, so draft_ has to be taken from the new OrderDraft
    // afterwards and not from the parameter.
    orders_ = std::make_unique<OrderDraft>(std::move(draft), content);
    draft_ = orders_->data();
    // A fresh open starts at the top; only rebuilds keep the place.
    scroll_ = nullptr;
    // Minus one means that no scroll position is waiting to be restored. With scroll_ cleared as
    // well, _rebuild cannot pick up the position of the previous sheet.
    scroll_keep_ = -1;
    _rebuild();
}

// Every button that alters the draft goes through here. The draft is changed first, so listeners
// to changed() already read the new value, and the sheet is redrawn last.
void CommandScreen::_edit(const std::function<void()>& change) {
    change();
    // A listener to changed() may delete this screen. The QPointer then turns null and the rebuild
    // is skipped, where a plain this would dangle.
    const QPointer<CommandScreen> self(this);
    Q_EMIT changed();
    if (self) _rebuild();
}

// Frame.

void CommandScreen::_rebuild() {
    // The position must be read before the old widgets are cleared below, since the scroll bar
    // goes with them.
    if (scroll_) scroll_keep_ = scroll_->verticalScrollBar()->value();
    // The shape used for this build is remembered so that resizeEvent can tell when it no longer
    // fits.
    wide_ = ScreenShape::of(this);
    UiKit::clear(this);
    KitBox* sheet = UiKit::sheet(this, pad_);
    // The title key follows the section name, so "research" looks up "CMD_RESEARCH".
    sheet->add(UiKit::title(UiKit::t(QStringLiteral("CMD_") + section_.toUpper()), UiKit::DISPLAY));

    // The holder takes all height the title and the done button leave over, so only the body
    // scrolls and the button stays in view below it.
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    (new QVBoxLayout(holder))->setContentsMargins(0, 0, 0, 0);
    sheet->add(holder, 1);
    KitBox* body = UiKit::scroll_column(holder, 12);
    // scroll_column returns the inner column, so the scroll area around it is looked up in the
    // holder; the next rebuild reads its position.
    scroll_ = holder->findChild<QScrollArea*>();
    if (section_ == QLatin1String("research")) {
        _research(body);
    } else if (section_ == QLatin1String("doctrine")) {
        // Doctrines and agendas share one sheet; there is no separate section name for agendas.
        _doctrine(body);
        _agendas(body);
    } else {
        _diplomacy(body);
    }

    // Closing has nothing to save, because each edit has already been written to the shared draft.
    KitButton* done = UiKit::button(
        UiKit::t(QStringLiteral("MATCH_DONE")), [this] { Q_EMIT closed(); }, true);
    done->setObjectName(QStringLiteral("done"));
    sheet->add(done);

    // The scroll area measures its body again only on a layout request of its own; one built
    // before the sheet is shown would otherwise keep the size of the empty column.
    if (scroll_) QCoreApplication::postEvent(scroll_, new QEvent(QEvent::LayoutRequest));
    // The new body keeps the place the player had scrolled to once it is tall enough again.
    if (scroll_ && scroll_keep_ > 0) {
        // A scroll bar clamps its value to its range, and the new column has not been measured
        // yet, so the position can only be set as the range grows.
        QScrollBar* bar = scroll_->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
            // A body already replaced may still announce its range before it goes.
            if (scroll_keep_ < 0 || !scroll_ || scroll_->verticalScrollBar() != bar) return;
            // The range may grow in steps. With 400 to restore, a maximum of 250 moves the bar to
            // 250 and keeps waiting; a later maximum of 600 moves it to 400 and ends the restore,
            // so further range changes no longer pull the player back.
            bar->setValue(std::min(scroll_keep_, max));
            if (max >= scroll_keep_) scroll_keep_ = -1;
        });
    }
}

const Value& CommandScreen::_me() const {
    return Val::at(Val::get_list(view_, "players"), _seat());
}

// The seat is also the player's index in the view's "players" list. It is -1 when the view carries
// no "me".
int64_t CommandScreen::_seat() const {
    return Val::get_int(view_, "me", -1);
}

// Names.

QString CommandScreen::_tech_name(const Value& content, std::string_view tech_id) {
    // An id that the content does not list, or one without a name key, is shown as the raw id, so
    // the line never comes out without a name.
    const Value* tech = Val::find(Val::get_map(content, "techs"), tech_id);
    if (!tech || !Val::has(*tech, "name_key")) return text_of(tech_id);
    return UiKit::t(QString::fromStdString(Val::get_text(*tech, "name_key")));
}

// Works like _tech_name, but also hands the agenda's own record to the translation as values, so
// the text can quote its fields.
QString CommandScreen::_agenda_name(const Value& content, std::string_view agenda_id) {
    const Value* agenda = Val::find(Val::get_map(content, "agendas"), agenda_id);
    if (!agenda || !Val::has(*agenda, "name_key")) return text_of(agenda_id);
    return UiKit::t(QString::fromStdString(Val::get_text(*agenda, "name_key")), *agenda);
}

// Research section.

std::vector<CommandScreen::TechRow> CommandScreen::tech_rows(const Value& view, const Value& draft,
                                                             const Value& content) {
    // The rows are worked out from the three arguments alone, without the screen's widgets or
    // fields. Progress in the view and choices in the draft stay apart: states come from the view,
    // while the highlight may come from the draft.
    const int64_t me = Val::get_int(view, "me", -1);
    const Value& player = Val::at(Val::get_list(view, "players"), me);
    const std::string faction = Val::get_text(player, "faction");
    const std::vector<std::string> known = Val::text_list(Val::get_list(player, "techs"));
    const std::vector<std::string> open = Research::available(player, content);
    const std::string research = Val::get_text(player, "research");
    const std::string drafted = drafted_text(draft, "research");
    // A drafted tech takes the highlight from the running one. With "a" running and "b" drafted,
    // "b" is active while "a" still has the state TECH_STATE_NOW.
    const std::string& chosen = drafted.empty() ? research : drafted;
    const Value& techs = Val::get_map(content, "techs");

    // The techs of "tech_order" that pass, low tiers first; equal tiers keep their order.
    auto row_of = [&](std::string_view branch, auto&& belongs) {
        // Ids in "tech_order" without a matching tech are skipped, so one stale entry does not
        // break the row.
        std::vector<std::pair<int64_t, std::string>> picked;
        for (const Value& id : Val::get_list(content, "tech_order")) {
            const Value* tech = Val::find(techs, Val::to_text(id));
            if (tech && belongs(*tech))
                picked.emplace_back(Val::get_int(*tech, "tier"), Val::to_text(id));
        }
        // Only the tier is compared. Techs x, y and z of tiers 2, 1 and 1 come out as y, z, x;
        // comparing whole pairs would order equal tiers by id instead of by content order.
        std::stable_sort(picked.begin(), picked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        TechRow row{std::string(branch), {}};
        for (const auto& [tier, id] : picked) {
            // Locked is the default, and the first match below wins: known, then running, then
            // open.
            TechButton b{id, "TECH_STATE_LOCKED", false, id == chosen};
            if (contains(known, id))
                b.state = "TECH_STATE_KNOWN";
            else if (id == research)
                b.state = "TECH_STATE_NOW";
            else if (contains(open, id))
                b.state = "TECH_STATE_OPEN";
            // This asks the open list and not the state, so the running tech can be pressed too if
            // the rules list it as available. That is how a player goes back to it after drafting
            // another.
            b.enabled = !contains(known, id) && contains(open, id);
            row.techs.push_back(std::move(b));
        }
        return row;
    };

    std::vector<TechRow> rows;
    for (std::string_view branch : BRANCHES)
        rows.push_back(row_of(branch, [branch](const Value& tech) {
            // Techs that name a faction are kept out of the branch rows, or they would show up
            // again in the faction row.
            return Val::get_text(tech, "branch") == branch &&
                   Val::get_text(tech, "faction").empty();
        }));
    // This row is added last even if it is empty. Techs of other factions match no row at all, and
    // a player without a faction gets no techs here.
    rows.push_back(row_of(FACTION_ROW, [&faction](const Value& tech) {
        const std::string f = Val::get_text(tech, "faction");
        return !f.empty() && f == faction;
    }));
    return rows;
}

void CommandScreen::_research(KitBox* body) {
    const Value& me = _me();
    const std::string research = Val::get_text(me, "research");
    const int64_t progress = Val::get_int(me, "research_progress");
    const std::string drafted = drafted_text(*draft_, "research");
    const int64_t rate = Research::rate(view_, _seat(), *content_);

    // There are three cases: a running tech shows its progress card, neither a running nor a
    // drafted one shows the warning, and a drafted one alone shows just the queued line further
    // down.
    if (!research.empty()) {
        const int64_t cost = Research::cost(view_, _seat(), research, *content_);
        KitPanel* card = body->add(UiKit::card(UiKit::ENERGY));
        card->setObjectName(QStringLiteral("research_now"));
        const Value values = {{"tech", _tech_name(*content_, research).toStdString()},
                              {"done", progress},
                              {"cost", cost},
                              {"rate", rate}};
        card->layout()->addWidget(UiKit::label(UiKit::t(QStringLiteral("CMD_RESEARCH_NOW"), values),
                                               UiKit::BODY, UiKit::TEXT, true));
        card->layout()->addWidget(UiKit::spacer(6));
        card->layout()->addWidget(UiKit::bar(double(progress), double(cost), UiKit::ENERGY));
    } else if (drafted.empty()) {
        KitPanel* card = body->add(UiKit::card(UiKit::BAD));
        card->setObjectName(QStringLiteral("research_none"));
        card->layout()->addWidget(UiKit::label(UiKit::t(QStringLiteral("CMD_RESEARCH_NONE")),
                                               UiKit::BODY, UiKit::BAD, true));
    }
    // Drafting the tech that is already running changes nothing, so no queued line is shown for
    // it.
    if (!drafted.empty() && drafted != research) {
        auto* line = body->add(
            UiKit::label(UiKit::t(QStringLiteral("CMD_RESEARCH_QUEUED"),
                                  {{"tech", _tech_name(*content_, drafted).toStdString()}}),
                         UiKit::BODY, UiKit::GOOD, true));
        line->setObjectName(QStringLiteral("research_queued"));
    }

    for (const TechRow& row : tech_rows(view_, *draft_, *content_)) {
        body->add(UiKit::section(UiKit::t(key("BRANCH_", row.branch))));
        _tech_row(body, row);
    }
}

void CommandScreen::_tech_row(KitBox* body, const TechRow& row) {
    const Value& me = _me();
    const int64_t progress = Val::get_int(me, "research_progress");
    const Value& techs = Val::get_map(*content_, "techs");
    // One line sideways; upright the row breaks into lines, each later one led by an arrow.
    const int per_line = wide_ ? std::max<int>(int(row.techs.size()), 1) : UPRIGHT_TECHS;
    auto* holder = body->add(new QWidget);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(UiKit::px(6));
    grid->setVerticalSpacing(UiKit::px(10));
    // Buttons sit in the odd columns and share the width; the even columns hold the arrows and
    // stay narrow. Three techs per line give buttons in columns 1, 3 and 5 and arrows in 0, 2 and
    // 4.
    for (int c = 0; c < per_line; ++c) grid->setColumnStretch(2 * c + 1, 1);
    int at = 0;
    for (const TechButton& b : row.techs) {
        const int line = at / per_line;
        const int column = 2 * (at % per_line) + 1;
        if (at > 0)
            grid->addWidget(UiKit::label(QString::fromUtf8(ARROW), UiKit::TITLE, UiKit::EDGE_DIM),
                            line, column - 1, Qt::AlignCenter);
        ++at;
        const Value& tech = Val::get(techs, b.id);

        // Effects, then the units it unlocks, in content order.
        QStringList parts;
        if (const QString effects = UiKit::effects_text(Val::get_map(tech, "effects"));
            !effects.isEmpty())
            parts << effects;
        QStringList units;
        // The link is stored on the unit and not on the tech, so all units are searched for the
        // ones that require this tech.
        for (const auto& [unit_id, unit] : Val::get_map(*content_, "units").items())
            if (Val::get_text(unit, "requires_tech") == b.id)
                units << UiKit::t(QString::fromStdString(Val::get_text(unit, "name_key")));
        if (!units.isEmpty())
            parts << UiKit::t(QStringLiteral("EFFECT_UNLOCKS"),
                              {{"unit", units.join(QStringLiteral(", ")).toStdString()}});

        // Only running and open techs get numbers for their state text. The player has a single
        // progress value, so every open tech shows the same "done" as the running one.
        Value values = Value::object();
        if (b.state == "TECH_STATE_NOW" || b.state == "TECH_STATE_OPEN")
            values = {{"cost", Research::cost(view_, _seat(), b.id, *content_)},
                      {"done", progress}};
        const bool known = b.state == "TECH_STATE_KNOWN";
        // The id is copied because the press happens long after the row, a temporary of _research,
        // is gone. Pressing writes the id again if it is already drafted; it does not take the
        // choice back.
        const std::string id = b.id;
        auto* button =
            new StackButton([this, id] { _edit([this, id] { (*draft_)["research"] = id; }); },
                            b.active, TECH_HEIGHT);
        button->setObjectName(QStringLiteral("tech_") + text_of(id));
        button->setEnabled(b.enabled);
        const QColor ink = known ? UiKit::GOOD : ink_of(b.active, b.enabled, UiKit::TEXT);
        const QColor soft = b.active ? UiKit::INK : known ? UiKit::GOOD : UiKit::DIM;
        button->add_line(_tech_name(*content_, b.id), UiKit::bold_font(UiKit::FINE), ink);
        button->add_line(parts.join(QStringLiteral(" \u00b7 ")), UiKit::body_font(UiKit::FINE),
                         soft);
        button->add_line(UiKit::t(QString::fromStdString(b.state), values),
                         UiKit::body_font(UiKit::FINE), ink);
        grid->addWidget(button, line, column);
    }
}

// Layouts handle an ordinary resize. A rebuild is needed only when the screen's shape changes, as
// the techs per line depend on it. Before open() has set the content there is nothing to build.
void CommandScreen::resizeEvent(QResizeEvent* event) {
    KitPanel::resizeEvent(event);
    if (content_ && ScreenShape::of(this) != wide_) _rebuild();
}

// Doctrine section.

void CommandScreen::_doctrine(KitBox* body) {
    body->add(UiKit::section(UiKit::t(QStringLiteral("CMD_DOCTRINE_SECTION"))));
    const Value& me = _me();
    QStringList taken;
    for (const std::string& id : Val::text_list(Val::get_list(me, "doctrines")))
        taken << UiKit::t(key("DOCTRINE_", id));
    if (!taken.isEmpty())
        body->add(UiKit::label(UiKit::t(QStringLiteral("CMD_DOCTRINE_HAVE"),
                                        {{"list", taken.join(QStringLiteral(", ")).toStdString()}}),
                               UiKit::BODY, UiKit::TEXT, true));

    // The rules decide which doctrines may be picked now. An empty list leads to a line about the
    // next choice, and the rest of the method is left out.
    const std::vector<std::string> open = Research::open_doctrines(view_, me, *content_);
    if (open.empty()) {
        const std::string faction = Val::get_text(me, "faction");
        const int64_t round = Val::get_int(view_, "round");
        // The first later round in list order is taken, so the content must list a faction's
        // choices by rising round. With choices in rounds 3, 6 and 9, round 6 announces 9; in
        // round 9 next stays -1 and the line says that no more will come.
        int64_t next = -1;
        for (const Value& choice : Val::get_list(*content_, "doctrine_choices")) {
            if (Val::get_text(choice, "faction") != faction) continue;
            if (Val::get_int(choice, "round") > round) {
                next = Val::get_int(choice, "round");
                break;
            }
        }
        auto* line = body->add(UiKit::label(
            next < 0 ? UiKit::t(QStringLiteral("CMD_DOCTRINE_DONE"))
                     : UiKit::t(QStringLiteral("CMD_DOCTRINE_NONE"), {{"round", next}}),
            UiKit::BODY, UiKit::DIM, true));
        line->setObjectName(QStringLiteral("doctrine_none"));
        return;
    }

    body->add(UiKit::label(UiKit::t(QStringLiteral("CMD_DOCTRINE_PICK")), UiKit::BODY, UiKit::TEXT,
                           true));
    const std::string drafted = drafted_text(*draft_, "doctrine");
    const Value& doctrines = Val::get_map(*content_, "doctrines");
    KitBox* line = body->add(UiKit::row(10));
    for (const std::string& id : open) {
        const bool active = drafted == id;
        const Value values = {
            {"name", UiKit::t(key("DOCTRINE_", id)).toStdString()},
            {"effects",
             UiKit::effects_text(Val::get_map(Val::get(doctrines, id), "effects")).toStdString()}};
        // Picking another doctrine overwrites the entry, so the draft holds at most one. The
        // loop's id is copied into the handler, since the list it comes from ends with this
        // method.
        auto* button =
            new StackButton([this, id] { _edit([this, id] { (*draft_)["doctrine"] = id; }); },
                            active, DOCTRINE_HEIGHT);
        button->setObjectName(QStringLiteral("doctrine_") + text_of(id));
        button->add_line(UiKit::t(QStringLiteral("CMD_DOCTRINE_OPTION"), values),
                         UiKit::bold_font(UiKit::SMALL), ink_of(active, true, UiKit::TEXT));
        line->add(button, 1);
    }
}

// Agendas section.

void CommandScreen::tap_agenda(Value& draft, std::string_view agenda_id, const Value& content) {
    // A draft that is not yet an object is replaced by an empty one, so that the keys below can be
    // written.
    if (!draft.is_object()) draft = Value::object();
    const int64_t pick =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "agendas"), "pick");
    const Value& known = Val::get_map(content, "agendas");

    // Ids the content does not know, and repeats, are dropped on copying: the rules take only
    // different agendas of the content.
    std::vector<std::string> picks;
    for (const std::string& id : Val::text_list(Val::get_list(draft, "agenda_picks")))
        if (Val::has(known, id) && !contains(picks, id)) picks.push_back(id);

    // A second tap on a picked agenda takes it out. The list otherwise keeps the order of the
    // taps, oldest first.
    if (const auto at = std::find(picks.begin(), picks.end(), agenda_id); at != picks.end()) {
        picks.erase(at);
    } else {
        // A tap beyond the limit pushes out the oldest pick. With a limit of 2 and picks a and b,
        // tapping c gives b and c. The limit is floored at zero, so a negative one ends the loop
        // at an empty list instead of erasing from it.
        picks.emplace_back(agenda_id);
        while (int64_t(picks.size()) > std::max<int64_t>(pick, 0)) picks.erase(picks.begin());
    }

    Value list = Value::array();
    for (const std::string& id : picks) list.push_back(id);
    // The list is copied here before it may be moved below; the other way round this entry could
    // end up empty.
    draft["agenda_picks"] = list;
    // "agenda_picks" holds even a partial choice for the screen, while "agendas" exists only when
    // the count is exact. With a limit of 2, taking one of two picks away erases "agendas" until a
    // second is chosen again.
    if (int64_t(picks.size()) == pick)
        draft["agendas"] = std::move(list);
    else
        draft.erase("agendas");
}

void CommandScreen::_agendas(KitBox* body) {
    body->add(UiKit::section(UiKit::t(QStringLiteral("CMD_AGENDAS"))));
    const Value& me = _me();
    const Value& agendas = Val::get_map(*content_, "agendas");
    const std::vector<std::string> mine = Val::text_list(Val::get_list(me, "agendas"));
    // The choice is offered only in round 1 and only to a player without agendas. Otherwise
    // progress cards are shown, and a player who has none in a later round sees just the heading.
    if (!mine.empty() || Val::get_int(view_, "round") != 1) {
        for (const std::string& id : mine) {
            const int64_t count = Aftermath::agenda_count(view_, _seat(), id, *content_);
            const Value* agenda = Val::find(agendas, id);
            // An id missing from the content never counts as met; its card stays in the plain
            // colour and shows the raw id.
            const bool met = agenda && count >= Val::get_int(*agenda, "need");
            KitPanel* card = body->add(UiKit::card(met ? UiKit::GOOD : UiKit::EDGE_DIM));
            card->setObjectName(QStringLiteral("agenda_") + text_of(id));
            card->layout()->addWidget(UiKit::label(
                UiKit::t(QStringLiteral("CMD_AGENDA_PROGRESS"),
                         {{"text", _agenda_name(*content_, id).toStdString()}, {"count", count}}),
                UiKit::BODY, met ? UiKit::GOOD : UiKit::TEXT, true));
        }
        return;
    }

    const int64_t pick =
        Val::get_int(Val::get_map(Val::get_map(*content_, "rules"), "agendas"), "pick");
    body->add(UiKit::label(UiKit::t(QStringLiteral("CMD_AGENDAS_PICK"), {{"count", pick}}),
                           UiKit::BODY, UiKit::TEXT, true));
    // The highlight reads "agenda_picks" and not "agendas", so an incomplete choice is visible as
    // well.
    const std::vector<std::string> picks = Val::text_list(Val::get_list(*draft_, "agenda_picks"));
    auto* grid_holder = body->add(new QWidget);
    auto* grid = new QGridLayout(grid_holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(UiKit::px(10));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int at = 0;
    for (const std::string& id : Val::text_list(Val::get_list(*content_, "agenda_order"))) {
        const bool active = contains(picks, id);
        auto* button = new StackButton(
            [this, id] { _edit([this, id] { tap_agenda(*draft_, id, *content_); }); }, active,
            AGENDA_HEIGHT);
        button->setObjectName(QStringLiteral("agenda_") + text_of(id));
        button->add_line(_agenda_name(*content_, id), UiKit::bold_font(UiKit::FINE),
                         ink_of(active, true, UiKit::TEXT));
        // Two columns are filled line by line: the fourth agenda has at = 3 and goes to row 1,
        // column 1.
        grid->addWidget(button, at / 2, at % 2);
        ++at;
    }
}
