// The land, water and slab meshes of one map, built once per build of the table.
#include "client/map/terrain_builder.h"

#include <cmath>
#include <numbers>

#include "client/map/board_paint.h"
#include "client/map/board_palette.h"
#include "client/map/scene/shapes.h"

namespace {

constexpr double SQRT3 = BoardGrid::SQRT3;
constexpr double DEG = std::numbers::pi / 180;

QVector4D rgb_of(const QColor& c) {
    return {c.redF(), c.greenF(), c.blueF(), 1};
}

// The twelve directions k x 30 degrees from +x toward +z, made once.
const std::array<QVector3D, 12>& directions() {
    static const std::array<QVector3D, 12> table = [] {
        std::array<QVector3D, 12> t;
        for (int k = 0; k < 12; ++k) {
            t[static_cast<std::size_t>(k)] =
                QVector3D(static_cast<float>(std::cos(k * 30 * DEG)), 0,
                          static_cast<float>(std::sin(k * 30 * DEG)));
        }
        return t;
    }();
    return table;
}

QVector3D direction(int k) {
    return directions()[static_cast<std::size_t>(((k % 12) + 12) % 12)];
}

// The other cells that meet at border point k: the sides they lie across, and the number of the
// point among their own border points.
struct Meeting {
    int others;
    std::array<int, 2> sides;
    std::array<int, 2> their_points;
};
constexpr std::array<Meeting, 12> MEETINGS = [] {
    std::array<Meeting, 12> m{};
    for (int k = 0; k < 12; ++k) {
        m[static_cast<std::size_t>(k)] =
            k % 2 == 0 ? Meeting{1, {k / 2, 0}, {(k + 6) % 12, 0}}
                       : Meeting{2, {(k + 1) / 2 % 6, (k - 1) / 2}, {(k + 8) % 12, (k + 4) % 12}};
    }
    return m;
}();

bool is_steep(const std::string& id) {
    return id == "mountain" || id == "ridge";
}

}  // namespace

TerrainBuilder::TerrainBuilder(BoardGrid& grid) : grid_(grid) {
    // Parsed once per terrain, shaded per cell.
    std::vector<QVector4D> terrain_rgb;
    const Value& table = Val::get_list(grid.content(), "terrain");
    for (int64_t n = 0; n < Val::size(table); ++n) {
        const QColor c(QString::fromStdString(Val::get_text(Val::at(table, n), "color")));
        terrain_rgb.push_back(c.isValid() ? rgb_of(c) : QVector4D(0, 0, 0, 1));
    }
    const int64_t count = grid.cell_count();
    colors_.reserve(static_cast<std::size_t>(count));
    for (int64_t cell = 0; cell < count; ++cell) {
        const QVector4D rgb = terrain_rgb[static_cast<std::size_t>(grid.terrain_number(cell))];
        const auto shade = static_cast<float>(0.94 + 0.12 * noise(cell, 1));
        colors_.emplace_back(rgb.x() * shade, rgb.y() * shade, rgb.z() * shade, 1);
    }
}

SceneNode* TerrainBuilder::table(QObject* parent) const {
    const QRectF b = grid_.bounds();
    auto* node = new SceneNode(parent);
    node->set_mesh(Shapes::box(QVector3D(static_cast<float>(b.width() + 2 * TABLE_MARGIN),
                                         static_cast<float>(TABLE_THICKNESS),
                                         static_cast<float>(b.height() + 2 * TABLE_MARGIN))),
                   BoardPaint::solid(BoardPalette::TABLE));
    node->set_position(QVector3D(static_cast<float>(b.center().x()),
                                 static_cast<float>(-TABLE_THICKNESS / 2),
                                 static_cast<float>(b.center().y())));
    return node;
}

std::shared_ptr<const MeshData> TerrainBuilder::land() {
    // Each build writes into the buffers of the last build's land.
    static MeshRecycler recycler;
    auto mesh = recycler.make();
    const int64_t count = grid_.cell_count();
    grid_.cell_points().clear();
    grid_.cell_points().reserve(static_cast<std::size_t>(count));
    border_.clear();
    border_.reserve(static_cast<std::size_t>(count * 12));
    // Every cell asks for its neighbours many times: worked out once, and counted, so the mesh
    // is reserved whole and never moves while it grows.
    neighbours_.resize(static_cast<std::size_t>(count * 6));
    int64_t open_sides = 0;
    for (int64_t cell = 0; cell < count; ++cell) {
        const Hex::Axial a = Hex::cell_to_axial(cell, grid_.width());
        for (std::size_t side = 0; side < 6; ++side) {
            const Hex::Axial step = Hex::DIRS[side];
            const int64_t n =
                Hex::axial_to_cell({a.q + step.q, a.r + step.r}, grid_.width(), grid_.height());
            neighbours_[static_cast<std::size_t>(cell) * 6 + side] = static_cast<int32_t>(n);
            if (n < 0) ++open_sides;
        }
    }
    // A cell lays its centre, inner ring and up to 12 new border points, 36 top triangles, and
    // 8 points and 4 triangles per skirt.
    const auto vertices = static_cast<std::size_t>(count * 25 + open_sides * 8);
    mesh->positions.reserve(vertices);
    mesh->colors.reserve(vertices);
    mesh->normals.reserve(vertices);
    mesh->indices.reserve(static_cast<std::size_t>((count * 36 + open_sides * 4) * 3));
    for (int64_t cell = 0; cell < count; ++cell) _add_cell(cell, *mesh);
    mesh->normals.resize(mesh->positions.size());
    mesh->normalize_normals();
    return mesh;
}

void TerrainBuilder::_add_cell(int64_t cell, MeshData& mesh) {
    const std::string& id = grid_.terrain_id(cell);
    const QVector3D centre = grid_.cell_position(cell);
    const double height = centre.y();
    QVector4D base = _cell_color(cell);
    const QVector4D color = base;
    double top = height;
    const bool mountain = id == "mountain";
    if (mountain) {
        top = 1.0 + 0.8 * noise(cell, 2);
        base = rgb_of(top > SNOW_LINE ? BoardPalette::PEAK_SNOW : BoardPalette::PEAK_ROCK);
    }
    // The cell's ring, and the vertex of each of its points.
    BoardGrid::CellRing& ring = grid_.cell_points().emplace_back();
    std::array<uint32_t, 25> at;
    auto add = [&](std::size_t i, QVector3D p, QVector4D c) {
        ring[i] = p;
        at[i] = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back(p);
        mesh.colors.push_back(c);
    };
    add(0, QVector3D(centre.x(), static_cast<float>(top), centre.z()), base);
    const double inner = is_steep(id) ? STEEP_INNER_RADIUS : INNER_RADIUS;
    const QVector3D flat(centre.x(), 0, centre.z());
    std::array<bool, 6> open{};
    for (int k = 0; k < 12; ++k) {
        const QVector3D d = directions()[static_cast<std::size_t>(k)];
        double h = height;
        double tone = 0.95 + 0.1 * noise(cell, 10 + k);
        if (mountain) {
            h = MOUNTAIN_FOOT + (top - MOUNTAIN_FOOT) * (0.3 + 0.35 * noise(cell, 30 + k));
            tone = 0.8 + 0.5 * noise(cell, 50 + k);
        }
        QVector3D p = centre + d * static_cast<float>(inner);
        p.setY(static_cast<float>(h));
        const float t = static_cast<float>(tone);
        add(static_cast<std::size_t>(1 + k), p,
            QVector4D(color.x() * t, color.y() * t, color.z() * t, 1));
        const bool corner = k % 2 == 1;
        const QVector3D border = flat + d * static_cast<float>(corner ? 1.0 : SQRT3 / 2);
        // The point 0.1 beyond a side's middle lies in the neighbour across that side, so
        // the side is open exactly when that neighbour is off the map.
        if (!corner) open[static_cast<std::size_t>(k / 2)] = _neighbour(cell, k / 2) < 0;
        const uint32_t shared = _border_point(cell, border, k, mesh);
        at[static_cast<std::size_t>(13 + k)] = shared;
        ring[static_cast<std::size_t>(13 + k)] = mesh.positions[shared];
    }
    border_.insert(border_.end(), at.begin() + 13, at.end());
    // The top's triangles, laid as add_facing lays them but with their corners read from the
    // ring and the mesh grown once per cell rather than per triangle.
    const QVector3D up(0, 1, 0);
    mesh.normals.resize(mesh.positions.size());
    std::array<uint32_t, 36 * 3> top_indices;
    std::size_t laid = 0;
    for (const auto& [ia, ib, ic] : BoardGrid::TOP_TRIANGLES) {
        uint32_t b = at[ib], c = at[ic];
        const QVector3D face = MeshData::face_toward(ring[ia], ring[ib], ring[ic], up, b, c);
        const uint32_t a = at[ia];
        top_indices[laid++] = a;
        top_indices[laid++] = b;
        top_indices[laid++] = c;
        mesh.normals[a] += face;
        mesh.normals[b] += face;
        mesh.normals[c] += face;
    }
    mesh.indices.insert(mesh.indices.end(), top_indices.begin(), top_indices.end());
    for (int side = 0; side < 6; ++side) {
        if (open[static_cast<std::size_t>(side)]) _add_skirt(ring, side, mesh);
    }
}

uint32_t TerrainBuilder::_border_point(int64_t cell, QVector3D p, int k, MeshData& mesh) {
    // The cells that meet there: this one and the one across a side's middle; at a corner,
    // this one and the two around it, toward the corner's angle plus and minus 60 degrees.
    const Meeting& meeting = MEETINGS[static_cast<std::size_t>(k)];
    std::array<int64_t, 3> samples{cell, _neighbour(cell, meeting.sides[0]), -1};
    if (meeting.others == 2) samples[2] = _neighbour(cell, meeting.sides[1]);
    // Cells are laid in cell order, so one of a lower number has made the shared point.
    for (int i = 0; i < meeting.others; ++i) {
        const int64_t other = samples[static_cast<std::size_t>(i + 1)];
        if (other >= 0 && other < cell) {
            return border_[static_cast<std::size_t>(
                other * 12 + meeting.their_points[static_cast<std::size_t>(i)])];
        }
    }
    const int sample_count = 1 + meeting.others;
    double height = 0;
    QVector4D color(0, 0, 0, 0);
    int on_map = 0;
    for (int i = 0; i < sample_count; ++i) {
        const int64_t sample = samples[static_cast<std::size_t>(i)];
        if (sample < 0) continue;
        height += std::min(grid_.cell_height(sample), MOUNTAIN_FOOT);
        color += _cell_color(sample);
        ++on_map;
    }
    if (on_map > 0) {
        height /= on_map;
        color /= static_cast<float>(on_map);
    }
    color.setW(1);
    mesh.positions.emplace_back(p.x(), static_cast<float>(height), p.z());
    mesh.colors.push_back(color);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

void TerrainBuilder::_add_skirt(const BoardGrid::CellRing& ring, int side, MeshData& mesh) {
    const int m = 2 * side;
    const QVector3D out = direction(m);
    const QVector4D skirt = rgb_of(BoardPalette::SKIRT);
    for (const auto& [a, b] : {std::pair{(m + 11) % 12, m}, std::pair{m, (m + 1) % 12}}) {
        const QVector3D ta = ring[static_cast<std::size_t>(13 + a)];
        const QVector3D tb = ring[static_cast<std::size_t>(13 + b)];
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        for (const QVector3D& p :
             {ta, QVector3D(ta.x(), 0, ta.z()), tb, QVector3D(tb.x(), 0, tb.z())}) {
            mesh.positions.push_back(p);
            mesh.colors.push_back(skirt);
        }
        const uint32_t t1 = first, g1 = first + 1, t2 = first + 2, g2 = first + 3;
        mesh.add_facing(t1, g1, g2, out, true);
        mesh.add_facing(t1, g2, t2, out, true);
    }
}

std::shared_ptr<const MeshData> TerrainBuilder::water() const {
    const int64_t count = grid_.cell_count();
    const int64_t water = grid_.terrain_number_of("water");
    if (water < 0) return nullptr;
    std::vector<uint8_t> marked(static_cast<std::size_t>(count), 0);
    std::vector<int64_t> wet;
    auto mark = [&](int64_t cell) {
        if (marked[static_cast<std::size_t>(cell)]) return;
        marked[static_cast<std::size_t>(cell)] = 1;
        wet.push_back(cell);
    };
    for (int64_t cell = 0; cell < count; ++cell) {
        if (grid_.terrain_number(cell) != water) continue;
        mark(cell);
        for (const int64_t n : Hex::neighbours(cell, grid_.width(), grid_.height())) mark(n);
    }
    if (wet.empty()) return nullptr;
    static MeshRecycler recycler;
    auto mesh = recycler.make();
    mesh->double_sided = true;
    const QVector4D color = rgb_of(BoardPalette::WATER);
    const auto level = static_cast<float>(BoardGrid::WATER_LEVEL);
    const std::size_t corners = wet.size() * 18;
    mesh->positions.reserve(corners);
    mesh->normals.reserve(corners);
    mesh->colors.reserve(corners);
    mesh->indices.reserve(corners);
    for (const int64_t cell : wet) {
        QVector3D c = grid_.cell_position(cell);
        c.setY(level);
        for (int k = 0; k < 6; ++k) {
            // Stored as laid out, in the opposite turn to the land's tops.
            for (const QVector3D& p : {c, c + direction(2 * k + 3), c + direction(2 * k + 1)}) {
                mesh->indices.push_back(static_cast<uint32_t>(mesh->positions.size()));
                mesh->positions.push_back(p);
                mesh->normals.emplace_back(0, 1, 0);
                mesh->colors.push_back(color);
            }
        }
    }
    return mesh;
}

std::shared_ptr<const Material> TerrainBuilder::material(const FogTexture* cells,
                                                         bool is_water) const {
    auto m = std::make_shared<Material>();
    m->kind = is_water ? Material::Kind::Water : Material::Kind::Land;
    m->cells = cells ? &cells->texture() : nullptr;
    m->map_size = QSize(static_cast<int>(grid_.width()), static_cast<int>(grid_.height()));
    m->reach_tint = QVector3D(1.0F, 0.96F, 0.78F);
    m->grid = GRID_STRENGTH;
    m->gloss = is_water ? WATER_GLOSS : LAND_GLOSS;
    m->double_sided = is_water;
    return m;
}
