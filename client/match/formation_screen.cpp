// The formation screen: two ranks of slot buttons, the picked squad's stats, and the moves that
// write the army's whole slot list into the draft.
#include "client/match/formation_screen.h"

#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/military/armies.h"

namespace {

constexpr double SLOT_HEIGHT = 132;

}  // namespace

FormationScreen::FormationScreen(QWidget* parent) : KitPanel(UiKit::solid_look(), parent) {
    setObjectName(QStringLiteral("formation_screen"));
}

// Entry i of the result belongs to squad i of the army's "squads" list, and its value is the slot
// that squad stands in. The other methods rely on that order when they use a position in the list
// as a squad index. A squad without a slot of its own gets -1, which no button carries.
std::vector<int64_t> FormationScreen::working_slots(const Value& army, const Value& drafted) {
    const Value& squads = Val::get_list(army, "squads");
    std::vector<int64_t> out;
    if (Val::is_list(drafted) && Val::size(drafted) == Val::size(squads)) {
        bool whole = true;
        for (const Value& slot : drafted) {
            const std::optional<int64_t> n = Val::as_int(slot);
            whole = whole && n.has_value();
            if (n) out.push_back(*n);
        }
        if (whole) return out;
        // Numbers gathered before or after a bad entry must go, or the fallback would append
        // behind them. With three squads and a drafted list of 2, a text and 4, the list holds 2
        // and 4 here and would end up with five entries.
        out.clear();
    }
    for (const Value& squad : squads) out.push_back(Val::get_int(squad, "slot", -1));
    return out;
}

// With no pick, a tap picks the squad in the slot, or nothing if the slot is empty. A tap on the
// picked squad's own slot drops the pick, and a tap elsewhere moves it. For slots {0, 4} with
// squad 0 picked, tapping 4 gives {4, 0}, clears the pick and returns true.
bool FormationScreen::tap(std::vector<int64_t>& slots, int64_t& picked, int64_t slot) {
    int64_t in_slot = -1;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == slot) {
            in_slot = static_cast<int64_t>(i);
            break;
        }
    // A pick outside the list counts as no pick, which also keeps the indexing further down in
    // range.
    if (picked < 0 || picked >= static_cast<int64_t>(slots.size())) {
        picked = in_slot;
        return false;
    }
    if (in_slot == picked) {
        picked = -1;
        return false;
    }
    // The old slot is read before anything is overwritten, because a squad standing in the target
    // slot is sent there. The move is a swap, so it never puts two squads in one slot. If the
    // target is empty, only the picked squad changes.
    const int64_t from = slots[static_cast<size_t>(picked)];
    if (in_slot >= 0) slots[static_cast<size_t>(in_slot)] = from;
    slots[static_cast<size_t>(picked)] = slot;
    picked = -1;
    return true;
}

// The draft is shared with the caller, so each completed move shows up in the caller's object. A
// null draft is replaced by a private one. The content is kept only as a pointer and must outlive
// the screen's use of it.
void FormationScreen::open(const Value& army, std::shared_ptr<Value> draft, const Value& content,
                           std::array<double, 2> pad) {
    army_ = army;
    draft_ = draft ? std::move(draft) : std::make_shared<Value>(Value::object());
    content_ = &content;
    pad_ = pad;
    // Both levels are made maps here because a later move writes through "formations" by key
    // without checking again.
    if (!draft_->is_object()) *draft_ = Value::object();
    if (!Val::is_map(Val::get(*draft_, "formations"))) (*draft_)["formations"] = Value::object();
    const std::string key = Val::id_key(Val::get_int(army_, "id"));
    slots_ = working_slots(army_, Val::get(Val::get_map(*draft_, "formations"), key));
    // The pick is an index into the squads of the army shown before, so it means nothing for the
    // new one.
    picked_ = -1;
    rebuild();
}

// The first squad with the slot wins, the same rule tap() follows, so the button shows the very
// squad that a tap on it would pick.
int64_t FormationScreen::_squad_in(int64_t slot) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == slot) return static_cast<int64_t>(i);
    return -1;
}

// A completed move stores the whole list, since working_slots() accepts a drafted list only at
// full length. The draft is written before changed() goes out, so its receivers read the new
// slots. The rebuild runs after every tap, because a changed pick alone alters the highlight and
// the stats card.
void FormationScreen::_tapped(int64_t slot) {
    if (tap(slots_, picked_, slot)) {
        Value list = Value::array();
        for (int64_t s : slots_) list.push_back(s);
        (*draft_)["formations"][Val::id_key(Val::get_int(army_, "id"))] = std::move(list);
        Q_EMIT changed();
    }
    rebuild();
}

// Throws away all widgets and builds them again from the members, so no widget has to be updated
// in place. Before open() there is no content and nothing is built.
void FormationScreen::rebuild() {
    if (!content_) return;
    const Value& content = *content_;
    const Value& units = Val::get_map(content, "units");
    const Value& squads = Val::get_list(army_, "squads");
    UiKit::clear(this);
    KitBox* col = UiKit::sheet(this, pad_);
    col->add(
        UiKit::title(UiKit::t("FORM_TITLE", {{"id", Val::get_int(army_, "id")}}), UiKit::HEADING));
    col->add(UiKit::label(UiKit::t("FORM_HELP"), UiKit::SMALL, UiKit::DIM, true));
    static const char* const COLUMNS[] = {"FORM_LEFT", "FORM_CENTRE", "FORM_RIGHT"};
    for (int rank = 0; rank < 2; ++rank) {
        col->add(UiKit::section(UiKit::t(rank == 0 ? "FORM_FRONT" : "FORM_BACK")));
        KitBox* row = col->add(UiKit::row(8));
        for (int c = 0; c < 3; ++c) {
            // Slots 0 to 2 form the front rank and 3 to 5 the back one. The back centre button is
            // 1 * 3 + 1 = 4.
            const int64_t slot = rank * 3 + c;
            const int64_t squad = _squad_in(slot);
            QString text = UiKit::t(COLUMNS[c]) + QLatin1Char('\n');
            if (squad < 0) {
                text += UiKit::t("FORM_EMPTY");
            } else {
                const Value& s = Val::at(squads, squad);
                const Value& unit = Val::get_map(units, Val::get_text(s, "unit"));
                text += UiKit::t(QString::fromStdString(Val::get_text(unit, "name_key"))) +
                        QLatin1Char('\n') +
                        QStringLiteral("%1/%2")
                            .arg(Armies::models(s, content))
                            .arg(Val::get_int(unit, "models"));
            }
            // An empty slot yields squad -1, and so does having no pick. Without the squad >= 0
            // test every empty slot would light up whenever nothing is picked.
            KitButton* b = UiKit::button(
                text, [this, slot] { _tapped(slot); }, squad >= 0 && squad == picked_);
            b->set_text_size(UiKit::FINE);
            b->setMinimumHeight(UiKit::px(SLOT_HEIGHT));
            b->setObjectName(QStringLiteral("slot/%1").arg(slot));
            row->add(b, 1);
        }
    }
    // The holder takes the spare height even when no card is shown, so the done button keeps its
    // place at the bottom.
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->add(holder, 1);
    KitBox* detail = UiKit::scroll_column(holder, 6);
    if (picked_ >= 0 && picked_ < Val::size(squads)) {
        const Value& unit = Val::get_map(units, Val::get_text(Val::at(squads, picked_), "unit"));
        KitPanel* card = detail->add(UiKit::card(UiKit::EDGE));
        card->setObjectName(QStringLiteral("stats"));
        auto* inner = UiKit::column(6);
        card->layout()->addWidget(inner);
        inner->add(UiKit::label(UiKit::t(QString::fromStdString(Val::get_text(unit, "name_key"))),
                                UiKit::LEAD));
        inner->add(UiKit::label(UiKit::t("UNIT_STATS", {{"move", Val::get_int(unit, "move")},
                                                        {"t", Val::get_int(unit, "toughness")},
                                                        {"sv", Val::get_int(unit, "save")},
                                                        {"w", Val::get_int(unit, "wounds")},
                                                        {"ld", Val::get_int(unit, "leadership")}}),
                                UiKit::SMALL, UiKit::TEXT, true));
        for (const char* profile : {"ranged", "melee"}) {
            const Value& p = Val::get_map(unit, profile);
            // Zero dice means the unit lacks that attack. Only a missing ranged attack gets a line
            // saying so, while a missing melee attack is passed over silently.
            if (Val::get_int(p, "dice") == 0) {
                if (std::string_view(profile) == "ranged")
                    inner
                        ->add(UiKit::label(UiKit::t("UNIT_NO_RANGED"), UiKit::SMALL, UiKit::DIM,
                                           true))
                        ->setObjectName(QStringLiteral("no_ranged"));
                continue;
            }
            inner->add(UiKit::label(
                UiKit::t(QStringLiteral("UNIT_") + QString::fromLatin1(profile).toUpper(),
                         {{"dice", Val::get_int(p, "dice")},
                          {"hit", Val::get_int(p, "hit")},
                          {"s", Val::get_int(p, "strength")},
                          {"p", Val::get_int(p, "pierce")},
                          {"d", Val::get_int(p, "damage")}}),
                UiKit::SMALL, UiKit::TEXT, true));
        }
    }
    col->add(UiKit::button(
                 UiKit::t("MATCH_DONE"), [this] { Q_EMIT closed(); }, true))
        ->setObjectName(QStringLiteral("MATCH_DONE"));
}
