// The table under the pieces: the slab, the land of blended hex tops with skirts at the open
// edge, the water sheet, and the two surface materials fed by the fog texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QVector4D>

#include "client/map/board_grid.h"
#include "client/map/fog_texture.h"
#include "client/map/scene/material.h"
#include "client/map/scene/mesh_data.h"
#include "client/map/scene/scene_node.h"

class TerrainBuilder {
  public:
    static constexpr double INNER_RADIUS = 0.6;
    static constexpr double STEEP_INNER_RADIUS = 0.48;
    static constexpr double MOUNTAIN_FOOT = 0.6;
    static constexpr float GRID_STRENGTH = 0.3F;
    static constexpr double TABLE_MARGIN = 1.2;
    static constexpr double TABLE_THICKNESS = 0.4;
    static constexpr float LAND_GLOSS = 0.9F;
    static constexpr float WATER_GLOSS = 0.25F;
    static constexpr double SNOW_LINE = 1.35;

    explicit TerrainBuilder(BoardGrid& grid);

    // The slab under the map, a new node under `parent`.
    SceneNode* table(QObject* parent) const;
    // The land mesh; also refills the grid's cell rings.
    std::shared_ptr<const MeshData> land();
    // The water sheet, or null when the map has no water cell.
    std::shared_ptr<const MeshData> water() const;
    // A land or water surface material reading the fog texture `cells`.
    std::shared_ptr<const Material> material(const FogTexture* cells, bool is_water) const;

    // A fixed number from 0 to 1 per cell and salt.
    static double noise(int64_t cell, int64_t salt) {
        const auto c = static_cast<uint64_t>(cell < 0 ? 0 : cell);
        const auto s = static_cast<uint64_t>(salt < 0 ? 0 : salt);
        return static_cast<double>((c * 2654435761ULL + s * 40503ULL) % 997ULL) / 996.0;
    }

  private:
    QVector4D _cell_color(int64_t cell) const {
        return grid_.on_map(cell) ? colors_[static_cast<std::size_t>(cell)] : QVector4D(0, 0, 0, 1);
    }
    // The on-map neighbour across side `side` (0 to 5: 0 east, then clockwise seen from above),
    // or -1; read from the table land() fills.
    int64_t _neighbour(int64_t cell, int side) const {
        return neighbours_[static_cast<std::size_t>(cell) * 6 + static_cast<std::size_t>(side)];
    }
    // The vertex of border point `k` of the cell, at `p`, shared with the cells that meet there
    // and made by the first of them.
    uint32_t _border_point(int64_t cell, QVector3D p, int k, MeshData& mesh);
    void _add_cell(int64_t cell, MeshData& mesh);
    void _add_skirt(const BoardGrid::CellRing& ring, int side, MeshData& mesh);

    BoardGrid& grid_;
    std::vector<QVector4D> colors_;    // cell colours, per cell
    std::vector<uint32_t> border_;     // the vertices of each laid cell's 12 border points
    std::vector<int32_t> neighbours_;  // six per cell, by side; -1 off the map
};
