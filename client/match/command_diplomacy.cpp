// The command screen's diplomacy section: a card per living seat with its treaty, last round's
// offers and the treaty buttons, then the whispers with their Command budget and what last
// round's whispers revealed. Every edit goes through the sheet's OrderDraft.
#include <algorithm>

#include <QLayout>

#include "client/match/command_screen.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/intrigue.h"
#include "rules/rules.h"

namespace {

// Draws the treaty cards and the whisper cards of the command screen from the view, the draft and
// the content. The view supplies what is in force, offered or revealed, while the draft decides
// which buttons are lit and how much Command is left for whispers. Each button wraps its change to
// the orders in _edit(), and the handlers capture seats and ids by value because they run long
// after the cards are built. The static queries at the top take all they need as arguments, and
// the drawing methods use them too.
QString upper(std::string_view id) {
    return QString::fromUtf8(id.data(), qsizetype(id.size())).toUpper();
}

int64_t rule(const Value& content, std::string_view group, std::string_view name) {
    return Val::get_int(Val::get_map(Val::get_map(content, "rules"), group), name);
}

// The seats of a drafted "accept" or "break" list; reading writes nothing.
bool listed(const Value& draft, const char* list, int64_t seat) {
    for (const Value& s : Val::get_list(Val::get_map(draft, "diplomacy"), list))
        if (Val::as_int(s) == seat) return true;
    return false;
}

KitButton* small_button(const QString& text, std::function<void()> on_press, bool active,
                        const QString& name) {
    KitButton* b = UiKit::button(text, std::move(on_press), active);
    b->set_text_size(UiKit::SMALL);
    b->setObjectName(name);
    return b;
}

// A whispered summary flag: present and not false.
bool revealed(const Value& summary, std::string_view flag) {
    // Presence is passed as the default, so an absent flag reads as false and a stored false stays
    // false.
    return Val::get_bool(summary, flag, Val::has(summary, flag));
}

KitLabel* fine_line(const QString& text, const QColor& color) {
    return UiKit::label(text, UiKit::FINE, color, true);
}

}  // namespace

// Names.

QString CommandScreen::_seat_header(const Value& content, const Value& summary, int64_t seat) {
    const std::string faction = Val::get_text(summary, "faction");
    const Value* entry = Val::find(Val::get_map(content, "factions"), faction);
    // A faction that the content does not hold, or that has no `name_key`, is shown by its raw id.
    const QString name = entry && Val::has(*entry, "name_key")
                             ? UiKit::t(QString::fromStdString(Val::get_text(*entry, "name_key")))
                             : QString::fromStdString(faction);
    // Seats count from 0 in the data and from 1 on screen, so seat 0 reads as S1.
    return QStringLiteral("S%1 \u00b7 %2").arg(seat + 1).arg(name);
}

QString CommandScreen::_type_name(std::string_view type) {
    return UiKit::t(QStringLiteral("TYPE_") + upper(type));
}

QString CommandScreen::_term_name(std::string_view term) {
    // An empty term is a valid value and means the standard one, so it needs a text key of its
    // own.
    return UiKit::t(QStringLiteral("TERM_") +
                    (term.empty() ? QStringLiteral("STANDARD") : upper(term)));
}

// Queries.

std::vector<std::string> CommandScreen::offer_types(const Value& view, int64_t seat) {
    const std::string treaty = Diplomacy::treaty(view, Val::get_int(view, "me", -1), seat);
    std::vector<std::string> out;
    for (std::string_view type : Diplomacy::TYPES) {
        // Offering the treaty already in force would change nothing. Under an alliance the
        // ceasefire drops out as well, so neither of the two is listed then.
        if (type == treaty) continue;
        if (type == "ceasefire" && treaty == "alliance") continue;
        out.emplace_back(type);
    }
    return out;
}

// The first offer, as the rules' acceptance takes the first.
const Value* CommandScreen::incoming_offer(const Value& view, int64_t seat) {
    const int64_t me = Val::get_int(view, "me", -1);
    // The result points into `view`, so it may be used only while that view stands unchanged.
    for (const Value& offer : Val::get_list(view, "offers"))
        if (Val::find_int(offer, "from") == seat && Val::find_int(offer, "to") == me) return &offer;
    return nullptr;
}

// Breaks are paid before whispers, so the Command they take is not there for whispers.
CommandScreen::WhisperBudget CommandScreen::whisper_budget(const Value& view, const Value& draft,
                                                           const Value& content) {
    // The sums are left to OrderDraft, so the budget follows the same counting as the orders
    // themselves. A draft that is not a map counts as one without orders.
    const OrderDraft orders(std::make_shared<Value>(draft.is_object() ? draft : Value::object()),
                            content);
    const Value& me = Val::at(Val::get_list(view, "players"), Val::get_int(view, "me", -1));
    WhisperBudget b;
    b.cost = rule(content, "intrigue", "whisper_cost");
    b.max = rule(content, "intrigue", "max_whispers_per_round");
    b.used = Val::size(orders.whispers());
    // With 10 Command, 3 spent and breaks costing 4, 3 is left. With 8 spent the sum would be -2,
    // and the floor turns that into 0.
    b.left = std::max<int64_t>(
        Val::get_int(me, "command") - orders.command_spent() - orders.break_cost(view), 0);
    return b;
}

// Diplomacy section.

void CommandScreen::_diplomacy(KitBox* body) {
    body->add(UiKit::section(UiKit::t(QStringLiteral("CMD_TREATIES_SECTION"))));
    // The seat number is the position in `players`. It must advance for the own seat and for dead
    // seats too, or later cards would show and edit the wrong seat.
    int64_t seat = 0;
    for (const Value& summary : Val::get_list(view_, "players")) {
        if (seat != _seat() && Val::get_bool(summary, "alive")) _treaty_card(body, summary, seat);
        ++seat;
    }
    _whispers(body);
}

// Builds the card from top to bottom: the state in force, the offers of both sides, the break
// warning, the buttons and, once an offer is drafted, its terms. Treaty, term and offers come from
// the view; the warning and the lit buttons come from the draft, so a press shows as an intention
// and not as a treaty already changed.
void CommandScreen::_treaty_card(KitBox* body, const Value& summary, int64_t seat) {
    const QColor color = UiKit::seat_color(seat);
    const std::string treaty = Diplomacy::treaty(view_, _seat(), seat);
    const std::string term = Diplomacy::treaty_term(view_, _seat(), seat);
    KitPanel* card = body->add(UiKit::card(color));
    card->setObjectName(QStringLiteral("treaty_%1").arg(seat));
    auto* col = UiKit::column(8);
    card->layout()->addWidget(col);

    KitBox* head = col->add(UiKit::row(10));
    head->add(UiKit::title(_seat_header(*content_, summary, seat), UiKit::TITLE, color), 0,
              Qt::AlignVCenter);
    // A term says something only about a treaty in force, so both the chip and the status text ask
    // for the two together.
    if (!treaty.empty() && !term.empty())
        head->add(UiKit::chip(_term_name(term), UiKit::EDGE), 0, Qt::AlignVCenter);
    head->box()->addStretch(1);

    // No treaty between the two seats means war, so an empty id has its own text and is not built
    // into a key.
    QStringList status{treaty.empty() ? UiKit::t(QStringLiteral("CMD_WAR"))
                                      : UiKit::t(QStringLiteral("CMD_") + upper(treaty))};
    if (!treaty.empty() && !term.empty())
        status << UiKit::t(QStringLiteral("CMD_TERM_ACTIVE"),
                           {{"term", _term_name(term).toStdString()}});
    const int64_t oathbreaker = Val::get_int(summary, "oathbreaker_until");
    // The last round is included: with a value of 5 the mark is shown in round 5 and gone in round
    // 6.
    if (oathbreaker >= Val::get_int(view_, "round"))
        status << UiKit::t(QStringLiteral("CMD_OATHBREAKER"), {{"round", oathbreaker}});
    col->add(UiKit::label(status.join(QStringLiteral(" \u00b7 ")), UiKit::BODY, UiKit::TEXT, true))
        ->setObjectName(QStringLiteral("status"));

    for (const Value& offer : Val::get_list(view_, "offers")) {
        // Lists each offer from the own seat to this one, unlike the incoming side below, which
        // shows only the first.
        if (Val::find_int(offer, "from") != _seat() || Val::find_int(offer, "to") != seat) continue;
        const std::string type = Val::get_text(offer, "type");
        const std::string offered_term = Val::get_text(offer, "term");
        const QString text = offered_term.empty()
                                 ? UiKit::t(QStringLiteral("CMD_OFFER_OUT"),
                                            {{"type", _type_name(type).toStdString()}})
                                 : UiKit::t(QStringLiteral("CMD_OFFER_OUT_TERM"),
                                            {{"type", _type_name(type).toStdString()},
                                             {"term", _term_name(offered_term).toStdString()}});
        col->add(fine_line(text, UiKit::DIM))->setObjectName(QStringLiteral("offer_out"));
    }

    // The accept button further down depends on this same offer, so the line and the button appear
    // together or not at all.
    const Value* incoming = incoming_offer(view_, seat);
    if (incoming) {
        const std::string type = Val::get_text(*incoming, "type");
        const std::string offered_term = Val::get_text(*incoming, "term");
        KitBox* line = col->add(UiKit::row(10));
        const QString text = offered_term.empty()
                                 ? UiKit::t(QStringLiteral("CMD_OFFER_IN"),
                                            {{"type", _type_name(type).toStdString()}})
                                 : UiKit::t(QStringLiteral("CMD_OFFER_IN_TERM"),
                                            {{"type", _type_name(type).toStdString()},
                                             {"term", _term_name(offered_term).toStdString()}});
        line->add(UiKit::label(text, UiKit::BODY, UiKit::GOOD, true), 1)
            ->setObjectName(QStringLiteral("offer_in"));
        if (!offered_term.empty())
            line->add(UiKit::chip(_term_name(offered_term), UiKit::GOOD), 0, Qt::AlignVCenter);
    }

    // A drafted break counts only while there is a treaty to break. Without one, neither the
    // warning nor the button is shown, even if the seat is still in the list.
    const bool breaking = !treaty.empty() && listed(*draft_, "break", seat);
    if (breaking) {
        // Both figures come from the content's rules, so the warning follows them when they
        // change.
        const Value values = {{"command", rule(*content_, "diplomacy", "break_command")},
                              {"rounds", rule(*content_, "diplomacy", "oathbreaker_rounds")}};
        col->add(fine_line(UiKit::t(QStringLiteral("CMD_BREAK_WARNING"), values), UiKit::BAD))
            ->setObjectName(QStringLiteral("break_warning"));
    }
    KitBox* buttons = col->add(UiKit::row(10));
    if (incoming)
        buttons->add(small_button(
            UiKit::t(QStringLiteral("CMD_ACCEPT")),
            [this, seat] { _edit([this, seat] { orders_->toggle_diplomacy("accept", seat); }); },
            listed(*draft_, "accept", seat), QStringLiteral("accept")));
    if (!treaty.empty())
        buttons->add(small_button(
            UiKit::t(QStringLiteral("CMD_BREAK")),
            [this, seat] { _edit([this, seat] { orders_->toggle_diplomacy("break", seat); }); },
            breaking, QStringLiteral("break")));
    // Empty when no offer to this seat is drafted. It lights the matching offer button and decides
    // whether the term row is drawn.
    const std::string drafted = Val::get_text(orders_->offer_to(seat), "type");
    for (const std::string& type : offer_types(view_, seat))
        buttons->add(small_button(
            UiKit::t(QStringLiteral("CMD_OFFER_") + upper(type)),
            [this, seat, type] {
                // `type` is a reference to an element of a temporary list, which is gone after the
                // loop; the lambdas hold their own copies of the string.
                _edit([this, seat, type] { orders_->toggle_offer(seat, type); });
            },
            drafted == type, QStringLiteral("offer_") + QString::fromStdString(type)));

    // A term belongs to a drafted offer, so without one the card ends here.
    if (drafted.empty()) return;
    col->add(fine_line(UiKit::t(QStringLiteral("CMD_TERM_LABEL")), UiKit::DIM));
    // An offer without a term reads as empty, which equals the empty term id, so the standard
    // button is the lit one.
    const std::string drafted_term = Val::get_text(orders_->offer_to(seat), "term");
    KitBox* terms = col->add(UiKit::row(10));
    for (std::string_view t : Diplomacy::TERMS) {
        // An owned string for the handler to capture, and one that compares directly with the
        // drafted term.
        const std::string term_id(t);
        terms->add(small_button(
            _term_name(term_id),
            [this, seat, term_id] {
                _edit([this, seat, term_id] { orders_->set_offer_term(seat, term_id); });
            },
            drafted_term == term_id,
            QStringLiteral("term_") +
                (term_id.empty() ? QStringLiteral("standard") : QString::fromStdString(term_id))));
    }
}

// Whispers section.

void CommandScreen::_whispers(KitBox* body) {
    body->add(UiKit::section(UiKit::t(QStringLiteral("CMD_WHISPERS_SECTION"))));
    // Worked out once and passed to every card, because the limits hold for the round as a whole
    // and not for each seat.
    const WhisperBudget budget = whisper_budget(view_, *draft_, *content_);
    const Value values = {
        {"cost", budget.cost}, {"used", budget.used}, {"max", budget.max}, {"left", budget.left}};
    body->add(UiKit::label(UiKit::t(QStringLiteral("CMD_WHISPER_BUDGET"), values), UiKit::BODY,
                           UiKit::COMMAND, true))
        ->setObjectName(QStringLiteral("whisper_budget"));
    int64_t seat = 0;
    for (const Value& summary : Val::get_list(view_, "players")) {
        if (seat != _seat() && Val::get_bool(summary, "alive"))
            _whisper_card(body, summary, seat, budget);
        // Counted for skipped seats as well, for the same reason as in _diplomacy(): the position
        // is the seat number.
        ++seat;
    }
}

// Shows what is known about the seat first, then one toggle for each whisper kind. The budget is
// shared, so a whisper drafted against one seat can disable the buttons on the cards of the
// others.
void CommandScreen::_whisper_card(KitBox* body, const Value& summary, int64_t seat,
                                  const WhisperBudget& budget) {
    const QColor color = UiKit::seat_color(seat);
    KitPanel* card = body->add(UiKit::card(color));
    card->setObjectName(QStringLiteral("whisper_%1").arg(seat));
    auto* col = UiKit::column(8);
    card->layout()->addWidget(col);
    col->add(UiKit::title(_seat_header(*content_, summary, seat), UiKit::TITLE, color));
    _intelligence(col, summary, seat);

    // Both limits must leave space for one more whisper. With a cost of 2 and a maximum of 3, 2
    // used and 2 Command left is enough; 3 used, or only 1 left, is not.
    const bool room = budget.used < budget.max && budget.left >= budget.cost;
    KitBox* buttons = col->add(UiKit::row(10));
    for (std::string_view k : Intrigue::WHISPER_KINDS) {
        const std::string kind(k);
        // Whispers are drafted per seat and kind, so several kinds can be lit on one card.
        const bool active = orders_->has_whisper(seat, kind);
        KitButton* b = small_button(
            UiKit::t(QStringLiteral("WHISPER_BTN_") + upper(kind)),
            [this, seat, kind] {
                _edit([this, seat, kind] { orders_->toggle_whisper(seat, kind); });
            },
            active, QStringLiteral("whisper_") + QString::fromStdString(kind));
        // A drafted whisper can always be withdrawn.
        b->setEnabled(active || room);
        buttons->add(b);
    }
}

// What last round's whispers revealed, as the view carries it; missing fields read as 0.
void CommandScreen::_intelligence(KitBox* card, const Value& summary, int64_t seat) {
    // Each of the three blocks adds its line even when it found nothing, so that a whisper with an
    // empty result can be told from no whisper at all.
    if (revealed(summary, "whisper_agendas")) {
        QStringList names;
        // Agenda ids that the content does not hold are skipped. If none remain, the line says
        // that there are no agendas.
        for (const std::string& id : Val::text_list(Val::get_list(summary, "agendas")))
            if (Val::has(Val::get_map(*content_, "agendas"), id))
                names << _agenda_name(*content_, id);
        card->add(fine_line(
                      names.isEmpty()
                          ? UiKit::t(QStringLiteral("CMD_WHISPER_NO_AGENDAS"))
                          : UiKit::t(QStringLiteral("CMD_WHISPER_REVEALED_AGENDAS"),
                                     {{"list", names.join(QStringLiteral("; ")).toStdString()}}),
                      UiKit::GOOD))
            ->setObjectName(QStringLiteral("intel_agendas"));
    }
    if (revealed(summary, "whisper_stockpiles")) {
        const std::string research = Val::get_text(summary, "research");
        // An empty or unknown research id finds no tech, and the text for no research is used.
        // Otherwise the progress comes from the seat's summary and the cost from the content.
        const Value* tech = Val::find(Val::get_map(*content_, "techs"), research);
        const QString studying =
            tech ? UiKit::t(QStringLiteral("CMD_WHISPER_RESEARCH_PROGRESS"),
                            {{"tech", _tech_name(*content_, research).toStdString()},
                             {"done", Val::get_int(summary, "research_progress")},
                             {"cost", Val::get_int(*tech, "cost")}})
                 : UiKit::t(QStringLiteral("CMD_WHISPER_RESEARCH_NONE"));
        // The research text is translated first and then put into the stockpile line as one of its
        // values.
        const Value values = {{"materiel", Val::get_int(summary, "materiel")},
                              {"energy", Val::get_int(summary, "energy")},
                              {"command", Val::get_int(summary, "command")},
                              {"research", studying.toStdString()}};
        card->add(fine_line(UiKit::t(QStringLiteral("CMD_WHISPER_REVEALED_STOCKPILES"), values),
                            UiKit::GOOD))
            ->setObjectName(QStringLiteral("intel_stockpiles"));
    }
    // This block asks the rules whether the whisper is there, not a flag in the summary, and takes
    // its facts from the view's army list.
    if (Intrigue::has_whisper(view_, _seat(), seat, "armies")) {
        // The map width is needed to turn an army's cell number into the name of its hex.
        const int64_t width = Val::get_int(Val::get_map(view_, "map"), "width");
        QStringList places;
        for (const Value& army : Val::get_list(view_, "armies")) {
            // An army without an owner reads as -2, which no seat number equals, so it is not
            // credited to anyone. Garrisons are left out, and the count in the line below
            // therefore covers field armies only.
            if (Val::get_int(army, "owner", -2) != seat || Val::get_bool(army, "garrison"))
                continue;
            places << UiKit::t(
                QStringLiteral("CMD_WHISPER_ARMY_LOC"),
                {{"hex", UiKit::hex_name(Val::get_int(army, "cell", -1), width).toStdString()},
                 {"squads", Val::size(Val::get(army, "squads"))}});
        }
        card->add(fine_line(
                      places.isEmpty()
                          ? UiKit::t(QStringLiteral("CMD_WHISPER_NO_ARMIES"))
                          : UiKit::t(QStringLiteral("CMD_WHISPER_REVEALED_ARMIES"),
                                     {{"count", int64_t(places.size())},
                                      {"list", places.join(QStringLiteral(", ")).toStdString()}}),
                      UiKit::GOOD))
            ->setObjectName(QStringLiteral("intel_armies"));
    }
}
