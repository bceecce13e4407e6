// The root of the running program: it starts up, loads the content once, and shows exactly one
// whole screen at a time, switching when a screen announces a choice.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "client/app/screen.h"
#include "rules/base/value.h"

// How the shell makes each screen; a missing maker leaves its announcement unanswered.
struct ScreenMakers {
    std::function<Screen*(const Value& content)> home;
    std::function<Screen*(std::shared_ptr<MatchSession> session, const Value& content)> match;
    std::function<Screen*()> preview;
    std::function<Screen*()> proof;
    std::function<QWidget*()> splash;
};

class Shell : public QWidget {
    Q_OBJECT
  public:
    // `content_dir` defaults to the packaged "content" directory.
    explicit Shell(ScreenMakers makers, const QString& content_dir = {}, QWidget* parent = nullptr);
    ~Shell() override;

    // Start-up, once: follow the window, set up sound, load the content, then the home screen
    // and the splash, or the content's problems.
    void start();

    const Value& content() const { return content_; }
    Screen* current() const { return current_; }
    // The label of the content's problems, when start-up stopped there.
    QWidget* error_layer() const { return error_layer_; }
    QWidget* splash() const { return splash_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void show_error(const Value& result);
    void build_error();
    void show_screen(Screen* screen);
    void show_home();
    void ask_rebuild();
    void connect_screen(Screen* screen);

    ScreenMakers makers_;
    QString content_dir_;
    Value content_ = Value::object();
    QPointer<Screen> current_;
    QPointer<QWidget> error_layer_;
    QString error_text_;
    QPointer<QWidget> splash_;
    bool rebuild_asked_ = false;
};
