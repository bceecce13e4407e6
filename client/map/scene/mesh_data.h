// Vertex lists of one drawable mesh: positions, normals, colours, optional UVs and image.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

struct MeshData {
    std::vector<QVector3D> positions;
    std::vector<QVector3D> normals;
    std::vector<QVector4D> colors;  // RGBA, 0..1
    std::vector<QVector2D> uvs;     // empty, or one per position
    QImage image;                   // the texture the UVs read, when there is one
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from the front
    bool double_sided = false;

    int64_t vertex_count() const { return static_cast<int64_t>(positions.size()); }
    int64_t triangle_count() const { return static_cast<int64_t>(indices.size() / 3); }
    bool empty() const { return indices.empty(); }

    // The smallest box around the positions; false for a mesh without any.
    bool box(QVector3D& low, QVector3D& high) const;
    // Appends the triangle (a, b, c), swapping its last two corners when its front would not
    // face `facing`. With `smooth`, its area-weighted face normal is added to its corners'
    // normals, for normalize_normals once the mesh is whole.
    // Inline: big meshes lay tens of thousands of triangles through it.
    void add_facing(uint32_t a, uint32_t b, uint32_t c, QVector3D facing, bool smooth = false) {
        const QVector3D face = face_toward(positions[a], positions[b], positions[c], facing, b, c);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        if (!smooth) return;
        if (normals.size() < positions.size()) normals.resize(positions.size());
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // The area-weighted face normal of the triangle at pa, pb, pc, turned to face `facing`: when
    // it must turn, b and c (the corners at pb and pc) are swapped.
    static QVector3D face_toward(const QVector3D& pa, const QVector3D& pb, const QVector3D& pc,
                                 QVector3D facing, uint32_t& b, uint32_t& c) {
        const QVector3D face = QVector3D::crossProduct(pb - pa, pc - pa);
        if (QVector3D::dotProduct(face, facing) < 0) {
            std::swap(b, c);
            return -face;
        }
        return face;
    }
    // Vertex normals from the area-weighted face normals of the triangles that meet there.
    void smooth_normals();
    // Makes every normal unit length (a zero normal stays zero).
    void normalize_normals();
};

// Hands the buffers of each mesh it made, once freed, to the next one it makes: a table rebuilt
// for a new map then writes into memory already mapped, rather than the kernel mapping and
// clearing fresh pages for every build. It keeps one set of buffers, the largest freed.
class MeshRecycler {
  public:
    MeshRecycler();
    // An empty mesh, its buffers holding the capacity of the last freed mesh they came from.
    std::shared_ptr<MeshData> make();

  private:
    struct Spare;
    // Shared with every mesh made, so a mesh freed after the recycler still has its home.
    std::shared_ptr<Spare> spare_;
};
