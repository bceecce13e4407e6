// The kit's constants at work: pixels and faces.
#include "client/ui/ui_kit.h"

#include <cmath>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>

#include "client/app/screen_shape.h"

namespace {

// Turns sizes in design units into window pixels and makes the kit's fonts from them. Both use
// ScreenShape::scale() at the moment of the call, so a length or font taken earlier keeps its old
// pixels after the scale changes. The packaged faces are registered with Qt on first use and their
// family names kept in one static Faces, which the family and font functions read; an empty name
// there means DEFAULT_FACE.
struct Faces {
    bool loaded = false;
    QString bold;
    QString wide;
};

// The first family of a packaged font file, or "" when it is missing or unreadable.
QString add_packaged_font(const QString& name) {
    for (const char* ext : {".ttf", ".otf"}) {
        const QString path = UiKit::packaged_path(QStringLiteral("client/ui/fonts/") + name + ext);
        if (!QFileInfo::exists(path)) continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) return families.first();
    }
    return {};
}

Faces& faces() {
    static Faces f;
    // QFontDatabase needs the application object, so a call before it exists gets empty names and
    // leaves `loaded` false for a later try. Once a try has run it is not repeated, even when a
    // file was missing.
    if (!f.loaded && QCoreApplication::instance()) {
        f.loaded = true;
        f.bold = add_packaged_font(QStringLiteral("ui_bold"));
        f.wide = add_packaged_font(QStringLiteral("ui_wide"));
    }
    return f;
}

QFont font_of(const QString& family, double size, bool bold) {
    QFont font(family);
    font.setPixelSize(UiKit::px(size));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace

int UiKit::px(double units) {
    const long v = std::lround(units * ScreenShape::scale());
    // At scale 0.4 one unit rounds to 0 and is raised to 1, so a thin line stays visible; zero and
    // negative sizes keep their rounded value.
    if (units > 0 && v < 1) return 1;
    return static_cast<int>(v);
}

double UiKit::pxf(double units) {
    return units * ScreenShape::scale();
}

QColor UiKit::alpha(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return c;
}

QString UiKit::bold_family() {
    const QString& f = faces().bold;
    return f.isEmpty() ? QString::fromLatin1(DEFAULT_FACE) : f;
}

QString UiKit::wide_family() {
    const QString& f = faces().wide;
    return f.isEmpty() ? QString::fromLatin1(DEFAULT_FACE) : f;
}

QFont UiKit::bold_font(double size) {
    return font_of(bold_family(), size, true);
}

QFont UiKit::wide_font(double size) {
    // Without the packaged wide face, bold DejaVu with a little tracking reads as a display face.
    QFont font = font_of(wide_family(), size, true);
    if (faces().wide.isEmpty()) font.setLetterSpacing(QFont::PercentageSpacing, 106);
    return font;
}

QFont UiKit::body_font(double size) {
    return font_of(QString::fromLatin1(DEFAULT_FACE), size, false);
}
