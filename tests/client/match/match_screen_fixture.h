// A match screen on a real LocalSession in memory, with a manual interface clock, and the
// helpers that find and press its buttons as a player would.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "client/app/screen_shape.h"
#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "client/match/dispatch.h"
#include "client/match/match_screen.h"
#include "client/match/match_selection.h"
#include "client/match/turn_bar.h"
#include "client/match/turn_state.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "net/local_session.h"
#include "tests/support/fake_ports.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_data.h"

namespace ScreenFixture {

// A session over a LocalSession that counts what the screen asks of it.
class CountingSession : public MatchSession {
  public:
    // Re-emits the four signals of the wrapped session, so the screen can connect to this object
    // alone. The ids are kept for the destructor.
    explicit CountingSession(std::shared_ptr<LocalSession> inner) : inner_(std::move(inner)) {
        ids_[0] = inner_->round_resolved.connect([this] { round_resolved.emit(); });
        ids_[1] = inner_->committed.connect([this](int64_t s) { committed.emit(s); });
        ids_[2] = inner_->failed.connect([this](const std::string& c) { failed.emit(c); });
        ids_[3] = inner_->waiting_changed.connect([this] { waiting_changed.emit(); });
    }
    // The handlers capture this, and the wrapped session can outlive the wrapper: the fixture
    // holds it too, and tests reopen a screen on it. Without disconnecting, its next signal would
    // call into a destroyed object.
    ~CountingSession() override {
        inner_->round_resolved.disconnect(ids_[0]);
        inner_->committed.disconnect(ids_[1]);
        inner_->failed.disconnect(ids_[2]);
        inner_->waiting_changed.disconnect(ids_[3]);
    }
    std::vector<int64_t> human_seats() const override { return inner_->human_seats(); }
    // Counts per seat before forwarding, so tests can prove that the screen reuses a view instead
    // of asking again.
    Value view(int64_t p) const override {
        ++views[p];
        return inner_->view(p);
    }
    Value events(int64_t p) const override { return inner_->events(p); }
    std::shared_ptr<Value> draft(int64_t p) override { return inner_->draft(p); }
    // Counts the request, whether or not the write behind it succeeds.
    void save_draft(int64_t p) override {
        ++saves;
        inner_->save_draft(p);
    }
    bool has_committed(int64_t p) const override { return inner_->has_committed(p); }
    bool commit(int64_t p) override { return inner_->commit(p); }
    bool is_tutorial() const override { return inner_->is_tutorial(); }
    // Answers true itself instead of asking the wrapped session.
    bool can_finish() const override { return true; }
    void finish_with_bots() override { inner_->finish_with_bots(); }
    bool is_finished() const override { return inner_->is_finished(); }

    LocalSession& inner() { return *inner_; }
    // Mutable because view() is const yet has to count.
    mutable std::map<int64_t, int> views;
    int saves = 0;

  private:
    std::shared_ptr<LocalSession> inner_;
    // Slots follow the constructor's order: resolved, committed, failed, waiting changed. The
    // destructor relies on the same order.
    Signal<>::Id ids_[4] = {};
};

inline const Value& content() {
    return TestData::shipped_content();
}

// A test calls make() and then open(). Between the two it may replace local with a session from an
// edited save, because the wrapper is only created in open().
struct Base : ::testing::Test {
    ManualUiClock clock;
    TestPorts::FakePorts fake;
    std::shared_ptr<LocalSession> local;
    std::shared_ptr<CountingSession> session;
    std::unique_ptr<MatchScreen> screen;

    static void SetUpTestSuite() { UiKit::load_default_translations(); }

    void TearDown() override {
        screen.reset();
        flush();
    }
    // Tests run no event loop of their own, so widgets released with deleteLater() would linger
    // and still be found by lookups.
    static void flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void make(const std::vector<int64_t>& humans,
              std::vector<std::string> factions = {"assize", "host", "kiln"}) {
        // The scripted draws give the same match id again: free it first.
        if (local) LocalSession::delete_match(fake.ports(), local->id());
        // Dropping the old wrapper makes the next open() wrap the new match.
        session.reset();
        std::string problem;
        local = LocalSession::create(fake.ports(), content(), factions, humans, "skirmish", 2,
                                     false, {}, &problem);
        ASSERT_TRUE(local) << problem;
    }
    // Keeps an existing wrapper, and with it the counts. The screen shape is set before the screen
    // is built.
    void open(QSize size = QSize(720, 1280)) {
        if (!session) session = std::make_shared<CountingSession>(local);
        ScreenShape::fit_size(size);
        screen = std::make_unique<MatchScreen>(session, content());
        screen->resize(size);
        screen->show();
        settle();
    }
    // Ends an interface frame first, so that work waiting for it is done, then deletes what that
    // work released.
    void settle() {
        clock.end_frame();
        flush();
    }

    QWidget* overlay() const { return screen->overlay(); }
    // Null both when there is no overlay and when the overlay is something else, such as the
    // hand-off cover.
    Dispatch* report() const { return qobject_cast<Dispatch*>(screen->overlay()); }

    // The visible kit button under `root` showing the text of `key`.
    static KitButton* button(QWidget* root, const QString& key, const Value& values = {}) {
        if (!root) return nullptr;
        const QString text = UiKit::t(key, values);
        for (KitButton* b : root->findChildren<KitButton*>())
            if (b->text() == text && b->isVisibleTo(root)) return b;
        return nullptr;
    }
    // Doesn't settle: a caller that depends on the result of the click calls settle() next.
    static bool press(QWidget* root, const QString& key, const Value& values = {}) {
        KitButton* b = button(root, key, values);
        if (!b) return false;
        b->click();
        return true;
    }
    // The cover numbers seats from 1, so seat 0 is looked up as 1.
    void go_on() {
        ASSERT_TRUE(press(overlay(), QStringLiteral("HANDOFF_GO"), {{"seat", screen->me() + 1}}));
        settle();
    }
    void to_map() {
        ASSERT_TRUE(report());
        ASSERT_TRUE(press(overlay(), QStringLiteral("DISPATCH_TO_MAP")));
        settle();
    }
    // Taps the cell's middle on the table, through the camera.
    void tap(int64_t cell) {
        // Goes through real mouse events and the camera's mapping, unlike a direct tap_cell()
        // call. Press and release share one point, so it is no drag.
        HexMapView* table = screen->table();
        const QPoint at = screen->camera()->screen_of(table->cell_position(cell)).toPoint();
        QTest::mousePress(table, Qt::LeftButton, {}, at);
        QTest::mouseRelease(table, Qt::LeftButton, {}, at);
        settle();
    }
    const Value& view() { return screen->turn().view(); }
    // The own field armies of the shown seat.
    std::vector<Value> own_armies() {
        // Collects copies, so the list stays usable while the test edits orders or the view is
        // replaced.
        std::vector<Value> out;
        for (const Value& a : Val::get_list(view(), "armies"))
            if (Val::get_int(a, "owner", -1) == screen->me() && !Val::get_bool(a, "garrison"))
                out.push_back(a);
        return out;
    }
};

}  // namespace ScreenFixture
