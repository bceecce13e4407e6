// A whole screen for looking over the game's art and kit in one place: the resource icons
// large and as stats, a portrait, and the panel and button images enlarged pixel for pixel.
#pragma once

#include "client/app/screen.h"

class QShowEvent;

class StyleProof : public Screen {
    Q_OBJECT
  public:
    explicit StyleProof(QWidget* parent = nullptr);
    void rebuild() override;
    bool built() const { return built_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool built_ = false;
};
