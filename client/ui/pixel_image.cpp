/*
 * Stretches the image over the whole fixed rectangle, whatever its proportions, with nearest-pixel
 * scaling; a null image draws nothing.
 */
#include "client/ui/pixel_image.h"

#include <utility>

#include <QPainter>

PixelImage::PixelImage(QImage image, QSize size, QWidget* parent)
    : QWidget(parent), image_(std::move(image)) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PixelImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect(), image_);
}
