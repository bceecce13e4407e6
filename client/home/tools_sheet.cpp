// The tools sheet, drawn whole on every change; the check shows its running line before it
// blocks the display for a whole bot match.
#include "client/home/tools_sheet.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ai/match_runner.h"
#include "client/home/self_check.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/ui_clock.h"

// Keeps a reference to the content, not a copy, and creates just the empty layout; the sheet has
// no content until open() draws it.
ToolsSheet::ToolsSheet(const Value& content, Runner runner, QWidget* parent)
    : QWidget(parent), content_(content), runner_(std::move(runner)) {
    if (!runner_) {
        // The lambda may hold this because runner_ is a member and goes with the sheet. It reads
        // content_ when the check runs, not now.
        runner_ = [this] {
            return MatchRunner::play(MatchRunner::REFERENCE_MATCH, MatchRunner::REFERENCE_PRESET,
                                     content_);
        };
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
}

// Sets the text directly, without check_changed, since it comes from the owner that the signal
// would inform.
void ToolsSheet::open(std::array<double, 2> padding, const QString& check_text) {
    padding_ = padding;
    check_text_ = check_text;
    _draw();
}

// Rebuilds the page from padding_, check_text_ and reveal_, so these must be set before the call.
// Widgets from an earlier draw must not be used afterwards.
void ToolsSheet::_draw() {
    UiKit::clear(this);
    KitPanel* page = UiKit::panel(false, false, true);
    page->setObjectName(QStringLiteral("tools_sheet"));
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout()->addWidget(page);
    // The page has no margins of its own; the spacers at both ends of the frame carry the safe
    // area. A top padding of 24 gives a spacer of 36.
    page->layout()->setContentsMargins(0, 0, 0, 0);
    UiKit::fit_width(page, 20);
    KitBox* frame = UiKit::column(12);
    page->layout()->addWidget(frame);
    frame->add(UiKit::spacer(padding_[0] + 12));
    frame->add(UiKit::title(UiKit::t(QStringLiteral("MENU_SETTINGS")), UiKit::DISPLAY));

    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frame->add(holder, 1);
    KitBox* col = UiKit::scroll_column(holder, 12);

    KitButton* preview = col->add(UiKit::button(UiKit::t(QStringLiteral("HOME_PREVIEW")),
                                                [this] { Q_EMIT preview_chosen(); }));
    preview->setObjectName(QStringLiteral("HOME_PREVIEW"));
    preview->setEnabled(PREVIEW_READY);
    KitButton* proof = col->add(
        UiKit::button(UiKit::t(QStringLiteral("HOME_PROOF")), [this] { Q_EMIT proof_chosen(); }));
    proof->setObjectName(QStringLiteral("HOME_PROOF"));

    col->add(UiKit::section(UiKit::t(QStringLiteral("SOUND_TITLE"))));
    // A change of a switch redraws the sheet, so the switches are built anew.
    KitBox* switches = col->add(UiKit::sound_switches([this] { _draw(); }));
    switches->setObjectName(QStringLiteral("sound_switches"));

    KitButton* check =
        col->add(UiKit::button(UiKit::t(QStringLiteral("HOME_CHECK")), [this] { _start_check(); }));
    check->setObjectName(QStringLiteral("HOME_CHECK"));
    col->add(
        UiKit::label(UiKit::t(QStringLiteral("MORE_CHECK_HELP")), UiKit::FINE, UiKit::DIM, true));
    if (!check_text_.isEmpty()) {
        KitLabel* result = col->add(UiKit::label(check_text_, UiKit::FINE, UiKit::TEXT, true));
        result->setObjectName(QStringLiteral("check_text"));
        // Only a draw made by the check scrolls to the result; one caused by a sound switch does
        // not pull the column to its end.
        if (reveal_) _reveal(holder->findChild<QScrollArea*>(), result);
    }

    KitButton* back =
        frame->add(UiKit::button(UiKit::t(QStringLiteral("BACK")), [this] { Q_EMIT closed(); }));
    back->setObjectName(QStringLiteral("BACK"));
    frame->add(UiKit::spacer(padding_[1] + 12));
}

// On a short view the result line lies below the fold: the column, whose last line it is, is
// scrolled to its end each time its height settles.
void ToolsSheet::_reveal(QScrollArea* area, QWidget* line) {
    // Cleared at once, so one request serves one draw.
    reveal_ = false;
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    // The range is not final until the layout has run, hence the signal instead of setting the
    // value here. With the line as context, the connection ends when the line is destroyed.
    connect(bar, &QScrollBar::rangeChanged, line, [bar](int, int max) { bar->setValue(max); });
}

void ToolsSheet::_start_check() {
    // A second press while the first check waits for its frames would otherwise queue another
    // match.
    if (running_) return;
    running_ = true;
    _set_check_text(UiKit::t(QStringLiteral("HOME_CHECK_RUNNING")));
    // Set before _draw, which reads it to decide whether to scroll.
    reveal_ = true;
    _draw();
    // Two frames, so that the running line is on screen before the match blocks the display.
    QPointer<ToolsSheet> self(this);
    UiClock::shared().end_of_frame([self] {
        if (!self) return;
        UiClock::shared().end_of_frame([self] {
            if (self) self->_finish_check();
        });
    });
}

void ToolsSheet::_finish_check() {
    // Runs to its end in this call, so nothing is repainted meanwhile; running_ stays true until
    // the runner returns.
    const Value summary = runner_();
    running_ = false;
    // The summary is judged against the reference hash, and the resulting line replaces the
    // running text.
    _set_check_text(SelfCheck::line(SelfCheck::verdict(summary, MatchRunner::REFERENCE_HASH)));
    reveal_ = true;
    _draw();
}

void ToolsSheet::_set_check_text(const QString& text) {
    // Stored before the signal, so that a listener calling check_text() gets the new line.
    check_text_ = text;
    Q_EMIT check_changed(text);
}
