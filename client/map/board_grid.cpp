// Cell placement, point and ray picking, and the height of the drawn land.
#include "client/map/board_grid.h"

#include <cmath>

namespace {

const std::string NO_TERRAIN;
// Far more than any generated map; a larger grid from a server is refused whole.
constexpr int64_t MAX_CELLS = 1 << 22;

// std::round, halves away from zero, worked inline: picking and the rivers' draping round
// thousands of points a build, and the library call costs more than the rounding.
double round_half_away(double v) {
    if (!(std::abs(v) < 0x1p52)) return std::round(v);  // already whole, or not a number
    const auto whole = static_cast<double>(static_cast<int64_t>(v));
    const double rest = v - whole;  // exact
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

}  // namespace

BoardGrid::BoardGrid(const Value& map, const Value& content) : content_(&content) {
    if (!_read_terrain(map, content)) {
        width_ = height_ = count_ = 0;
        terrain_.clear();
        return;
    }
    _read_sites(map);
}

bool BoardGrid::_read_terrain(const Value& map, const Value& content) {
    const std::optional<int64_t> w = Val::find_int(map, "width");
    const std::optional<int64_t> h = Val::find_int(map, "height");
    const Value* list = Val::find(map, "terrain");
    if (!w || !h || !list || !Val::is_list(*list)) return false;
    const auto cells = static_cast<int64_t>(list->size());
    // Tested before multiplying, so the product cannot overflow.
    if (*w < 1 || *h < 1 || *w > cells || *h > cells || *w * *h != cells || cells > MAX_CELLS)
        return false;
    const Value& ids = Val::get_list(map, "terrain_ids");
    const Value& table = Val::get_list(content, "terrain");
    const int64_t known = std::min(Val::size(ids), Val::size(table));
    for (int64_t n = 0; n < known; ++n) {
        terrain_ids_.push_back(Val::to_text(Val::at(ids, n)));
        terrain_height_.push_back(static_cast<double>(Val::get_int(Val::at(table, n), "height")) *
                                  HEIGHT_UNIT);
    }
    terrain_.reserve(static_cast<std::size_t>(cells));
    for (const Value& t : *list) {
        const std::optional<int64_t> n = Val::as_int(t);
        if (!n || *n < 0 || *n >= known) return false;
        terrain_.push_back(static_cast<int32_t>(*n));
    }
    width_ = *w;
    height_ = *h;
    count_ = cells;
    return true;
}

void BoardGrid::_read_sites(const Value& map) {
    auto cell_of = [this](const Value& v) {
        const int64_t c = Val::as_int(v).value_or(-1);
        return on_map(c) ? c : -1;
    };
    for (const Value& river : Val::get_list(map, "rivers")) {
        std::vector<int64_t> cells;
        for (const Value& c : Val::is_list(river) ? river : Val::empty_list()) {
            cells.push_back(cell_of(c));
        }
        rivers_.push_back(std::move(cells));
    }
    for (const Value& c : Val::get_list(map, "starts")) starts_.push_back(cell_of(c));
    for (const Value& c : Val::get_list(map, "relics")) {
        if (cell_of(c) >= 0) relics_.push_back(cell_of(c));
    }
}

QRectF BoardGrid::bounds() const {
    if (count_ == 0) return {};
    return {-SQRT3 / 2, -1, SQRT3 * (static_cast<double>(width_) + 0.5),
            1.5 * static_cast<double>(height_ - 1) + 2};
}

QVector3D BoardGrid::cell_position(int64_t cell) const {
    if (!on_map(cell)) return {};
    const int64_t col = Hex::cell_col(cell, width_), row = Hex::cell_row(cell, width_);
    const double x = SQRT3 * (static_cast<double>(col) + 0.5 * static_cast<double>(row % 2));
    return {static_cast<float>(x), static_cast<float>(cell_height(cell)),
            static_cast<float>(1.5 * static_cast<double>(row))};
}

const std::string& BoardGrid::terrain_id(int64_t cell) const {
    return on_map(cell) ? terrain_ids_[static_cast<std::size_t>(terrain_number(cell))] : NO_TERRAIN;
}

int64_t BoardGrid::terrain_number_of(const std::string& id) const {
    for (std::size_t n = 0; n < terrain_ids_.size(); ++n) {
        if (terrain_ids_[n] == id) return static_cast<int64_t>(n);
    }
    return -1;
}

const Value& BoardGrid::terrain_entry(int64_t cell) const {
    if (!on_map(cell)) return Val::empty_map();
    return Val::at(Val::get_list(*content_, "terrain"), terrain_number(cell));
}

Hex::Axial BoardGrid::_axial_round(double qf, double rf) {
    const double sf = -qf - rf;
    double q = round_half_away(qf), r = round_half_away(rf);
    const double s = round_half_away(sf);
    const double dq = std::abs(q - qf), dr = std::abs(r - rf), ds = std::abs(s - sf);
    if (dq > dr && dq > ds) {
        q = -r - s;
    } else if (dr > ds) {
        r = -q - s;
    }
    return {static_cast<int64_t>(q), static_cast<int64_t>(r)};
}

int64_t BoardGrid::cell_at(QVector3D point) const {
    return cell_at(point.x(), point.z());
}

int64_t BoardGrid::cell_at(double x, double z) const {
    if (count_ == 0 || !std::isfinite(x) || !std::isfinite(z)) return -1;
    // Bounded before rounding, so no far point turns into a huge integer.
    const QRectF b = bounds();
    if (x < b.left() || x > b.right() || z < b.top() || z > b.bottom()) return -1;
    const double qf = (SQRT3 / 3 * x - z / 3) / HEX_RADIUS;
    const double rf = (2.0 / 3 * z) / HEX_RADIUS;
    return Hex::axial_to_cell(_axial_round(qf, rf), width_, height_);
}

int64_t BoardGrid::cell_on_ray(QVector3D origin, QVector3D direction) const {
    const double ox = origin.x(), oy = origin.y(), oz = origin.z();
    const double dx = direction.x(), dy = direction.y(), dz = direction.z();
    int64_t found = -1;
    double level = 0;
    for (int pass = 0; pass < 3; ++pass) {
        // Level with the plane, or moving away from it: the ray never meets the table.
        if (dy == 0 || !std::isfinite(dy)) return -1;
        const double t = (level - oy) / dy;
        if (!(t >= 0) || !std::isfinite(t)) return -1;
        const int64_t cell = cell_at(ox + dx * t, oz + dz * t);
        if (cell < 0 || cell == found) return found;
        found = cell;
        level = cell_height(cell);
    }
    return found;
}

int BoardGrid::_wedge(double dx, double dz) {
    // The angle's place within its quadrant, from the quadrant's first axis: below 30 degrees
    // when the tangent is below 1/SQRT3, above 60 when it is above SQRT3. A direction on a
    // wedge's edge may go to either side: the triangles tried cover both.
    const double ax = std::abs(dx), az = std::abs(dz);
    const int step = az * SQRT3 < ax ? 0 : ax * SQRT3 < az ? 2 : 1;
    if (dz >= 0) return dx >= 0 ? step : 5 - step;
    return dx < 0 ? 6 + step : 11 - step;
}

double BoardGrid::surface_height(double x, double z) const {
    const int64_t cell = cell_at(x, z);
    if (cell < 0 || static_cast<std::size_t>(cell) >= cell_points_.size()) return 0.0;
    const CellRing& ring = cell_points_[static_cast<std::size_t>(cell)];
    auto raised = [](double h) { return h < WATER_LEVEL ? WATER_LEVEL : h; };
    // The point's wedge of 30 degrees around the centre: away from the centre, no triangle of a
    // wedge two or more away can hold it, so only three wedges are tried, in ring order.
    const double dx = x - ring[0].x(), dz = z - ring[0].z();
    std::array<bool, 12> tried{};
    if (dx * dx + dz * dz > 0.01 * 0.01) {
        const int wedge = _wedge(dx, dz);
        for (const int w : {wedge + 11, wedge, wedge + 1})
            tried[static_cast<std::size_t>(w % 12)] = true;
    } else {
        tried.fill(true);
    }
    for (int k = 0; k < 12; ++k) {
        if (!tried[static_cast<std::size_t>(k)]) continue;
        for (std::size_t t = 3 * static_cast<std::size_t>(k);
             t < 3 * static_cast<std::size_t>(k) + 3; ++t) {
            const std::array<uint8_t, 3>& tri = TOP_TRIANGLES[t];
            const QVector3D& a = ring[tri[0]];
            const QVector3D& b = ring[tri[1]];
            const QVector3D& c = ring[tri[2]];
            const double ax = a.x(), az = a.z(), bx = b.x(), bz = b.z(), cx = c.x(), cz = c.z();
            const double det = (bz - cz) * (ax - cx) + (cx - bx) * (az - cz);
            if (std::abs(det) < 0.000001) continue;
            const double u = ((bz - cz) * (x - cx) + (cx - bx) * (z - cz)) / det;
            const double v = ((cz - az) * (x - cx) + (ax - cx) * (z - cz)) / det;
            const double w = 1 - u - v;
            if (u >= -0.001 && v >= -0.001 && w >= -0.001) {
                return raised(u * a.y() + v * b.y() + w * c.y());
            }
        }
    }
    return raised(ring[0].y());
}
