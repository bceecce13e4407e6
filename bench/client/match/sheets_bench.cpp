// The settlement and army sheets on an eight-seat match late in play: every sheet opened, laid
// out and drawn; a rebuild after a press; the army card and the forces bar filled and laid out.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

#include "bench/bench_data.h"
#include "bench/late_match.h"
#include "client/app/screen_shape.h"
#include "client/match/army_card.h"
#include "client/match/army_recruit_sheet.h"
#include "client/match/army_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/forces_bar.h"
#include "client/match/forces_screen.h"
#include "client/match/formation_screen.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_button.h"
#include "rules/map/map_index.h"
#include "rules/military/armies.h"
#include "rules/rules.h"

namespace {

// Times the match's sheets, the army card and the forces bar against one late match, which late()
// plays once on first use and then shares. Benchmarks that edit or show a draft work on their own
// copy of the shared one, so no run changes the data of the next. The opening benchmarks go
// through open_and_draw, which refills one sheet again and again; the two rebuild benchmarks open
// a sheet once and then click its real buttons. Frames are forced by draw, since no event loop
// runs between iterations.
const Value& content() {
    return BenchData::shipped_content();
}

// The inputs shared by the benchmarks. An id of -1 means the seat has no such army or stronghold,
// and a benchmark must test for it before the id is used.
struct Late {
    Value view;
    Value draft;
    int64_t army = -1;  // the seat's field army with the most squads, a lord leading it
    int64_t hold = -1;  // the seat's capital, else its first stronghold
};

// Fourteen rounds of eight bots on the largest map; the view and a bot's draft of the first
// seat still alive.
const Late& late() {
    // The static keeps the fourteen rounds from being replayed each time a benchmark function is
    // entered.
    static const Late out = [] {
        const int64_t master = 23;
        const Value match = LateMatch::play(content(), master, 14).state;
        const int64_t seat = LateMatch::first_alive(match);
        Late l;
        l.view = Rules::view_for(match, seat, content());
        // Fourteen rounds are done, so the draft is the bot's for round 15, drawn with the same
        // master seed as the match.
        l.draft = LateMatch::bot_draft(l.view, content(), master, 15, seat);
        // Starts below zero so that even an army without squads, which scores 0, can be chosen.
        int64_t most = -1;
        for (const Value& a : Val::get_list(l.view, "armies")) {
            if (Val::get_int(a, "owner", -1) != seat || Val::get_bool(a, "garrison")) continue;
            // The 100 puts a lord ahead of size: a led army of 2 squads scores 102 and beats a
            // leaderless one of 9. Equal scores keep the earlier army.
            const int64_t squads =
                Val::size(Val::get_list(a, "squads")) + (Armies::lord_of(a, content()) ? 100 : 0);
            if (squads > most) {
                most = squads;
                l.army = Val::get_int(a, "id");
            }
        }
        for (const Value& h : Val::get_list(l.view, "strongholds")) {
            if (Val::get_int(h, "owner", -1) != seat) continue;
            // The first owned stronghold is taken as a fallback, and the capital replaces it
            // wherever it comes in the list; later holds that are not the capital leave the choice
            // alone.
            if (l.hold < 0 || Val::get_int(h, "capital_of", -1) == seat)
                l.hold = Val::get_int(h, "id");
        }
        return l;
    }();
    return out;
}

const Value& army() {
    // Dereferences the lookup, so call it only once late().army is known not to be -1. The copy is
    // made once and handed out by reference.
    static const Value a = *Armies::by_id(late().view, late().army);
    return a;
}

// Lays the widget out and draws one frame, as the next paint would.
void draw(QWidget& w) {
    // A null receiver delivers the pending layout requests of all widgets, including children that
    // were just rebuilt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (w.layout()) w.layout()->activate();
    // Grabbing renders the widget into an image at once, without waiting for a paint event.
    QImage frame = w.grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
    // Old children released with deleteLater would otherwise stay alive and slow later iterations.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the sheet through the given callable and draws it, once per iteration. The sheet is built
// a single time outside the loop, so its construction is not measured, only the refill and the
// frame. Whatever the callable captures must outlive this call, as the sheet does not outlive it.
template <typename Sheet, typename Open>
void open_and_draw(benchmark::State& state, QSize size, Open open) {
    // Both ids are tested whichever sheet is measured, so the callables can use either one, and
    // army() too, without a check of their own.
    if (late().army < 0 || late().hold < 0) {
        state.SkipWithError("the late seat has no army or no stronghold");
        return;
    }
    // The shape is set before the sheet is built, so that its constructor already finds the right
    // one.
    ScreenShape::fit_size(size);
    Sheet sheet;
    sheet.resize(size);
    sheet.show();
    for (auto _ : state) {
        open(sheet);
        draw(sheet);
    }
}

void BM_SettlementOpen(benchmark::State& state) {
    // A deep copy of the shared draft: edits made through OrderDraft stay in this benchmark.
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    open_and_draw<SettlementScreen>(state, {720, 1280}, [&](SettlementScreen& s) {
        s.open(late().view, &draft, content(), {0, 0}, late().hold);
    });
}
BENCHMARK(BM_SettlementOpen)->Unit(benchmark::kMillisecond);

// The wide sheet with its building picker beside the plots.
void BM_SettlementOpenWideWithPicker(benchmark::State& state) {
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    open_and_draw<SettlementScreen>(state, {1280, 720}, [&](SettlementScreen& s) {
        s.open(late().view, &draft, content(), {0, 0}, late().hold);
        // Plots count from 0, so the count less one opens the last: with 6 plots, plot 5. The
        // lambda finds the stronghold by id, and its null value keeps the dereference valid if
        // none matches.
        s.open_plot(SettlementScreen::plot_count(
                        *[] {
                            for (const Value& h : Val::get_list(late().view, "strongholds"))
                                if (Val::get_int(h, "id") == late().hold) return &h;
                            return &Val::null_value();
                        }(),
                        content()) -
                    1);
    });
}
BENCHMARK(BM_SettlementOpenWideWithPicker)->Unit(benchmark::kMillisecond);

void BM_SettlementLordsOpen(benchmark::State& state) {
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    open_and_draw<SettlementScreen>(state, {720, 1280}, [&](SettlementScreen& s) {
        s.open(late().view, &draft, content(), {0, 0}, late().hold);
        // Chosen again after each open, so the time covers the opening and the switch of tab.
        s.show_tab(QStringLiteral("lords"));
    });
}
BENCHMARK(BM_SettlementLordsOpen)->Unit(benchmark::kMillisecond);

void BM_RecruitOpen(benchmark::State& state) {
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    open_and_draw<ArmyRecruitSheet>(state, {720, 1280}, [&](ArmyRecruitSheet& s) {
        s.open(late().view, &draft, content(), {0, 0}, late().army);
    });
}
BENCHMARK(BM_RecruitOpen)->Unit(benchmark::kMillisecond);

void BM_SkillsOpen(benchmark::State& state) {
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    open_and_draw<CharacterSkillsSheet>(state, {720, 1280}, [&](CharacterSkillsSheet& s) {
        s.open(late().view, &draft, content(), {0, 0}, late().army);
    });
}
BENCHMARK(BM_SkillsOpen)->Unit(benchmark::kMillisecond);

void BM_ArmySheetOpen(benchmark::State& state) {
    // Held here for the whole run, because the sheet is handed a plain reference to the index.
    const std::shared_ptr<const CellIndex> index =
        MapIndex::of(Val::get_map(late().view, "map"), content());
    open_and_draw<ArmySheet>(state, {720, 1280}, [&](ArmySheet& s) {
        s.open(late().view, *index, content(), army(), Val::get_map(army(), "order"), 4, {0, 0}, 1);
    });
}
BENCHMARK(BM_ArmySheetOpen)->Unit(benchmark::kMillisecond);

void BM_FormationOpen(benchmark::State& state) {
    auto draft_data = std::make_shared<Value>(late().draft);
    // Takes the shared draft value itself, with no OrderDraft around it.
    open_and_draw<FormationScreen>(state, {720, 1280}, [&](FormationScreen& s) {
        s.open(army(), draft_data, content(), {0, 0});
    });
}
BENCHMARK(BM_FormationOpen)->Unit(benchmark::kMillisecond);

void BM_ForcesOpen(benchmark::State& state) {
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    open_and_draw<ForcesScreen>(state, {720, 1280}, [&](ForcesScreen& s) {
        s.open(late().view, &draft, content(), {0, 0}, QStringLiteral("armies"));
    });
}
BENCHMARK(BM_ForcesOpen)->Unit(benchmark::kMillisecond);

// The settlement's tabs pressed in turn: the edit of what is shown, the rebuild, the frame.
void BM_SettlementRebuildAfterPress(benchmark::State& state) {
    if (late().hold < 0) {
        state.SkipWithError("the late seat has no stronghold");
        return;
    }
    auto draft_data = std::make_shared<Value>(late().draft);
    OrderDraft draft(draft_data, content());
    ScreenShape::fit_size({720, 1280});
    SettlementScreen sheet;
    sheet.resize(720, 1280);
    sheet.show();
    // Opened once, before the loop, so the time covers the press and what follows from it.
    sheet.open(late().view, &draft, content(), {0, 0}, late().hold);
    bool lords = false;
    for (auto _ : state) {
        // Flips before the lookup, so the first press goes to the lords tab and each later one to
        // the tab not showing.
        lords = !lords;
        // Looked up by name each time, since a rebuild may have deleted the button found before.
        KitButton* tab = sheet.findChild<KitButton*>(lords ? QStringLiteral("SET_TAB_LORDS")
                                                           : QStringLiteral("SET_TAB_BUILDINGS"));
        if (!tab) {
            state.SkipWithError("no tab button");
            // SkipWithError does not leave the loop by itself; without the break the null button
            // would be clicked.
            break;
        }
        tab->click();
        draw(sheet);
    }
}
BENCHMARK(BM_SettlementRebuildAfterPress)->Unit(benchmark::kMillisecond);

// A unit queued and taken back on the recruitment sheet: a draft edit and a rebuild each.
void BM_RecruitRebuildAfterPress(benchmark::State& state) {
    if (late().army < 0) {
        state.SkipWithError("the late seat has no army");
        return;
    }
    // The bot's own recruitment is dropped from this copy before OrderDraft wraps it, so the first
    // press starts from an empty queue.
    auto draft_data = std::make_shared<Value>(late().draft);
    (*draft_data).erase("recruit");
    OrderDraft draft(draft_data, content());
    ScreenShape::fit_size({720, 1280});
    ArmyRecruitSheet sheet;
    sheet.resize(720, 1280);
    sheet.show();
    sheet.open(late().view, &draft, content(), {0, 0}, late().army);
    // Tracks which half of the pair comes next: iterations 1, 3, 5 queue a unit, and 2, 4, 6 take
    // it back, so the queue never grows.
    bool queued = false;
    for (auto _ : state) {
        KitButton* b = nullptr;
        if (!queued) {
            // Takes the first enabled unit button, as some units may be out of reach for this
            // army.
            for (KitButton* u : sheet.findChildren<KitButton*>())
                if (!b && u->isEnabled() && u->objectName().startsWith(QStringLiteral("unit/")))
                    b = u;
        } else {
            // The queue was empty before the last press, so the unit just added sits in slot 0.
            b = sheet.findChild<KitButton*>(QStringLiteral("slot/0"));
        }
        if (!b || !b->isEnabled()) {
            state.SkipWithError("nothing to press on the recruitment sheet");
            break;
        }
        b->click();
        queued = !queued;
        draw(sheet);
    }
}
BENCHMARK(BM_RecruitRebuildAfterPress)->Unit(benchmark::kMillisecond);

void BM_ShowArmy(benchmark::State& state) {
    if (late().army < 0) {
        state.SkipWithError("the late seat has no army");
        return;
    }
    ScreenShape::fit_size({720, 1280});
    const OrderDraft draft(std::make_shared<Value>(late().draft), content());
    for (auto _ : state) {
        // Built inside the loop, so the card's construction and destruction are part of the time.
        ArmyCard card;
        card.show_army(late().view, content(), army(), draft.order_of(army()), true, false,
                       draft.recruit_of(army()), draft.unspent_skill_points(army()),
                       draft.verdict());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (card.layout()) card.layout()->activate();
        // Asking for the size hint makes the card work out its size; nothing is drawn here.
        benchmark::DoNotOptimize(card.sizeHint());
    }
}
BENCHMARK(BM_ShowArmy)->Unit(benchmark::kMillisecond);

void BM_ShowForces(benchmark::State& state) {
    ScreenShape::fit_size({1280, 720});
    const OrderDraft draft(std::make_shared<Value>(late().draft), content());
    // One bar is kept for the whole run, unlike the army card, so this measures refilling it.
    ForcesBar bar;
    bar.show();
    for (auto _ : state) {
        bar.show_forces(late().view, content(), draft, late().army);
        // Fitted after the fill, because the width has to be shared out among the new contents.
        bar.fit_width(1280);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (bar.layout()) bar.layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ShowForces)->Unit(benchmark::kMillisecond);

}  // namespace
