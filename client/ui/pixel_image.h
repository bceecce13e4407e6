// An image drawn at a fixed size without smoothing, so that pixel art keeps its pixels when
// enlarged; touches pass through it.
#pragma once

#include <QImage>
#include <QWidget>

class PixelImage : public QWidget {
  public:
    PixelImage(QImage image, QSize size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};
