// Material caches keyed by colour, and label nodes.
#include "client/map/board_paint.h"

#include <map>
#include <utility>

#include "client/ui/ui_kit.h"

namespace BoardPaint {

namespace {

// Keeps one material per colour and use, and builds the text label nodes. Both material functions
// share this lookup, but each passes its own static map, so a lit and an overlay material of one
// colour never mix. Callers get a shared pointer to const, since a change to one material would
// show everywhere it is used.
std::shared_ptr<const Material> cached(std::map<QRgb, std::shared_ptr<const Material>>& cache,
                                       const QColor& color, Material::Kind kind) {
    const QRgb key = color.rgba();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Material m;
    m.kind = kind;
    // Rebuilt from the 8-bit key, so colours that pack alike give the same material whichever was
    // asked for first.
    m.color = QColor::fromRgba(key);
    if (kind == Material::Kind::Overlay) {
        m.depth_test = false;
        m.priority = 1;
    }
    return cache.emplace(key, std::make_shared<const Material>(std::move(m))).first->second;
}

}  // namespace

std::shared_ptr<const Material> solid(const QColor& color) {
    static std::map<QRgb, std::shared_ptr<const Material>> cache;
    return cached(cache, color, Material::Kind::Lit);
}

std::shared_ptr<const Material> overlay(const QColor& color) {
    static std::map<QRgb, std::shared_ptr<const Material>> cache;
    return cached(cache, color, Material::Kind::Overlay);
}

SceneNode* label(const QString& text, int font_size, float pixel_size, int outline,
                 QVector3D position, QObject* parent) {
    auto* node = new SceneNode(parent);
    LabelData data;
    data.text = text;
    data.font = UiKit::bold_font();
    // Qt rejects a pixel size of zero or less.
    data.font.setPixelSize(font_size > 0 ? font_size : 1);
    data.pixel_size = pixel_size;
    data.outline = outline;
    node->set_label(std::move(data));
    node->set_position(position);
    return node;
}

}  // namespace BoardPaint
