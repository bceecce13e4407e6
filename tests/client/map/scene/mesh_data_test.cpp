// Meshes recycled between builds: a freed mesh's buffers serve the next one, empty.
#include "client/map/scene/mesh_data.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<MeshData> filled(MeshRecycler& recycler, std::size_t vertices) {
    auto mesh = recycler.make();
    mesh->positions.assign(vertices, QVector3D(1, 2, 3));
    mesh->normals.assign(vertices, QVector3D(0, 1, 0));
    mesh->colors.assign(vertices, QVector4D(1, 1, 1, 1));
    mesh->uvs.assign(vertices, QVector2D(0.5F, 0.5F));
    mesh->indices.assign(vertices * 3, 7);
    mesh->double_sided = true;
    mesh->image = QImage(2, 2, QImage::Format_RGBA8888);
    return mesh;
}

TEST(MeshRecycler, HandsTheLargestFreedBuffersOnEmpty) {
    MeshRecycler recycler;
    auto big = filled(recycler, 500);
    const QVector3D* big_positions = big->positions.data();
    auto small = filled(recycler, 20);  // made while the first still lives: its own buffers
    EXPECT_NE(small->positions.data(), big_positions);
    big.reset();
    small.reset();  // smaller than the one kept, so simply freed

    auto next = recycler.make();
    EXPECT_EQ(next->positions.data(), big_positions);
    EXPECT_GE(next->indices.capacity(), 1500U);
    EXPECT_TRUE(next->positions.empty() && next->normals.empty() && next->colors.empty() &&
                next->uvs.empty() && next->indices.empty());
    EXPECT_FALSE(next->double_sided);
    EXPECT_TRUE(next->image.isNull());
}

TEST(MeshRecycler, AMeshMayOutliveItsRecycler) {
    std::shared_ptr<MeshData> mesh;
    {
        MeshRecycler recycler;
        mesh = filled(recycler, 50);
    }
    mesh.reset();  // its buffers go home to storage the mesh itself keeps alive
    SUCCEED();
}

}  // namespace
