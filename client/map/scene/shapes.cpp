// The primitive meshes and their per-run cache.
#include "client/map/scene/shapes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

namespace Shapes {

namespace {

// Builds box, cylinder and torus meshes as vertex and triangle lists and hands out shared,
// read-only pointers to them. Each public function turns its parameters into a tuple key and
// passes it, with its own static map and a make function, to cached, which runs the make function
// for a key it has not met. The make functions append vertices and lay triangles by index, giving
// add_facing the outward direction so that the corner order need not settle the winding.
const QVector4D WHITE(1, 1, 1, 1);

uint32_t add_vertex(MeshData& m, QVector3D p, QVector3D n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(WHITE);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// One flat face of four corners, in either turn, facing `n`.
void add_quad(MeshData& m, QVector3D a, QVector3D b, QVector3D c, QVector3D d, QVector3D n) {
    // The face gets four vertices of its own, so neighbouring faces keep separate normals and the
    // edge between them stays sharp.
    const uint32_t i = add_vertex(m, a, n), j = add_vertex(m, b, n), k = add_vertex(m, c, n),
                   l = add_vertex(m, d, n);
    // Both triangles use the diagonal from a to c, so the corners must run round the edge of the
    // face; a crosswise order would overlap and leave a gap.
    m.add_facing(i, j, k, n);
    m.add_facing(i, k, l, n);
}

template <typename Key>
std::shared_ptr<const MeshData> cached(std::map<Key, std::shared_ptr<const MeshData>>& cache,
                                       const Key& key, MeshData (*make)(const Key&)) {
    // One mutex exists per key type. It stays held while make runs, so two threads asking for the
    // same key cannot build it twice; a make function that came back here with the same key type
    // would deadlock.
    static std::mutex guard;
    const std::lock_guard lock(guard);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, std::make_shared<const MeshData>(make(key))).first;
    }
    return it->second;
}

using BoxKey = std::tuple<float, float, float>;
using CylinderKey = std::tuple<int, float, float, float>;
using TorusKey = std::tuple<float, float, int, int>;

MeshData make_box(const BoxKey& key) {
    const auto [sx, sy, sz] = key;
    const float x = sx / 2, y = sy / 2, z = sz / 2;
    MeshData m;
    add_quad(m, {x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, {1, 0, 0});
    add_quad(m, {-x, -y, -z}, {-x, y, -z}, {-x, y, z}, {-x, -y, z}, {-1, 0, 0});
    add_quad(m, {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {0, 1, 0});
    add_quad(m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});
    add_quad(m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1});
    add_quad(m, {-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {0, 0, -1});
    return m;
}

// Corner k of a ring of `sides`, starting toward +z so that six sides line up with a hex.
QVector3D ring_point(int k, int sides, float radius, float y) {
    // Point k = sides is a full turn from point 0, so the side loop may ask for k + 1 without
    // wrapping.
    const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * k / sides;
    return {static_cast<float>(std::cos(a) * radius), y, static_cast<float>(std::sin(a) * radius)};
}

MeshData make_cylinder(const CylinderKey& key) {
    const auto [sides, top, bottom, height] = key;
    const float h = height / 2;
    MeshData m;
    for (int k = 0; k < sides; ++k) {
        const QVector3D b0 = ring_point(k, sides, bottom, -h),
                        b1 = ring_point(k + 1, sides, bottom, -h);
        const QVector3D t0 = ring_point(k, sides, top, h), t1 = ring_point(k + 1, sides, top, h);
        const QVector3D mid = (b0 + b1) / 2;
        QVector3D n = QVector3D::crossProduct(b1 - b0, t0 - b0).normalized();
        // The cross product may point either way; the middle of the bottom edge, seen from the
        // axis, tells which way is out.
        if (QVector3D::dotProduct(n, QVector3D(mid.x(), 0, mid.z())) < 0) n = -n;
        // In a cone t0 and t1 coincide at the tip, so a quad's second triangle would have no area.
        if (top > 0) {
            add_quad(m, b0, b1, t1, t0, n);
        } else {
            const uint32_t i = add_vertex(m, b0, n), j = add_vertex(m, b1, n),
                           l = add_vertex(m, t0, n);
            m.add_facing(i, j, l, n);
        }
    }
    for (const auto& [radius, y, up] : {std::tuple{top, h, 1.0F}, std::tuple{bottom, -h, -1.0F}}) {
        // A cone gets no top cap: 4 sides with top 0 make 4 side and 4 bottom triangles on 12 + 5
        // vertices.
        if (radius <= 0) continue;
        const QVector3D n(0, up, 0);
        const uint32_t centre = add_vertex(m, {0, y, 0}, n);
        for (int k = 0; k < sides; ++k) add_vertex(m, ring_point(k, sides, radius, y), n);
        for (int k = 0; k < sides; ++k) {
            const auto a = static_cast<uint32_t>(centre + 1 + k);
            const auto b = static_cast<uint32_t>(centre + 1 + (k + 1) % sides);
            m.add_facing(centre, a, b, n);
        }
    }
    return m;
}

MeshData make_torus(const TorusKey& key) {
    const auto [inner, outer, rings, segments] = key;
    // Radii 1 and 1.5 give a tube of radius 0.25 around a circle of radius 1.25.
    const float major = (inner + outer) / 2, minor = (outer - inner) / 2;
    MeshData m;
    for (int i = 0; i < rings; ++i) {
        const double a = 2 * std::numbers::pi * i / rings;
        const QVector3D out(static_cast<float>(std::cos(a)), 0, static_cast<float>(std::sin(a)));
        for (int j = 0; j < segments; ++j) {
            const double b = 2 * std::numbers::pi * j / segments;
            const QVector3D n = out * static_cast<float>(std::cos(b)) +
                                QVector3D(0, static_cast<float>(std::sin(b)), 0);
            add_vertex(m, out * major + n * minor, n);
        }
    }
    // Wraps both ways, so the last ring and segment join the first without doubled vertices.
    auto at = [&](int i, int j) {
        return static_cast<uint32_t>((i % rings) * segments + (j % segments));
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            const QVector3D facing = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            m.add_facing(a, b, c, facing);
            m.add_facing(a, c, d, facing);
        }
    }
    return m;
}

}  // namespace

std::shared_ptr<const MeshData> box(QVector3D size) {
    static std::map<BoxKey, std::shared_ptr<const MeshData>> cache;
    return cached(cache, BoxKey{size.x(), size.y(), size.z()}, &make_box);
}

std::shared_ptr<const MeshData> cylinder(int sides, float top_radius, float bottom_radius,
                                         float height) {
    static std::map<CylinderKey, std::shared_ptr<const MeshData>> cache;
    // Fewer than 3 sides enclose nothing, so 0, 1 and 2 share the entry for 3.
    return cached(cache, CylinderKey{std::max(sides, 3), top_radius, bottom_radius, height},
                  &make_cylinder);
}

std::shared_ptr<const MeshData> torus(float inner_radius, float outer_radius, int rings,
                                      int ring_segments) {
    static std::map<TorusKey, std::shared_ptr<const MeshData>> cache;
    return cached(
        cache, TorusKey{inner_radius, outer_radius, std::max(rings, 3), std::max(ring_segments, 3)},
        &make_torus);
}

}  // namespace Shapes
