// Box and normals of a mesh.
#include "client/map/scene/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <mutex>

bool MeshData::box(QVector3D& low, QVector3D& high) const {
    if (positions.empty()) return false;
    // Both corners start at a real vertex, not at the origin, so a mesh lying wholly to one side
    // of zero gets no box stretched back to it.
    low = high = positions.front();
    for (const QVector3D& p : positions) {
        low =
            QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
        high = QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()),
                         std::max(high.z(), p.z()));
    }
    return true;
}

void MeshData::smooth_normals() {
    // Old normals are thrown away first, so calling this twice gives the same result instead of
    // adding up.
    normals.assign(positions.size(), QVector3D());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Unnormalised, so each face weighs by its area.
        const QVector3D face =
            QVector3D::crossProduct(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    normalize_normals();
}

void MeshData::normalize_normals() {
    // A normal's three quotients in one four-lane division, which rounds each lane as a lone
    // division would: big meshes spend most of this loop waiting on the divider.
    using Lanes = float __attribute__((vector_size(16)));
    for (QVector3D& n : normals) {
        const float length = std::sqrt(n.x() * n.x() + n.y() * n.y() + n.z() * n.z());
        // Written as a negation so that a NaN length is skipped along with zero, leaving that
        // normal as it was.
        if (!(length > 0)) continue;
        // The fourth lane is only padding; its quotient is dropped.
        const Lanes unit = Lanes{n.x(), n.y(), n.z(), 1} / length;
        n = QVector3D(unit[0], unit[1], unit[2]);
    }
}

struct MeshRecycler::Spare {
    std::mutex guard;
    MeshData buffers;
};

namespace {

// Contents travel with the capacity, and the image and the double_sided flag stay behind.
void swap_buffers(MeshData& a, MeshData& b) {
    a.positions.swap(b.positions);
    a.normals.swap(b.normals);
    a.colors.swap(b.colors);
    a.uvs.swap(b.uvs);
    a.indices.swap(b.indices);
}

}  // namespace

MeshRecycler::MeshRecycler() : spare_(std::make_shared<Spare>()) {}

std::shared_ptr<MeshData> MeshRecycler::make() {
    auto* mesh = new MeshData;
    {
        const std::lock_guard lock(spare_->guard);
        // The swap leaves the spare empty, so two living meshes never hold the same buffers.
        swap_buffers(*mesh, spare_->buffers);
    }
    // Clearing drops the old vertices but keeps the allocated memory, which is the point of
    // recycling.
    mesh->positions.clear();
    mesh->normals.clear();
    mesh->colors.clear();
    mesh->uvs.clear();
    mesh->indices.clear();
    return {mesh, [spare = spare_](MeshData* freed) {
                {
                    const std::lock_guard lock(spare->guard);
                    // Capacity of the positions alone decides which set is larger; the loser goes
                    // away with the freed mesh.
                    if (freed->positions.capacity() > spare->buffers.positions.capacity()) {
                        swap_buffers(*freed, spare->buffers);
                    }
                }
                // Deleted after the lock is released, so returning memory does not hold up a
                // thread in make.
                delete freed;
            }};
}
