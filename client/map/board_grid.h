// The one geometry of the table: where each cell stands, and which cell a point or a camera
// ray meets. Pointy-topped hexes of radius 1, odd rows half a cell east, x east, z south, y up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QRectF>
#include <QVector3D>

#include "rules/base/hex.h"
#include "rules/base/value.h"

class BoardGrid {
  public:
    static constexpr double SQRT3 = 1.7320508;
    static constexpr double HEX_RADIUS = 1.0;
    static constexpr double HEIGHT_UNIT = 0.08;
    static constexpr double WATER_LEVEL = 0.13;

    // The 25 points of one cell's land top: the centre, the inner ring of 12, the border of 12.
    using CellRing = std::array<QVector3D, 25>;
    // The 36 triangles of a cell's top as points of its ring, three per direction k with
    // next = k + 1 mod 12: (0, 1+k, 1+next), (1+k, 13+k, 13+next), (1+k, 13+next, 1+next).
    static constexpr std::array<std::array<uint8_t, 3>, 36> TOP_TRIANGLES = [] {
        std::array<std::array<uint8_t, 3>, 36> t{};
        for (int k = 0; k < 12; ++k) {
            const auto i = static_cast<uint8_t>(1 + k), n = static_cast<uint8_t>(1 + (k + 1) % 12);
            t[static_cast<std::size_t>(3 * k)] = {0, i, n};
            t[static_cast<std::size_t>(3 * k + 1)] = {i, static_cast<uint8_t>(i + 12),
                                                      static_cast<uint8_t>(n + 12)};
            t[static_cast<std::size_t>(3 * k + 2)] = {i, static_cast<uint8_t>(n + 12), n};
        }
        return t;
    }();

    // Copies what the table reads of the map; `content` must outlive the grid. A map whose
    // terrain list is not width x height terrain numbers known to both the map's ids and the
    // content gives an empty grid.
    BoardGrid(const Value& map, const Value& content);

    int64_t cell_count() const { return count_; }
    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    bool on_map(int64_t cell) const { return cell >= 0 && cell < count_; }
    const Value& content() const { return *content_; }

    // The x/z rectangle that holds every hex whole (its y is the world z); empty for no map.
    QRectF bounds() const;
    // The centre of the cell's top at its terrain height; the origin for a cell off the map.
    QVector3D cell_position(int64_t cell) const;
    // The terrain's height steps times HEIGHT_UNIT; 0 off the map.
    double cell_height(int64_t cell) const {
        return on_map(cell) ? terrain_height_[static_cast<std::size_t>(terrain_number(cell))] : 0.0;
    }
    const std::string& terrain_id(int64_t cell) const;
    int64_t terrain_number(int64_t cell) const {
        return on_map(cell) ? terrain_[static_cast<std::size_t>(cell)] : -1;
    }
    // The position of `id` in the map's terrain ids, -1 when absent.
    int64_t terrain_number_of(const std::string& id) const;
    // The Content "terrain" entry of the cell (an empty map off the map).
    const Value& terrain_entry(int64_t cell) const;

    // The cell whose hexagon holds the point's x and z, or -1.
    int64_t cell_at(QVector3D point) const;
    int64_t cell_at(double x, double z) const;
    // The cell a camera ray meets on the table, refined by the heights it passes; -1 for none.
    int64_t cell_on_ray(QVector3D origin, QVector3D direction) const;
    // The height of the drawn land at a point, at least WATER_LEVEL; 0 before the land exists.
    double surface_height(double x, double z) const;

    std::vector<CellRing>& cell_points() { return cell_points_; }
    const std::vector<CellRing>& cell_points() const { return cell_points_; }

    // The map's fixed sites, with cells off the map left out.
    const std::vector<std::vector<int64_t>>& rivers() const { return rivers_; }
    const std::vector<int64_t>& starts() const { return starts_; }  // -1 where off the map
    const std::vector<int64_t>& relics() const { return relics_; }

    // Rounds fractional axial coordinates to a hex, halves away from zero, correcting the
    // coordinate that moved most.
    static Hex::Axial _axial_round(double qf, double rf);

  private:
    // The 30 degree wedge, counted from +x toward +z, of the direction (dx, dz).
    static int _wedge(double dx, double dz);
    bool _read_terrain(const Value& map, const Value& content);
    void _read_sites(const Value& map);

    const Value* content_;
    int64_t width_ = 0;
    int64_t height_ = 0;
    int64_t count_ = 0;
    std::vector<int32_t> terrain_;          // per cell
    std::vector<std::string> terrain_ids_;  // per terrain number
    std::vector<double> terrain_height_;    // per terrain number
    std::vector<CellRing> cell_points_;
    std::vector<std::vector<int64_t>> rivers_;
    std::vector<int64_t> starts_;
    std::vector<int64_t> relics_;
};
