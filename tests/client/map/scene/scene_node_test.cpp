// The scene tree: transforms, one redraw request per batch of changes, and shared shapes.
#include "client/map/scene/scene_node.h"

#include <gtest/gtest.h>
#include <QPointer>
#include <QSignalSpy>

#include "client/map/scene/shapes.h"

namespace {

// Checks how scene nodes pass changes up to their root, how transforms combine down the tree, and
// how the basic shapes are shared and wound. A change emits redraw_requested once and leaves the
// root pending; further changes stay silent until mark_drawn clears that state. The shape test
// needs no tree and works on the mesh data alone.
TEST(SceneNode, ChangesAskTheRootForOneRedraw) {
    SceneNode root;
    QSignalSpy spy(&root, &SceneNode::redraw_requested);
    auto* child = new SceneNode(&root);
    auto* grandchild = new SceneNode(child);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(root.redraw_pending());
    grandchild->set_position({1, 2, 3});
    EXPECT_EQ(spy.count(), 1);
    root.mark_drawn();
    grandchild->set_position({1, 2, 3});  // no change, no redraw
    EXPECT_EQ(spy.count(), 1);
    grandchild->set_visible(false);
    EXPECT_EQ(spy.count(), 2);
    root.mark_drawn();
    QPointer<SceneNode> kept(grandchild);
    // Deleting the child takes the grandchild with it, yet the root hears of one change only.
    delete child;
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(spy.count(), 3);
}

TEST(SceneNode, WorldTransformCarriesTheParents) {
    SceneNode root;
    root.set_position({10, 0, 0});
    root.set_scale({2, 2, 2});
    auto* child = new SceneNode(&root);
    child->set_position({1, 0, 0});
    child->set_rotation(QQuaternion::fromAxisAndAngle(0, 1, 0, 90));
    // The turn takes (1, 0, 0) to (0, 0, -1), the child's position makes it (1, 0, -1), the root's
    // scale (2, 0, -2) and the root's position (12, 0, -2).
    const QVector3D p = child->world_transform().map(QVector3D(1, 0, 0));
    EXPECT_NEAR(p.x(), 12, 1e-5);
    EXPECT_NEAR(p.z(), -2, 1e-5);
}

TEST(Shapes, AreSharedAndClosedWithOutwardFronts) {
    // These compare pointers: equal sizes must return the very same mesh, not an equal copy.
    EXPECT_EQ(Shapes::box({1, 2, 3}), Shapes::box({1, 2, 3}));
    EXPECT_NE(Shapes::box({1, 2, 3}), Shapes::box({1, 2, 4}));
    struct Case {
        const char* name;
        std::shared_ptr<const MeshData> mesh;
        int64_t triangles;
    };
    // A side normally costs two triangles, but the cone's top radius of 0 leaves one for each of
    // its 4 sides, plus 4 for the base.
    const Case cases[] = {
        {"box", Shapes::box({1, 2, 3}), 12},
        {"hex disc", Shapes::cylinder(6, 0.34F, 0.34F, 0.05F), 6 * 2 + 6 + 6},
        {"cone", Shapes::cylinder(4, 0, 0.3F, 0.8F), 4 + 4},
        {"ring", Shapes::torus(0.7F, 0.9F, 6, 3), 6 * 3 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh->triangle_count(), c.triangles);
        QVector3D low, high;
        ASSERT_TRUE(c.mesh->box(low, high));
        EXPECT_NEAR(low.y(), -high.y(), 1e-6);
        // Every front faces away from the centre of the shape.
        for (std::size_t t = 0; t < c.mesh->indices.size(); t += 3) {
            const QVector3D a = c.mesh->positions[c.mesh->indices[t]];
            const QVector3D b = c.mesh->positions[c.mesh->indices[t + 1]];
            const QVector3D d = c.mesh->positions[c.mesh->indices[t + 2]];
            const QVector3D face = QVector3D::crossProduct(b - a, d - a);
            // The triangle's middle, seen from the origin, points outward only for a convex shape
            // around the origin. The inner wall of a ring faces the origin, hence the other rule
            // for it.
            QVector3D from = (a + b + d) / 3;
            if (std::string(c.name) == "ring") {
                // Out of the tube: along the normals the tube gives its corners.
                from = c.mesh->normals[c.mesh->indices[t]] +
                       c.mesh->normals[c.mesh->indices[t + 1]] +
                       c.mesh->normals[c.mesh->indices[t + 2]];
            }
            EXPECT_GT(QVector3D::dotProduct(face, from), 0) << t / 3;
        }
    }
    QVector3D low, high;
    Shapes::torus(0.7F, 0.9F, 6, 3)->box(low, high);
    EXPECT_NEAR(high.x(), 0.9, 1e-5);
}

}  // namespace
