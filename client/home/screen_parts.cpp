// Shared pieces of the lobby and chat screens.
#include "client/home/screen_parts.h"

#include <QMouseEvent>

#include "client/ui/ui_text.h"

namespace {

// Runs up to this long stay whole; longer ones get a break chance every BREAK_EVERY characters.
constexpr int LONG_RUN = 24;
constexpr int BREAK_EVERY = 12;

}  // namespace

ScreenParts::TapOnRelease::TapOnRelease(QWidget* watched, std::function<void()> action)
    : QObject(watched), action_(std::move(action)) {
    // The watched widget is also this object's parent, so the filter needs no owner of its own: it
    // is deleted with the widget.
    watched->installEventFilter(this);
}

bool ScreenParts::TapOnRelease::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* w = static_cast<QWidget*>(watched);
        // The position is in the widget's own coordinates, so a press that is dragged off the
        // widget and let go outside runs nothing and goes on to the base filter.
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // The action may rebuild the screen that holds the widget; it frees it later.
            const std::function<void()> action = action_;
            action();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenParts::pass_input_through(QWidget* root) {
    // Only the descendants that exist now are marked; a child added to `root` later still takes
    // the mouse itself.
    for (QWidget* child : root->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Blanks are copied as they are and end a run. A run of 24 stays whole, while one of 30 gets a
// break chance after its 12th and 24th characters.
QString ScreenParts::breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / BREAK_EVERY);
    int run = 0;
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QString word = text.mid(start, end - start);
        if (run <= LONG_RUN) {
            out += word;
            return;
        }
        int n = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            out += word.at(i);
            // The first half of a surrogate pair is not counted, so a pair counts once and no
            // break falls inside it.
            if (word.at(i).isHighSurrogate()) continue;
            if (++n % BREAK_EVERY == 0 && i + 1 < word.size()) out += QChar(0x200B);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flush(i);
            out += text.at(i);
            start = i + 1;
            run = 0;
        } else {
            ++run;
        }
    }
    // The last run has no blank after it to flush it.
    flush(text.size());
    return out;
}

QString ScreenParts::notice_text(const std::string& notice) {
    return UiKit::t(QString::fromStdString(notice));
}
