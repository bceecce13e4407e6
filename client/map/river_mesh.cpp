// River stretches cut in steps and draped on the land, and the pools that fill their joints.
#include "client/map/river_mesh.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "client/map/board_palette.h"

namespace RiverMesh {

namespace {

struct Builder {
    const BoardGrid& grid;
    MeshData& mesh;
    QVector4D color;

    uint32_t draped(double x, double z) {
        const double y = grid.surface_height(x, z) + LIFT;
        mesh.positions.emplace_back(static_cast<float>(x), static_cast<float>(y),
                                    static_cast<float>(z));
        mesh.normals.emplace_back(0, 1, 0);
        mesh.colors.push_back(color);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }

    void stretch(int64_t from, int64_t to) {
        const QVector3D a = grid.cell_position(from), b = grid.cell_position(to);
        const double rx = b.x() - a.x(), rz = b.z() - a.z();
        const double run = std::hypot(rx, rz);
        if (run <= 0) return;
        const double sx = -rz / run * HALF_WIDTH, sz = rx / run * HALF_WIDTH;
        // Neighbouring steps share their cut, so each cut is draped once.
        uint32_t left = 0, right = 0;
        for (int i = 0; i <= STEPS; ++i) {
            const double t = static_cast<double>(i) / STEPS;
            const double x = a.x() + rx * t, z = a.z() + rz * t;
            const uint32_t l = draped(x - sx, z - sz), r = draped(x + sx, z + sz);
            if (i > 0) mesh.indices.insert(mesh.indices.end(), {left, l, r, left, r, right});
            left = l;
            right = r;
        }
    }

    void pool(int64_t cell) {
        const QVector3D c = grid.cell_position(cell);
        const auto y = static_cast<float>(grid.surface_height(c.x(), c.z()) + LIFT);
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        auto add = [&](float x, float z) {
            mesh.positions.emplace_back(x, y, z);
            mesh.normals.emplace_back(0, 1, 0);
            mesh.colors.push_back(color);
        };
        add(c.x(), c.z());
        // Angles from +z toward +x.
        for (int k = 0; k < 6; ++k) {
            const double a = k * std::numbers::pi / 3;
            add(c.x() + static_cast<float>(std::sin(a) * HALF_WIDTH),
                c.z() + static_cast<float>(std::cos(a) * HALF_WIDTH));
        }
        for (uint32_t k = 0; k < 6; ++k) {
            mesh.indices.insert(mesh.indices.end(),
                                {first, first + 1 + (k + 1) % 6, first + 1 + k});
        }
    }
};

std::shared_ptr<const Material> river_material() {
    static const auto material = [] {
        auto m = std::make_shared<Material>();
        m->kind = Material::Kind::Unlit;
        m->color = BoardPalette::RIVER;
        m->double_sided = true;
        return std::shared_ptr<const Material>(m);
    }();
    return material;
}

}  // namespace

SceneNode* build(const BoardGrid& grid, QObject* parent) {
    // Each build writes into the buffers of the last build's rivers.
    static MeshRecycler recycler;
    auto mesh = recycler.make();
    mesh->double_sided = true;
    Builder b{grid, *mesh, QVector4D(1, 1, 1, 1)};
    // Counted first, so the mesh is reserved whole: a stretch lays two points per cut and two
    // triangles per step, a pool a centre and six points with six triangles.
    std::size_t stretches = 0, pools = 0;
    for (const std::vector<int64_t>& river : grid.rivers()) {
        for (std::size_t i = 0; i + 1 < river.size(); ++i) {
            if (river[i] >= 0 && river[i + 1] >= 0) ++stretches;
        }
        for (const int64_t cell : river) {
            if (cell >= 0) ++pools;
        }
    }
    const std::size_t vertices = stretches * 2 * (STEPS + 1) + pools * 7;
    mesh->positions.reserve(vertices);
    mesh->normals.reserve(vertices);
    mesh->colors.reserve(vertices);
    mesh->indices.reserve(stretches * 6 * STEPS + pools * 18);
    for (const std::vector<int64_t>& river : grid.rivers()) {
        // A cell off the map gets no stretch and no pool.
        for (std::size_t i = 0; i + 1 < river.size(); ++i) {
            if (river[i] >= 0 && river[i + 1] >= 0) b.stretch(river[i], river[i + 1]);
        }
        for (const int64_t cell : river) {
            if (cell >= 0) b.pool(cell);
        }
    }
    if (mesh->empty()) return nullptr;
    auto* node = new SceneNode(parent);
    node->set_mesh(std::move(mesh), river_material());
    return node;
}

}  // namespace RiverMesh
