// Camera rays and screen points, and the cells picked through them on the framed fixture.
#include "client/map/view_camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "tests/client/map/table_fixture.h"

namespace {

ViewCamera looking_down_the_table() {
    ViewCamera c;
    // Eye and target share x = 2, so the view has no sideways turn and looks down and toward
    // smaller z.
    c.eye = QVector3D(2, 12, 14);
    c.target = QVector3D(2, 0, 4);
    return c;
}

TEST(ViewCameraTest, RaysAndScreenPointsAgree) {
    for (const QSizeF size : {QSizeF(1280, 720), QSizeF(720, 1280)}) {
        SCOPED_TRACE(size.width());
        const ViewCamera c = looking_down_the_table();
        const QPointF centre = screen_of(c, size, c.target);
        EXPECT_NEAR(centre.x(), size.width() / 2, 1e-3);
        EXPECT_NEAR(centre.y(), size.height() / 2, 1e-3);
        // The two inner points lie within both viewports, so the same list serves landscape and
        // portrait.
        for (const QPointF p : {QPointF(0, 0), QPointF(size.width(), size.height()),
                                QPointF(100, 600), QPointF(700, 20)}) {
            const CameraRay ray = ray_through(c, size, p);
            EXPECT_NEAR(ray.direction.length(), 1.0, 1e-5);
            EXPECT_EQ(ray.origin, c.eye);
            // Any distance along the ray must project back to the pixel it came from; 7.5 is an
            // arbitrary one, in world units because the direction has length 1.
            const QPointF back = screen_of(c, size, ray.origin + ray.direction * 7.5F);
            EXPECT_NEAR(back.x(), p.x(), 0.01);
            EXPECT_NEAR(back.y(), p.y(), 0.01);
        }
        // A point behind the camera, or at its eye, lands far off the viewport and finite.
        for (const QVector3D p : {QVector3D(2, 14, 20), c.eye}) {
            const QPointF s = screen_of(c, size, p);
            EXPECT_TRUE(std::isfinite(s.x()) && std::isfinite(s.y()));
            EXPECT_LT(s.x(), 0);
        }
    }
    // A positive offset moves the scene to the left without turning the camera.
    ViewCamera shifted = looking_down_the_table();
    shifted.offset = 2.0;
    const QPointF s = screen_of(shifted, QSizeF(1280, 720), shifted.target);
    EXPECT_LT(s.x(), 640);
    EXPECT_NEAR(s.y(), 360, 1e-3);
    // The directions are compared exactly, so the offset may not enter the direction of a ray at
    // all, not even as rounding.
    EXPECT_EQ(
        ray_through(shifted, QSizeF(1280, 720), QPointF(640, 360)).direction,
        ray_through(looking_down_the_table(), QSizeF(1280, 720), QPointF(640, 360)).direction);
    // A degenerate viewport is taken as 1 x 1.
    const QPointF tiny = screen_of(looking_down_the_table(), QSizeF(0, 0), QVector3D(2, 0, 4));
    EXPECT_TRUE(std::isfinite(tiny.x()) && std::isfinite(tiny.y()));
}

// The cells a pick passes through: the ground cell, then the cell at each found cell's height.
std::vector<int64_t> passes(const BoardGrid& grid, const CameraRay& ray) {
    std::vector<int64_t> out;
    double level = 0;
    for (int i = 0; i < 3; ++i) {
        // Distance along the ray at which it reaches the current level.
        const double t = (level - ray.origin.y()) / ray.direction.y();
        const int64_t cell = grid.cell_at(ray.origin.x() + ray.direction.x() * t,
                                          ray.origin.z() + ray.direction.z() * t);
        out.push_back(cell);
        if (cell < 0) break;
        level = grid.cell_height(cell);
    }
    return out;
}

TEST(ViewCameraTest, PicksOnTheFramedFixture) {
    struct Case {
        QSize size;
        QPointF point;
        std::vector<int64_t> passes;  // empty: not pinned
        int64_t cell;
    };
    // In each pinned row the picked cell is the last of the three passes. At 720 x 1280, moving
    // the point from y 453 to 465 changes the third pass from 5 to 4, and the pick with it.
    const Case cases[] = {
        {{1280, 720}, {396, 138}, {0, 1, 0}, 0},  // A, B, A
        {{1280, 720}, {828, 138}, {5, 4, 4}, 4},  // A, B, B
        {{1280, 720}, {678, 264}, {9, 15, 15}, 15},
        {{1280, 720}, {640, 30}, {}, -1},  // beyond the far edge
        {{1280, 720}, {0, 0}, {}, -1},
        {{1280, 720}, {1279, 0}, {}, -1},
        {{1280, 720}, {0, 719}, {}, -1},
        {{1280, 720}, {1279, 719}, {}, -1},
        {{720, 1280}, {156, 453}, {0, 1, 0}, 0},
        {{720, 1280}, {519, 453}, {5, 4, 5}, 5},
        {{720, 1280}, {519, 465}, {5, 4, 4}, 4},
        {{720, 1280}, {378, 558}, {8, 15, 15}, 15},
        {{720, 1280}, {360, 100}, {}, -1},
        {{720, 1280}, {0, 0}, {}, -1},
        {{720, 1280}, {719, 0}, {}, -1},
        {{720, 1280}, {0, 1279}, {}, -1},
        {{720, 1280}, {719, 1279}, {}, -1},
    };
    // The pixel points hold for one framing each, so every size gets its own view and camera, and
    // the cases of the other size are skipped.
    for (const QSize size : {QSize(1280, 720), QSize(720, 1280)}) {
        HexMapView view;
        view.resize(size);
        // Declared after the view it points to, so it is destroyed first.
        TableCamera camera(&view);
        view.build(TableFixture::map(), TableFixture::content());
        camera.frame(view.bounds());
        for (const Case& c : cases) {
            if (c.size != size) continue;
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at "
                                            << c.point.x() << "," << c.point.y());
            const CameraRay ray = ray_through(camera.camera(), QSizeF(size), c.point);
            if (!c.passes.empty()) {
                EXPECT_EQ(passes(view.grid(), ray), c.passes);
            }
            EXPECT_EQ(view.cell_on_ray(ray.origin, ray.direction), c.cell);
        }
    }
}

}  // namespace
