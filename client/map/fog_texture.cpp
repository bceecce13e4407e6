// Fog texels: seen and reached cells bright, the rest dimmed by fixed factors.
#include "client/map/fog_texture.h"

#include <cmath>

namespace {

// Turns the seen cells and the move reach into texel bytes. show_cells compares its input with the
// stored copy, and only on a difference stores it, repaints every texel and raises the write
// count. The grid is held by reference and must outlive the texture.
uchar byte_of(double value) {
    return static_cast<uchar>(std::lround(value * 255));
}

}  // namespace

FogTexture::FogTexture(const BoardGrid& grid)
    : grid_(grid),
      image_(static_cast<int>(grid.width()), static_cast<int>(grid.height()),
             QImage::Format_RGBA8888) {
    if (!image_.isNull()) image_.fill(QColor(255, 0, 0, 255));
}

namespace {

// Whether the list holds exactly these cells in this order (items that are no number skipped).
bool same_cells(const Value& list, const std::vector<int64_t>& cells) {
    std::size_t i = 0;
    for (const Value& v : Val::is_list(list) ? list : Val::empty_list()) {
        const std::optional<int64_t> c = Val::as_int(v);
        if (!c) continue;
        if (i >= cells.size() || cells[i] != *c) return false;
        ++i;
    }
    // Catches a list that ends before the stored cells do.
    return i == cells.size();
}

}  // namespace

bool FogTexture::show_cells(const Value& visible, const std::set<int64_t>& reach) {
    const int64_t count = grid_.cell_count();
    // Without painted_, a first call with two empty lists would match the empty members and paint
    // nothing.
    if (painted_ && reach == reach_ && same_cells(visible, visible_)) return false;
    painted_ = true;
    visible_.clear();
    for (const Value& v : Val::is_list(visible) ? visible : Val::empty_list()) {
        if (const std::optional<int64_t> c = Val::as_int(v)) visible_.push_back(*c);
    }
    reach_ = reach;

    seen_.assign(static_cast<std::size_t>(count), 0);
    for (const int64_t c : visible_) {
        if (grid_.on_map(c)) seen_[static_cast<std::size_t>(c)] = 1;
    }
    const int64_t width = grid_.width();
    for (int64_t cell = 0; cell < count; ++cell) {
        const bool in_reach = reach.count(cell) != 0;
        double brightness = 1;
        if (!in_reach && !reach.empty()) brightness *= REACH_REST;
        // Both factors can apply: unseen and outside a reach gives 0.72 * 0.5 = 0.36, stored as
        // byte 92.
        if (!seen_[static_cast<std::size_t>(cell)]) brightness *= FOG_SHADE;
        // The non-const scanLine also changes the image's cache key, by which the renderer notices
        // a repaint.
        uchar* texel = image_.scanLine(static_cast<int>(Hex::cell_row(cell, width))) +
                       4 * Hex::cell_col(cell, width);
        texel[0] = byte_of(brightness);
        texel[1] = in_reach ? 255 : 0;
        texel[2] = 0;
        texel[3] = 255;
    }
    ++writes_;
    return true;
}
