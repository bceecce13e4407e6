// The match screen's HUD, rebuilt whole by `refresh`, the single overlay slot, the match menu,
// taps and picks on the table, and move mode as the screen drives it.
#include <QScrollArea>
#include <QVBoxLayout>

#include "client/map/hex_map_view.h"
#include "client/match/army_card.h"
#include "client/match/army_recruit_sheet.h"
#include "client/match/army_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/coach.h"
#include "client/match/forces_bar.h"
#include "client/match/forces_screen.h"
#include "client/match/formation_screen.h"
#include "client/match/hex_card.h"
#include "client/match/hold_card.h"
#include "client/match/match_cards.h"
#include "client/match/match_layout.h"
#include "client/match/match_screen.h"
#include "client/match/match_selection.h"
#include "client/match/nav_rail.h"
#include "client/match/order_card.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/match/table_marks.h"
#include "client/match/turn_bar.h"
#include "client/match/turn_checklist.h"
#include "client/match/turn_state.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "net/match_session.h"
#include "platform/ui_clock.h"
#include "rules/military/armies.h"

// Redraws the table and the HUD from the seat's view, the order draft and the selection. Handlers
// for taps, picks and orders change the selection or the draft first and then come here, so the
// widgets hold no state that must be kept in step. Parts are filled before `MatchLayout::place`
// measures them, and a second placing follows at the end of the frame. Sheets take turns in one
// overlay slot; `close_overlay` empties it and refreshes, because a sheet may have edited the
// draft. Before `_open` has built the HUD this returns without effect.
void MatchScreen::refresh() {
    if (!opened_ || !hud_.plate) return;
    const Value& view = turn_->view();
    const CellIndex& index = turn_->index();
    OrderDraft& draft = turn_->draft();

    table_->show_match(view, TableMarks::paths(view, index, content_, draft, *selection_),
                       TableMarks::reach(view, index, content_, *selection_));
    // -1 is the value used throughout for no cell.
    table_->select(selection_->is_empty() ? -1 : selection_->cell());

    UiKit::clear(hud_.top);
    MatchLayout::fit_top(*this);
    // Shown at once, so the placement below measures them (a layout shows new children only
    // once the event loop runs).
    QWidget* status = MatchCards::status_bar(view, me_, content_);
    hud_.top->layout()->addWidget(status);
    status->show();

    _fill_turn_bar();
    if (hud_.bar) hud_.bar->show();
    _fill_rail();
    if (ForcesBar* forces = hud_.forces) {
        const bool shown = !selection_->moving() && !strip_open();
        forces->setVisible(shown);
        // The contents are built only when the bar is visible; a selection that is not an army
        // passes -1 as the army id.
        if (shown)
            forces->show_forces(view, content_, draft,
                                selection_->is_army() ? selection_->id() : -1);
    }
    _fill_card();
    // A rebuild during the round animation keeps the HUD out of its way.
    if (animating()) _set_anim_hud(true);
    MatchLayout::place(*this);
    _place_later();
}

// Builds a new bar in one of two forms: the checklist with its commit button, or, in move mode,
// the order preview with march, cancel and confirm. If the moving army is no longer in the view,
// the bar gets neither.
void MatchScreen::_fill_turn_bar() {
    UiKit::clear(hud_.plate);
    MatchLayout::dock_bottom(*this);
    auto* bar = new TurnBar(wide_);
    hud_.bar = bar;
    hud_.plate->layout()->addWidget(bar);
    if (save_failed_) {
        // Not a cover: at a commit it would vanish under the hand-off cover or the report.
        KitPanel* alert = UiKit::card(UiKit::BAD, UiKit::PLATE);
        alert->setObjectName(QStringLiteral("save_failed"));
        alert->layout()->addWidget(OrderCard::wrapped(UiKit::label(
            UiKit::t(QStringLiteral("MATCH_SAVE_FAILED")), UiKit::SMALL, UiKit::BAD, true)));
        bar->words()->add(alert);
    }
    if (session_->is_tutorial())
        bar->add_tip(Coach::tip(turn_->view(), *turn_->draft().data(), turn_->events(),
                                selection_->is_army(), content_));
    if (!selection_->moving()) {
        bar->show_checklist(TurnChecklist::waiting(turn_->view(), turn_->draft(), content_), me_);
        connect(bar, &TurnBar::next_requested, this, &MatchScreen::next_item);
        connect(bar, &TurnBar::commit_requested, this, &MatchScreen::commit);
        return;
    }
    const Value* army = _selected_army();
    if (!army) return;
    Value order = selection_->pending();
    const bool picked = !order.empty();
    // Before a target is tapped there is no order to preview, so a placeholder with an empty path
    // stands in. Its type is the kind of move that was begun, such as "raid", or "none" for a
    // plain one.
    if (!picked) {
        const std::string type = selection_->move_type().empty() ? "none" : selection_->move_type();
        order = {{"type", type},
                 {"path", Value::array()},
                 {"stance", "assault"},
                 {"march", selection_->march()}};
    }
    KitPanel* preview =
        OrderCard::build(turn_->view(), turn_->index(), content_, *army, order, note_);
    const bool can_march = turn_->draft().marches_left(turn_->player()) > 0;
    // `picked` lets the bar tell a real pending order from the placeholder, which looks the same
    // in shape; `confirm_move` still checks the pending order itself.
    bar->show_move(*army, order, preview, picked, can_march);
    connect(bar, &TurnBar::march_toggled, this, &MatchScreen::toggle_march);
    connect(bar, &TurnBar::move_cancelled, this, &MatchScreen::cancel_move);
    connect(bar, &TurnBar::move_confirmed, this, &MatchScreen::confirm_move);
}

void MatchScreen::_fill_rail() {
    UiKit::clear(hud_.rail_plate);
    // A QPointer turns null only once its widget is destroyed, so it is reset by hand for the case
    // where no new rail follows.
    hud_.rail = nullptr;
    const bool shown = !selection_->moving() && !strip_open();
    hud_.rail_plate->setVisible(shown);
    if (!shown) return;
    auto* rail = new NavRail;
    hud_.rail = rail;
    hud_.rail_plate->layout()->addWidget(rail);
    rail->show_badges(
        turn_->view(), turn_->events(),
        TurnChecklist::command_waiting(turn_->view(), *turn_->draft().data(), content_));
    connect(rail, &NavRail::section_requested, this, &MatchScreen::show_command);
    connect(rail, &NavRail::dispatch_requested, this, &MatchScreen::show_dispatch);
    connect(rail, &NavRail::menu_requested, this, &MatchScreen::show_menu);
    rail->show();
}

// Replaces the selection's card. Move mode has no card, since the turn bar then carries the order
// preview, and a selected army or stronghold that has left the view gives none either; in both
// cases the plate is hidden.
void MatchScreen::_fill_card() {
    // `takeWidget` hands ownership back to the caller, so the old card has to be deleted here.
    if (QWidget* old = hud_.card_scroll->takeWidget()) {
        old->hide();
        // Deferred, because this can run inside a signal of that very card: its stance button
        // leads through `toggle_stance` and `refresh` to this line.
        old->deleteLater();
    }
    hud_.card = nullptr;
    QWidget* card = nullptr;
    if (!selection_->moving()) {
        const Value& view = turn_->view();
        OrderDraft& draft = turn_->draft();
        switch (selection_->kind()) {
            case MatchSelection::Kind::HEX: {
                auto* hex = new HexCard;
                hex->show_hex(view, turn_->index(), content_, selection_->cell());
                card = hex;
                break;
            }
            case MatchSelection::Kind::HOLD:
                if (const Value* hold = _selected_hold()) {
                    auto* c = new HoldCard;
                    c->show_hold(view, content_, *hold, draft.work_of(*hold),
                                 draft.raise_lord_of(*hold));
                    connect(c, &HoldCard::manage_requested, this, &MatchScreen::show_settlement);
                    card = c;
                }
                break;
            case MatchSelection::Kind::ARMY:
                if (const Value* army = _selected_army()) {
                    auto* c = new ArmyCard;
                    // The order passed is the one to show, which may be a pending route, while
                    // `has_order` asks only about the draft.
                    c->show_army(view, content_, *army, order_of(*army),
                                 draft.has_order(Val::get_int(*army, "id", -1)), wide_,
                                 draft.recruit_of(*army), draft.unspent_skill_points(*army),
                                 draft.verdict());
                    connect(c, &ArmyCard::move_requested, this, &MatchScreen::start_move);
                    connect(c, &ArmyCard::recruit_requested, this, &MatchScreen::show_army_recruit);
                    connect(c, &ArmyCard::hold_requested, this, &MatchScreen::order_hold);
                    connect(c, &ArmyCard::stance_requested, this, &MatchScreen::toggle_stance);
                    connect(c, &ArmyCard::more_requested, this, &MatchScreen::show_army_more);
                    connect(c, &ArmyCard::undo_requested, this, &MatchScreen::clear_order);
                    connect(c, &ArmyCard::verdict_requested, this, &MatchScreen::toggle_verdict);
                    card = c;
                }
                break;
            case MatchSelection::Kind::NONE:
                break;
        }
    }
    hud_.card_plate->setVisible(card != nullptr);
    if (card) {
        hud_.card = card;
        // The scroll area now owns the card; `takeWidget` above undoes this at the next refresh.
        hud_.card_scroll->setWidget(card);
        // The scroll area paints its widget's background; the plate's own fill shows instead.
        card->setAutoFillBackground(false);
        MatchLayout::size_card(*this);
    }
}

void MatchScreen::_place_later() {
    // Layouts settle their sizes once the event loop runs; place once more then.
    if (place_asked_) return;
    // Several refreshes within one frame share one late placing: three calls place three times at
    // once and once more at the end.
    place_asked_ = true;
    QPointer<MatchScreen> self(this);
    UiClock::shared().end_of_frame([self] {
        if (!self) return;
        // Reset before placing, so that a refresh from here on can ask for another late placing.
        self->place_asked_ = false;
        MatchLayout::place(*self);
    });
}

// Gives the slot to a new occupant, or empties it on null, without refreshing the HUD. The
// occupant must be a fresh widget: the one in the slot is scheduled for deletion even if the same
// pointer is passed again.
void MatchScreen::set_overlay(QWidget* occupant) {
    if (overlay_) {
        // Deletion comes later, so the old occupant is hidden now to keep it from showing along
        // with the new one.
        overlay_->hide();
        // Occupants often ask for their own replacement, as when a menu button opens the settings;
        // deleting at once would destroy the sender while its signal is still running.
        overlay_->deleteLater();
    }
    overlay_ = occupant;
    if (!occupant) return;
    occupant->setParent(table_);
    occupant->setGeometry(table_->rect());
    // Changing the parent hides a widget in Qt, so it must be shown after `setParent`.
    occupant->show();
    // The HUD shares the table as its layer, so the occupant is raised above it.
    occupant->raise();
}

void MatchScreen::close_overlay() {
    set_overlay(nullptr);
    refresh();
}

void MatchScreen::show_forces(const QString& tab) {
    auto* roster = new ForcesScreen;
    roster->open(turn_->view(), &turn_->draft(), content_, padding(), tab);
    // The pick handlers empty the overlay slot themselves, so a pick needs no separate close.
    connect(roster, &ForcesScreen::army_picked, this, &MatchScreen::pick_army);
    connect(roster, &ForcesScreen::hold_picked, this, &MatchScreen::pick_hold);
    connect(roster, &ForcesScreen::closed, this, &MatchScreen::close_overlay);
    set_overlay(roster);
}

void MatchScreen::show_settlement() {
    const Value* hold = _selected_hold();
    if (!hold) return;
    auto* sheet = new SettlementScreen;
    // The sheet gets the stronghold's id along with the view, not the pointer found above.
    sheet->open(turn_->view(), &turn_->draft(), content_, padding(), Val::get_int(*hold, "id", -1));
    connect(sheet, &SettlementScreen::closed, this, &MatchScreen::close_overlay);
    set_overlay(sheet);
}

void MatchScreen::show_army_recruit() {
    if (!_selected_army()) return;
    auto* sheet = new ArmyRecruitSheet;
    sheet->open(turn_->view(), &turn_->draft(), content_, padding(), selection_->id());
    connect(sheet, &ArmyRecruitSheet::closed, this, &MatchScreen::close_overlay);
    set_overlay(sheet);
}

// Opened from the army sheet, whose place in the slot it takes; closing it leads to the table, not
// back to that sheet.
void MatchScreen::show_character_skills() {
    if (!_selected_army()) return;
    auto* sheet = new CharacterSkillsSheet;
    sheet->open(turn_->view(), &turn_->draft(), content_, padding(), selection_->id());
    connect(sheet, &CharacterSkillsSheet::closed, this, &MatchScreen::close_overlay);
    set_overlay(sheet);
}

void MatchScreen::show_formation() {
    const Value* army = _selected_army();
    if (!army) return;
    auto* sheet = new FormationScreen;
    sheet->open(*army, turn_->draft().data(), content_, padding());
    // The formation edits the draft map itself, past `OrderDraft`, so it saves for itself.
    connect(sheet, &FormationScreen::changed, this, &MatchScreen::_save_draft);
    connect(sheet, &FormationScreen::closed, this, &MatchScreen::close_overlay);
    set_overlay(sheet);
}

void MatchScreen::show_army_more() {
    const Value* found = _selected_army();
    if (!found) return;
    // The handlers below run long after this call, when the pointer into the view may no longer
    // hold, so they capture a copy.
    const Value army = *found;
    OrderDraft& draft = turn_->draft();
    // Breaks are paid first, so their Command is not left for stratagems.
    const int64_t left = Val::get_int(turn_->player(), "command") - draft.command_spent() -
                         draft.break_cost(turn_->view());
    auto* sheet = new ArmySheet;
    sheet->open(turn_->view(), turn_->index(), content_, army, order_of(army), left, padding(),
                draft.unspent_skill_points(army));
    // Makes the change before closing, so that the refresh in `close_overlay` already draws the
    // new order. The handlers capture it by value because this local is gone when they run.
    auto done = [this](const std::function<void()>& change) {
        change();
        close_overlay();
    };
    connect(sheet, &ArmySheet::overwatch_requested, this,
            [this, army, done] { done([this, army] { turn_->draft().order_overwatch(army); }); });
    connect(sheet, &ArmySheet::bombard_picked, this, [this, army, done](int64_t cell) {
        done([this, army, cell] { turn_->draft().order_bombard(army, cell); });
    });
    connect(sheet, &ArmySheet::found_requested, this,
            [this, army, done] { done([this, army] { turn_->draft().order_found(army); }); });
    // Scouting and raiding need a target, so they lead into move mode instead of writing an order.
    // The second refresh is needed because the one in `close_overlay` ran before move mode began.
    auto begin = [this](const char* kind) {
        close_overlay();
        selection_->begin_move(false, kind);
        refresh();
    };
    connect(sheet, &ArmySheet::scout_requested, this, [begin] { begin("scout"); });
    connect(sheet, &ArmySheet::raid_requested, this, [begin] { begin("raid"); });
    connect(sheet, &ArmySheet::skills_requested, this, &MatchScreen::show_character_skills);
    connect(sheet, &ArmySheet::stratagem_picked, this, [this, army](const std::string& id) {
        turn_->draft().set_stratagem(army, id);
        // Opens the sheet anew instead of closing it, so the Command left and the order are worked
        // out again with the new stratagem.
        show_army_more();
    });
    connect(sheet, &ArmySheet::formation_requested, this, &MatchScreen::show_formation);
    connect(sheet, &ArmySheet::closed, this, &MatchScreen::close_overlay);
    set_overlay(sheet);
}

// Closing the help leads to the table even though it was opened from the menu; the settings, by
// contrast, return to the menu.
void MatchScreen::show_help() {
    QPointer<MatchScreen> self(this);
    set_overlay(MatchCards::help_sheet(padding(), [self] {
        if (self) self->set_overlay(nullptr);
    }));
}

// Fills the overlay slot with a column of buttons made from one table of entries. Each action
// guards against a screen that is already gone. Entries that open another sheet need not close the
// menu, since `set_overlay` replaces it.
void MatchScreen::show_menu() {
    KitPanel* menu = UiKit::panel(false, false, true);
    menu->setObjectName(QStringLiteral("match_menu"));
    KitBox* col = UiKit::sheet(menu, padding());
    col->box()->addStretch(1);
    col->add(UiKit::title(UiKit::t(QStringLiteral("MATCH_MENU")), UiKit::HEADING));
    QPointer<MatchScreen> self(this);
    struct Entry {
        const char* key;
        std::function<void()> action;
        bool active;
    };
    const Entry entries[] = {
        {"NAV_HOME",
         [self] {
             if (!self) return;
             // Cleared before `close_overlay`, whose refresh then draws the table without a card
             // before the camera turns home.
             self->selection_->clear();
             self->close_overlay();
             self->focus_home();
         },
         false},
        {"MENU_CHAT",
         [self] {
             // Without a chat client `show_chat` returns at once and the menu stays up.
             if (self) self->show_chat();
         },
         false},
        {"MENU_SETTINGS",
         [self] {
             if (self) self->show_settings();
         },
         false},
        {"HELP_TITLE",
         [self] {
             if (self) self->show_help();
         },
         false},
        {"END_HOME",
         [self] {
             if (self) Q_EMIT self->home_requested();
         },
         false},
        {"BACK",
         [self] {
             if (self) self->close_overlay();
         },
         true},
    };
    for (const Entry& e : entries) {
        KitButton* b = UiKit::button(UiKit::t(QString::fromLatin1(e.key)), e.action, e.active);
        // The key gives a stable object name that does not depend on the language: NAV_HOME
        // becomes menu_nav_home.
        b->setObjectName(QStringLiteral("menu_") + QString::fromLatin1(e.key).toLower());
        col->add(b);
    }
    set_overlay(menu);
}

Value MatchScreen::order_of(const Value& army) {
    return selection_->order_shown(army, turn_->draft().order_of(army));
}

// The result points into the current view, so it must not be kept past a change of that view. It
// is null when something else is selected or the stronghold is no longer listed.
const Value* MatchScreen::_selected_hold() {
    if (selection_->kind() != MatchSelection::Kind::HOLD) return nullptr;
    for (const Value& hold : Val::get_list(turn_->view(), "strongholds"))
        if (Val::get_int(hold, "id", -1) == selection_->id()) return &hold;
    return nullptr;
}

// Looked up anew on every call, because the selection stores only an id. Callers must expect null
// for an army that has left the view, and copy the value if they need it later.
const Value* MatchScreen::_selected_army() {
    if (!selection_->is_army()) return nullptr;
    return Armies::by_id(turn_->view(), selection_->id());
}

// The change has to be finished when this refresh reads the selection and the draft.
void MatchScreen::_apply(const std::function<void()>& change) {
    change();
    refresh();
}

void MatchScreen::_announce_pick() {
    const Value* army = _selected_army();
    // `lord_says` stands last because asking it also plays the line: it must not run for a foreign
    // army or a garrison. If it reports false, the plain select sound follows.
    if (army && Val::get_int(*army, "owner", -1) == me_ && !Val::get_bool(*army, "garrison") &&
        MatchCards::lord_says(content_, *army, QStringLiteral("select")))
        return;
    Sfx::play(QStringLiteral("select"));
}

// In move mode a tap chooses the target of the moving army; otherwise it changes the selection.
// Both ways end in a refresh.
void MatchScreen::tap_cell(int64_t cell) {
    if (selection_->moving()) {
        const Value* mover = _selected_army();
        // Off the table or on the army's own cell there is no route to find, so a pending order
        // chosen earlier stays untouched.
        if (!mover || cell < 0 || cell == Val::get_int(*mover, "cell", -1)) return;
        Value order = OrderDraft::route(turn_->view(), turn_->index(), content_, *mover, cell,
                                        selection_->march(), selection_->move_type());
        if (order.empty()) {
            // The earlier pending order is kept as well; only the note tells that this target has
            // no path.
            note_ = UiKit::t(QStringLiteral("ARMY_NO_PATH"));
        } else {
            note_.clear();
            // The order is only pending here; it reaches the draft in `confirm_move`.
            selection_->set_pending(std::move(order));
        }
        refresh();
        return;
    }
    // The sound depends on what `tap` reports, but the refresh does not, as a tap may also change
    // the selection without a pick to announce.
    if (selection_->tap(turn_->view(), cell)) _announce_pick();
    refresh();
}

void MatchScreen::pick_army(int64_t id) {
    const Value* army = Armies::by_id(turn_->view(), id);
    // An unknown id leaves the open sheet and the selection as they are.
    if (!army) return;
    const int64_t cell = Val::get_int(*army, "cell", -1);
    // `close_overlay` would refresh with the old selection; the refresh at the end covers both
    // changes at once.
    set_overlay(nullptr);
    selection_->pick(MatchSelection::Kind::ARMY, id, cell);
    MatchLayout::look_at(*this, table_->cell_position(cell), PICK_CLOSENESS);
    _announce_pick();
    refresh();
}

// Works as `pick_army` does, with the plain select sound, since strongholds have no lord's line
// here. An id missing from the view does nothing.
void MatchScreen::pick_hold(int64_t id) {
    for (const Value& hold : Val::get_list(turn_->view(), "strongholds")) {
        if (Val::get_int(hold, "id", -1) != id) continue;
        const int64_t cell = Val::get_int(hold, "cell", -1);
        set_overlay(nullptr);
        selection_->pick(MatchSelection::Kind::HOLD, id, cell);
        MatchLayout::look_at(*this, table_->cell_position(cell), PICK_CLOSENESS);
        Sfx::play(QStringLiteral("select"));
        refresh();
        return;
    }
}

void MatchScreen::next_item() {
    const Value items = TurnChecklist::waiting(turn_->view(), turn_->draft(), content_);
    // Also keeps the remainder below from dividing by zero.
    if (items.empty()) return;
    // The counter keeps growing and wraps over the current list: with 3 items and a counter of 4,
    // item 1 comes up, then item 2. The list is worked out anew each time, so its length may
    // differ between two presses.
    const int64_t at = next_at_ % Val::size(items);
    ++next_at_;
    const Value& item = items[static_cast<size_t>(at)];
    if (Val::get_text(item, "kind") == "command") {
        // Any command item other than research opens the doctrine section.
        show_command(Val::get_text(item, "what") == "research" ? QStringLiteral("research")
                                                               : QStringLiteral("doctrine"));
        return;
    }
    const int64_t cell = Val::get_int(item, "cell", -1);
    selection_->pick(MatchSelection::Kind::ARMY, Val::get_int(item, "id"), cell);
    MatchLayout::look_at(*this, table_->cell_position(cell), PICK_CLOSENESS);
    refresh();
}

void MatchScreen::start_move() {
    const Value* army = _selected_army();
    // Orders can be given only to the seat's own field armies; a foreign army can be selected, but
    // not moved.
    if (!army || Val::get_int(*army, "owner", -1) != me_ || Val::get_bool(*army, "garrison"))
        return;
    const Value shown = order_of(*army);
    // The march setting carries over only from an order that has a route. An order flagged as a
    // march with an empty path starts the new move without it.
    const bool march = Val::get_bool(shown, "march") && !Val::get_list(shown, "path").empty();
    _apply([this, march] { selection_->begin_move(march); });
}

void MatchScreen::cancel_move() {
    // Checked before the sound, so a stray call outside move mode stays silent.
    if (!selection_->moving()) return;
    Sfx::play(QStringLiteral("ui_cancel"));
    _apply([this] { selection_->end_move(); });
}

void MatchScreen::confirm_move() {
    const Value* army = _selected_army();
    if (!selection_->moving() || !army || selection_->pending().empty()) return;
    // Copied before the selection is cleared, which may drop the pending order this refers to.
    const Value pending = selection_->pending();
    const Value mover = *army;
    Sfx::play(QStringLiteral("march"));
    MatchCards::lord_says(content_, mover,
                          Val::get_text(pending, "type") == "assault" ? QStringLiteral("attack")
                                                                      : QStringLiteral("move"));
    // Written to the draft before the selection is cleared, so the refresh draws the confirmed
    // route from the draft.
    turn_->draft().set_order(mover, pending);
    selection_->clear();
    refresh();
}

void MatchScreen::toggle_march() {
    if (!selection_->moving()) return;
    _apply([this] { selection_->toggle_march(); });
}

void MatchScreen::order_hold() {
    if (const Value* army = _selected_army()) {
        // A copy, so the order does not rest on a pointer into the view while the draft reports
        // its change.
        const Value a = *army;
        _apply([this, a] { turn_->draft().order_hold(a); });
    }
}

void MatchScreen::toggle_stance() {
    if (const Value* army = _selected_army()) {
        const Value a = *army;
        _apply([this, a] { turn_->draft().toggle_stance(a); });
    }
}

void MatchScreen::clear_order() {
    if (selection_->is_army()) {
        // The id is enough to drop an order, so this needs no lookup and works even if the army is
        // no longer in the view.
        const int64_t id = selection_->id();
        _apply([this, id] { turn_->draft().clear_order(id); });
    }
}

void MatchScreen::toggle_verdict() {
    if (selection_->is_army()) {
        // Taken by id like `clear_order`; the refresh then passes the new verdict to the army
        // card.
        const int64_t id = selection_->id();
        _apply([this, id] { turn_->draft().toggle_verdict(id); });
    }
}
