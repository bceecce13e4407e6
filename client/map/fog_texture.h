// The per-cell texture through which the table shows fog and move reach without touching any
// mesh: one texel per cell, red the brightness, green 1 inside the reach.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QImage>

#include "client/map/board_grid.h"
#include "rules/base/value.h"

class FogTexture {
  public:
    static constexpr double FOG_SHADE = 0.5;
    static constexpr double REACH_REST = 0.72;

    explicit FogTexture(const BoardGrid& grid);

    // RGBA8888, width x height texels, the cell's texel at (column, row).
    const QImage& texture() const { return image_; }
    // How many times the image was repainted for upload.
    int64_t writes() const { return writes_; }

    // Repaints for a view's "visible" cells and a move mode's reach (empty outside move mode);
    // false when both equal the last painted ones and nothing was done.
    bool show_cells(const Value& visible, const std::set<int64_t>& reach);

  private:
    const BoardGrid& grid_;
    QImage image_;
    int64_t writes_ = 0;
    bool painted_ = false;
    std::vector<int64_t> visible_;
    std::set<int64_t> reach_;
    std::vector<uint8_t> seen_;  // scratch, per cell
};
