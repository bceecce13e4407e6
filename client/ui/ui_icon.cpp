// Icons: art when packaged, else shapes from unit coordinates (y down) scaled by 0.46 of the
// smaller side.
#include "client/ui/ui_icon.h"

#include <cmath>
#include <initializer_list>

#include <QPainter>

#include "client/ui/ui_kit.h"

namespace {

// The near-black disc that paintEvent() lays over the "materiel" hexagon to make it look pierced.
const QColor HOLE = QColor::fromRgbF(0.05f, 0.05f, 0.07f);

using Points = std::initializer_list<QPointF>;

// Maps unit points to widget coordinates as c + p * r. With c at (50, 50) and r 46, the point (0,
// -1) lands on (50, 4), near the top, since y grows downwards.
QPolygonF polygon(Points points, QPointF c, double r) {
    QPolygonF poly;
    for (const QPointF& p : points) poly << c + p * r;
    return poly;
}

void add_polygon(QPainterPath& path, Points points, QPointF c, double r) {
    path.addPolygon(polygon(points, c, r));
    // addPolygon() leaves the outline open; this joins the last point to the first.
    path.closeSubpath();
}

void add_hexagon(QPainterPath& path, QPointF c, double r) {
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        // The corners lie at 30, 90, 150 degrees and so on, so one points straight down, one
        // straight up, and the left and right sides are vertical.
        const double a = (30.0 + 60.0 * i) * M_PI / 180.0;
        hex << c + QPointF(std::cos(a), std::sin(a)) * r;
    }
    path.addPolygon(hex);
    path.closeSubpath();
}

// A line stroked into a filled outline, so every shape is one path.
QPainterPath stroked(const QPainterPath& line, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Flat caps end the stroke exactly at the line's ends, so the arms of a cross do not grow
    // longer with the width.
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(line);
}

}  // namespace

// The art is loaded once, here, and an image that stays null sends paintEvent() to the drawn
// shape. The tint affects just that shape; art keeps its own colours.
UiIcon::UiIcon(const QString& kind, const QColor& tint, double size, QWidget* parent)
    : QWidget(parent), kind_(kind), tint_(tint), size_(size), image_(art_image(kind)) {
    // This is a lower bound, not a fixed size: in a larger cell the icon grows, because
    // paintEvent() measures the widget's actual smaller side.
    setMinimumSize(UiKit::px(size), UiKit::px(size));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A press on an icon belongs to what lies beneath it: a button, a card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Looks at the table alone; true does not mean that the image file exists or loads.
bool UiIcon::in_art(const QString& kind) {
    for (const auto& [k, file] : ART) {
        if (kind == QLatin1String(k.data(), static_cast<qsizetype>(k.size()))) return true;
    }
    return false;
}

QImage UiIcon::art_image(const QString& kind) {
    for (const auto& [k, file] : ART) {
        if (kind != QLatin1String(k.data(), static_cast<qsizetype>(k.size()))) continue;
        const QString name = QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()));
        // A listed file that cannot be loaded gives a null image, the same result as an unlisted
        // kind, so both fall back to the drawn shape.
        return QImage(UiKit::packaged_path(QStringLiteral("assets/ui/") + name + ".png"));
    }
    return {};
}

QSize UiIcon::sizeHint() const {
    return {UiKit::px(size_), UiKit::px(size_)};
}

QPainterPath UiIcon::shape(const QString& kind, QPointF c, double side) {
    // Unit coordinates from -1 to 1 span 92 percent of the side, leaving a margin of 4 percent at
    // either edge.
    const double r = 0.46 * side;
    QPainterPath path;
    // Subpaths may overlap, as the merlons of "hold" do with the wall below them. Under the
    // default odd-even rule such overlaps would show as holes.
    path.setFillRule(Qt::WindingFill);
    if (kind == QLatin1String("down") || kind == QLatin1String("up")) {
        // Negating every y turns the downward chevron into the upward one, so both share one list
        // of points.
        const double f = kind == QLatin1String("up") ? -1.0 : 1.0;
        add_polygon(path,
                    {{-0.8, -0.45 * f},
                     {0, 0.25 * f},
                     {0.8, -0.45 * f},
                     {0.8, -0.05 * f},
                     {0, 0.65 * f},
                     {-0.8, -0.05 * f}},
                    c, r);
    } else if (kind == QLatin1String("materiel") || kind == QLatin1String("role_armour")) {
        add_hexagon(path, c, r);
    } else if (kind == QLatin1String("energy")) {
        add_polygon(
            path,
            {{0.18, -1}, {-0.62, 0.12}, {-0.05, 0.12}, {-0.22, 1}, {0.62, -0.2}, {0.05, -0.2}}, c,
            r);
    } else if (kind == QLatin1String("command")) {
        // Two chevrons, one 0.6 below the other: y0 is -0.25 and then 0.35, which puts their tips
        // at -0.8 and -0.2.
        for (int k = 0; k < 2; ++k) {
            const double y0 = -0.25 + 0.6 * k;
            add_polygon(path,
                        {{-0.85, y0 + 0.2},
                         {0, y0 - 0.55},
                         {0.85, y0 + 0.2},
                         {0.85, y0 + 0.5},
                         {0, y0 - 0.2},
                         {-0.85, y0 + 0.5}},
                        c, r);
        }
    } else if (kind == QLatin1String("vp")) {
        add_polygon(path, {{0, -1}, {0.75, 0}, {0, 1}, {-0.75, 0}}, c, r);
    } else if (kind == QLatin1String("army")) {
        add_polygon(path, {{-0.8, -0.85}, {0.8, -0.85}, {0.8, 0.15}, {0, 1}, {-0.8, 0.15}}, c, r);
    } else if (kind == QLatin1String("hold") || kind == QLatin1String("role_garrison")) {
        // The wall spans -0.7 to 0.7 across and -0.35 to 0.95 down. The three merlons, 0.4 wide
        // with gaps of 0.1, end at -0.3, so they reach 0.05 into the wall and leave no seam.
        path.addRect(QRectF(c + QPointF(-0.7, -0.35) * r, QSizeF(1.4 * r, 1.3 * r)));
        for (double left : {-0.7, -0.2, 0.3}) {
            path.addRect(QRectF(c + QPointF(left, -0.95) * r, QSizeF(0.4 * r, 0.65 * r)));
        }
    } else if (kind == QLatin1String("role_lord")) {
        add_polygon(path,
                    {{-0.85, 0.65},
                     {-0.9, -0.45},
                     {-0.35, 0.05},
                     {0, -0.85},
                     {0.35, 0.05},
                     {0.9, -0.45},
                     {0.85, 0.65}},
                    c, r);
    } else if (kind == QLatin1String("role_hero")) {
        add_polygon(path,
                    {{0, -1},
                     {0.28, -0.28},
                     {1, 0},
                     {0.28, 0.28},
                     {0, 1},
                     {-0.28, 0.28},
                     {-1, 0},
                     {-0.28, -0.28}},
                    c, r);
    } else if (kind == QLatin1String("role_fire_support") ||
               kind == QLatin1String("role_artillery")) {
        QPainterPath ring;
        // The loop runs to 16 inclusive: the seventeenth point falls back on the first and closes
        // the ring, which is really a polygon of 16 sides.
        for (int i = 0; i <= 16; ++i) {
            const double a = 2.0 * M_PI * i / 16.0;
            const QPointF p = c + QPointF(std::cos(a), std::sin(a)) * (0.72 * r);
            i == 0 ? ring.moveTo(p) : ring.lineTo(p);
        }
        // The stroke keeps at least 2 units of width, so the ring stays visible on small icons;
        // below a side of 20 that floor takes over from 0.1 * side.
        path.addPath(stroked(ring, std::max(2.0, 0.1 * side)));
        QPainterPath cross;
        // The arms reach r while the ring lies at 0.72 * r, so they stick out past it like a gun
        // sight.
        cross.moveTo(c + QPointF(-r, 0));
        cross.lineTo(c + QPointF(r, 0));
        cross.moveTo(c + QPointF(0, -r));
        cross.lineTo(c + QPointF(0, r));
        path.addPath(stroked(cross, std::max(2.0, 0.09 * side)));
    } else if (kind == QLatin1String("role_fast")) {
        add_polygon(path, {{-0.9, 0.35}, {0.9, -0.6}, {0.35, 0.1}, {0.85, 0.55}, {-0.2, 0.3}}, c,
                    r);
    } else if (kind == QLatin1String("role_elite")) {
        add_polygon(path,
                    {{0, -0.95},
                     {0.35, -0.35},
                     {0.22, 0.45},
                     {0.6, 0.45},
                     {0.6, 0.72},
                     {0.16, 0.72},
                     {0.16, 0.98},
                     {-0.16, 0.98},
                     {-0.16, 0.72},
                     {-0.6, 0.72},
                     {-0.6, 0.45},
                     {-0.22, 0.45},
                     {-0.35, -0.35}},
                    c, r);
    } else if (kind == QLatin1String("role_line")) {
        add_polygon(path, {{-0.75, -0.8}, {0.75, -0.8}, {0.75, 0.15}, {0, 0.95}, {-0.75, 0.15}}, c,
                    r);
    } else {
        // A kind with no shape of its own gets a plain disc instead of an empty path, so an
        // unknown name still shows something.
        path.addEllipse(c, 0.6 * r, 0.6 * r);
    }
    return path;
}

void UiIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF area = rect();
    const double side = std::min(area.width(), area.height());
    if (!image_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth());
        // The image is fitted into a square of the smaller side with its proportions kept: 64 by
        // 32 in a side of 48 becomes 48 by 24, then is centred.
        QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(area.center());
        p.drawImage(target, image_);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint_);
    const QPointF c = area.center();
    p.drawPath(shape(kind_, c, side));
    // shape() returns one path for a single brush, so the second colour is added here.
    // "role_armour" shares the hexagon but stays solid, and so does the path that other callers of
    // shape() get.
    if (kind_ == QLatin1String("materiel")) {
        p.setBrush(HOLE);
        // The disc's radius is 0.36 of the hexagon's; 0.46 must stay equal to the factor in
        // shape() for that to hold.
        const double r = 0.46 * side * 0.36;
        p.drawEllipse(c, r, r);
    }
}
