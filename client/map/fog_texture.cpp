// Fog texels: seen and reached cells bright, the rest dimmed by fixed factors.
#include "client/map/fog_texture.h"

#include <cmath>

namespace {

uchar byte_of(double value) {
    return static_cast<uchar>(std::lround(value * 255));
}

}  // namespace

FogTexture::FogTexture(const BoardGrid& grid)
    : m_grid(grid),
      m_image(static_cast<int>(grid.width()), static_cast<int>(grid.height()),
              QImage::Format_RGBA8888) {
    if (!m_image.isNull()) m_image.fill(QColor(255, 0, 0, 255));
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
    return i == cells.size();
}

}  // namespace

bool FogTexture::show_cells(const Value& visible, const std::set<int64_t>& reach) {
    const int64_t count = m_grid.cell_count();
    if (m_painted && reach == m_reach && same_cells(visible, m_visible)) return false;
    m_painted = true;
    m_visible.clear();
    for (const Value& v : Val::is_list(visible) ? visible : Val::empty_list()) {
        if (const std::optional<int64_t> c = Val::as_int(v)) m_visible.push_back(*c);
    }
    m_reach = reach;

    m_seen.assign(static_cast<std::size_t>(count), 0);
    for (const int64_t c : m_visible) {
        if (m_grid.on_map(c)) m_seen[static_cast<std::size_t>(c)] = 1;
    }
    const int64_t width = m_grid.width();
    for (int64_t cell = 0; cell < count; ++cell) {
        const bool in_reach = reach.count(cell) != 0;
        double brightness = 1;
        if (!in_reach && !reach.empty()) brightness *= REACH_REST;
        if (!m_seen[static_cast<std::size_t>(cell)]) brightness *= FOG_SHADE;
        uchar* texel = m_image.scanLine(static_cast<int>(Hex::cell_row(cell, width))) +
                       4 * Hex::cell_col(cell, width);
        texel[0] = byte_of(brightness);
        texel[1] = in_reach ? 255 : 0;
        texel[2] = 0;
        texel[3] = 255;
    }
    ++m_writes;
    return true;
}
