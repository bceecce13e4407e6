// A whole screen of the program: a 2D layer that builds itself and announces the player's
// choices; the shell reacts to the announcements.
#pragma once

#include <memory>

#include <QWidget>

class MatchSession;

class Screen : public QWidget {
    Q_OBJECT
  public:
    explicit Screen(QWidget* parent = nullptr);

    // Builds the whole screen again at the current scale (after `clear` of the kit).
    virtual void rebuild() {}

  Q_SIGNALS:
    void match_chosen(std::shared_ptr<MatchSession> session);
    void preview_chosen();
    void proof_chosen();
    void home_requested();
    void back_requested();
};
