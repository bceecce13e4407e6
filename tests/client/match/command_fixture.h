// Local sessions from the command screen's fixture saves, the sheet opened on them as the match
// screen opens it, and presses that check what every edit must give.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/match/command_screen.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "net/local_session.h"
#include "rules/rules.h"
#include "tests/support/fake_ports.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_data.h"

namespace CommandFixture {

inline const Value& content() {
    return TestData::shipped_content();
}

// The fixture save "command/<name>.json", its state changed by `tweak` first.
inline Value save_of(const std::string& name, const std::function<void(Value&)>& tweak = {}) {
    // The fixture is read anew on each call, so a tweak changes this copy and leaves later loads
    // as they were. The tweak gets the "state" part alone, not the envelope around it.
    Value envelope = TestData::read_fixture("command/" + name + ".json");
    if (tweak) tweak(envelope["state"]);
    return envelope;
}

inline Value& player(Value& state, int64_t seat) {
    return state["players"][static_cast<size_t>(seat)];
}

inline void settle() {
    // Runs pending deleteLater deletions now. A plain processEvents call outside an event loop
    // leaves such objects alive, and findChild could still return a widget that has already been
    // replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override { UiKit::load_default_translations(); }
    // The shape is set through a static call and outlives the fixture, so a test that turned the
    // window sideways must hand the upright shape back to the next one.
    void TearDown() override {
        screen.reset();
        settle();
        ScreenShape::fit_size({720, 1280});
    }

    // Replaces the session, and with it the draft. A sheet that is already open was given the
    // earlier session's draft, so call open again after each load. Pass the same content override
    // to both.
    std::shared_ptr<LocalSession> load(const std::string& name,
                                       const std::function<void(Value&)>& tweak = {},
                                       const Value* content_override = nullptr) {
        const Value& c = content_override ? *content_override : content();
        session = LocalSession::from_save(fake.ports(), save_of(name, tweak), c);
        return session;
    }

    // The sheet on seat 0 of the session, saving on every change as the match screen does.
    CommandScreen& open(const char* section, QSize size = {720, 1280},
                        const Value* content_override = nullptr) {
        return open_on(session->view(0), section, size, content_override);
    }

    CommandScreen& open_on(const Value& view, const char* section, QSize size = {720, 1280},
                           const Value* content_override = nullptr) {
        // The old sheet and its pending deletions go before the shape changes, so that change
        // meets no leftover widgets.
        screen.reset();
        settle();
        ScreenShape::fit_size(size);
        screen = std::make_unique<CommandScreen>();
        screen->resize(size);
        sheet_content = content_override ? content_override : &content();
        // Connected before open, so a change sent while the sheet is being filled would be saved
        // too. The screen is also the context object, which ends the connection when the screen is
        // destroyed.
        QObject::connect(screen.get(), &CommandScreen::changed, screen.get(),
                         [this] { session->save_draft(0); });
        screen->open(view, session->draft(0), *sheet_content, {0, 0}, QString::fromLatin1(section));
        screen->show();
        QCoreApplication::processEvents();
        return *screen;
    }

    Value& draft() { return *session->draft(0); }

    KitButton* button(const QString& name) { return screen->findChild<KitButton*>(name); }
    // A button of one seat's card ("treaty_2", "whisper_3").
    KitButton* button(const QString& card, const QString& name) {
        auto* panel = screen->findChild<QWidget*>(card);
        return panel ? panel->findChild<KitButton*>(name) : nullptr;
    }

    QStringList texts() const {
        QStringList out;
        for (auto* label : screen->findChildren<KitLabel*>()) out << label->text();
        return out;
    }
    // Compares the whole text of a label, never a part of it, and counts hidden labels too.
    bool shows(const QString& text) const { return texts().contains(text); }
    // A missing label and an empty one both give an empty string; test for absence with findChild
    // instead.
    QString text_of(const QString& name) const {
        auto* label = screen->findChild<KitLabel*>(name);
        return label ? label->text() : QString();
    }
    QString text_of(const QString& card, const QString& name) const {
        auto* panel = screen->findChild<QWidget*>(card);
        auto* label = panel ? panel->findChild<KitLabel*>(name) : nullptr;
        return label ? label->text() : QString();
    }

    // Presses a button of the sheet: exactly one `changed` and one save, and Orders that the
    // rules accept.
    void press(const QString& name) { press({}, name); }
    // An empty card searches the whole sheet. A failed ASSERT leaves this method but not the
    // calling test, which goes on with its next line.
    void press(const QString& card, const QString& name) {
        SCOPED_TRACE((card + " " + name).toStdString());
        KitButton* b = card.isEmpty() ? button(name) : button(card, name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        QSignalSpy changed(screen.get(), &CommandScreen::changed);
        // A save shows up as one rename in the fake files, so the count is taken just before the
        // click and must be one higher after it.
        const int saves = fake.files.count(TestPorts::Op::Rename);
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(fake.files.count(TestPorts::Op::Rename), saves + 1);
        // Validates the whole draft, not just the key this press changed, so a bad value left by
        // an earlier step can fail here as well.
        EXPECT_EQ(Rules::validate(session->state(), 0, draft(), *sheet_content),
                  std::vector<std::string>{});
    }

    TestPorts::FakePorts fake;
    ManualUiClock clock;
    std::shared_ptr<LocalSession> session;
    std::unique_ptr<CommandScreen> screen;
    const Value* sheet_content = nullptr;
};

}  // namespace CommandFixture
