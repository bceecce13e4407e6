// The menu backdrop: the camera's sideways offset, the free cells beside the capital, what
// stands on the table with and without models, and its frame on a real GL context.
#include "client/home/menu_backdrop.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/map/mini_library.h"
#include "client/ui/ui_kit.h"
#include "rules/base/hex.h"
#include "rules/map/map_gen.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_data.h"

namespace {

const Value& content() {
    return TestData::shipped_content();
}

// A 5 x 5 map of grass with its capital in the middle (cell 12), the capital's six neighbours
// given in neighbour order, and one relic in the corner. Terrain numbers count in the content's
// terrain order, as generated maps do.
Value ring_map(const std::array<const char*, 6>& around) {
    // The position in this list is the number that stands for a terrain in the map's cells.
    std::vector<std::string> ids;
    for (const Value& t : Val::get_list(content(), "terrain"))
        ids.push_back(Val::get_text(t, "id"));
    // Cells count row by row, so 12 is row 2, column 2, the middle, and 24 is row 4, column 4, the
    // last corner. The first entry of "starts" is the capital under test; the second, cell 0, just
    // gives the map another start.
    Value map = {{"v", 2},
                 {"width", 5},
                 {"height", 5},
                 {"terrain_ids", ids},
                 {"terrain", std::vector<int64_t>(25, 0)},  // grass
                 {"rivers", Value::array()},
                 {"starts", {12, 0}},
                 {"relics", {24}}};
    // Cell 12 lies off every edge of the 5 x 5 map, so all six neighbours exist and entry i of the
    // argument belongs to neighbour i.
    const Hex::Neighbours n = Hex::neighbours(12, 5, 5);
    for (int i = 0; i < n.size(); ++i) {
        // The names must be ids from the content: an unknown one would give the index one past the
        // last terrain.
        const auto at = std::find(ids.begin(), ids.end(), around[size_t(i)]);
        map["terrain"][size_t(n[i])] = int64_t(at - ids.begin());
    }
    return map;
}

// Packaged models in a private root: the fixture's, with the rider and the lantern made from
// the judge, so that all three miniatures load.
class Models {
  public:
    Models() {
        const QString from = QStringLiteral(SO_FIXTURE_DIR "/table/models/assets/models/");
        const QString to = dir_.filePath("assets/models/");
        QDir().mkpath(to);
        for (const char* name : {"structure_stronghold", "scenery_relic", "mini_judge2"})
            QFile::copy(from + name + ".glb", to + name + ".glb");
        QFile::copy(from + "mini_judge2.glb", to + "mini_rider.glb");
        QFile::copy(from + "mini_judge2.glb", to + "mini_lantern.glb");
        // The root is switched once the files are in place, and the cache is cleared after that,
        // so nothing looked up under the former root is used again.
        UiKit::use_packaged_root(dir_.path());
        MiniLibrary::_clear_cache();
    }
    // This body runs before dir_ is destroyed, so the root no longer points at the folder when
    // QTemporaryDir deletes it. Tests declare their Models before the backdrop, which therefore
    // goes first.
    ~Models() {
        UiKit::use_packaged_root({});
        MiniLibrary::_clear_cache();
    }

  private:
    QTemporaryDir dir_;
};

class MenuBackdropTest : public ::testing::Test {
  protected:
    // The screen shape is shared by the whole process, so each test hands back the upright one
    // whatever it set.
    void TearDown() override { ScreenShape::fit_size({720, 1280}); }
};

TEST_F(MenuBackdropTest, TheOffsetMovesTheSceneOutFromUnderTheRoom) {
    // The offset grows with the room covered and shrinks as the view gets taller: for a room of
    // 680, 6.2534 at height 720 becomes 6.2534 * 720 / 768 = 5.8626 at height 768.
    EXPECT_EQ(MenuBackdrop::offset_for(0, 1280), 0.0);
    EXPECT_NEAR(MenuBackdrop::offset_for(680, 720), 6.2534, 1e-4);
    EXPECT_NEAR(MenuBackdrop::offset_for(680, 768), 5.8626, 1e-4);
    EXPECT_GT(MenuBackdrop::offset_for(680, 0), 0.0);  // a view of no height counts as 1

    MenuBackdrop backdrop(content());
    ScreenShape::fit_size({720, 1280});
    backdrop.resize(720, 1280);
    EXPECT_EQ(backdrop.room(), 0.0);
    EXPECT_EQ(backdrop.h_offset(), 0.0);
    ScreenShape::fit_size({1280, 720});
    backdrop.resize(1280, 720);
    // The call goes by name through the meta-object, so set_room must stay invokable and take
    // exactly a double. A direct connection runs it at once, and the next lines can check the
    // result.
    QWidget* plain = &backdrop;  // as the home screen holds it
    ASSERT_TRUE(
        QMetaObject::invokeMethod(plain, "set_room", Qt::DirectConnection, Q_ARG(double, 680.0)));
    EXPECT_EQ(backdrop.room(), 680.0);
    EXPECT_NEAR(backdrop.h_offset(), 6.2534, 1e-4);
    ScreenShape::fit_size({1280, 768});
    backdrop.resize(1280, 768);  // aimed again at the new size
    // Hidden, the widget only gets its resize when shown; offscreen GL cannot be shown.
    QResizeEvent resized(QSize(1280, 768), QSize(1280, 720));
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(&backdrop, &resized);
    EXPECT_NEAR(backdrop.h_offset(), 5.8626, 1e-4);
}

TEST_F(MenuBackdropTest, TheCameraLooksAtTheFirstCapitalWithAFixedAim) {
    MenuBackdrop backdrop(content());
    // Generated afresh with the arguments the backdrop is expected to use itself; a change of
    // seed, player count or size there must be made here too.
    const Value map = MapGen::generate(MenuBackdrop::SEED, 2, content(), "small");
    EXPECT_EQ(backdrop.capital(), Val::get_list(map, "starts").front().get<int64_t>());
    const QVector3D capital = backdrop.cell_position(backdrop.capital());
    const ViewCamera& cam = backdrop.camera();
    // The vectors are compared without a tolerance, so the camera has to be the capital's position
    // plus these exact offsets.
    EXPECT_EQ(cam.eye, capital + QVector3D(-6, 10, 18));
    EXPECT_EQ(cam.target, capital + QVector3D(-1, 0, 4.5F));
    EXPECT_EQ(cam.up, QVector3D(0, 1, 0));
    EXPECT_EQ(cam.fov_degrees, 35.0);
    EXPECT_EQ(backdrop.army_cells(), MenuBackdrop::free_cells(map, content(), backdrop.capital()));
}

TEST_F(MenuBackdropTest, FreeCellsAreAtMostThreeInNeighbourOrder) {
    const Hex::Neighbours n = Hex::neighbours(12, 5, 5);
    struct Case {
        const char* name;
        std::array<const char*, 6> around;
        std::vector<int64_t> want;
    };
    // In the first case six neighbours are free and the list stops after three. In the second
    // water, deadwood and mountain drop out, leaving the grass at places 2 and 4, in that order.
    const Case cases[] = {
        {"all open", {"grass", "grass", "grass", "grass", "grass", "grass"}, {n[0], n[1], n[2]}},
        {"two free", {"water", "deadwood", "grass", "mountain", "grass", "deadwood"}, {n[2], n[4]}},
        {"none free", {"water", "deadwood", "mountain", "water", "deadwood", "water"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value map = ring_map(c.around);
        EXPECT_EQ(MenuBackdrop::free_cells(map, content(), 12), c.want);
        MenuBackdrop backdrop(content());
        // The backdrop already stands on its own generated map, so this also checks that a new map
        // replaces the old capital and army cells.
        backdrop.show_map(map, content());
        EXPECT_EQ(backdrop.capital(), 12);
        EXPECT_EQ(backdrop.army_cells(), c.want);
    }
}

TEST_F(MenuBackdropTest, WithModelsTheStrongholdRelicsAndThreeTurnedMiniaturesStand) {
    const Models models;
    struct Case {
        const char* name;
        std::array<const char*, 6> around;
        size_t army;
    };
    const Case cases[] = {
        {"three", {"grass", "grass", "grass", "grass", "grass", "grass"}, 3},
        {"two", {"water", "deadwood", "grass", "mountain", "grass", "deadwood"}, 2},
        {"none", {"water", "deadwood", "mountain", "water", "deadwood", "water"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBackdrop backdrop(content());
        backdrop.show_map(ring_map(c.around), content());
        const std::vector<SceneNode*> placed = backdrop.placed();
        // The order is fixed: stronghold, relic, then the miniatures from index 2. With two free
        // cells that makes 2 + 2 = 4 nodes. The check has to stop the test, since the lines below
        // index into the list.
        ASSERT_EQ(placed.size(), 2 + c.army);
        EXPECT_EQ(placed[0]->position(), backdrop.cell_position(12));
        EXPECT_EQ(placed[1]->position(), backdrop.cell_position(24));
        for (size_t i = 0; i < c.army; ++i) {
            const SceneNode* mini = placed[2 + i];
            EXPECT_EQ(mini->position(), backdrop.cell_position(backdrop.army_cells()[i]));
            // TURNS holds radians and Qt takes degrees here: -0.4 becomes about -22.92 degrees
            // about the upright axis. Turns are given out by place in the army, so two miniatures
            // use the first two.
            const QQuaternion want = QQuaternion::fromAxisAndAngle(
                0, 1, 0, float(MenuBackdrop::TURNS[i] * 180 / std::numbers::pi));
            // For a turn about the y axis the scalar and y parts say everything, as x and z are
            // zero: for -0.4 they are cos(0.2) = 0.9801 and -sin(0.2) = -0.1987.
            EXPECT_NEAR(mini->rotation().scalar(), want.scalar(), 1e-6);
            EXPECT_NEAR(mini->rotation().y(), want.y(), 1e-6);
        }
    }
    EXPECT_NEAR(MenuBackdrop::TURNS[0], -0.4, 1e-12);
    EXPECT_NEAR(MenuBackdrop::TURNS[2], 0.4, 1e-12);
}

TEST_F(MenuBackdropTest, WithoutModelsNothingStandsAndNothingComplains) {
    UiKit::use_packaged_root(QStringLiteral(SO_FIXTURE_DIR "/no_models_here"));
    MiniLibrary::_clear_cache();
    // The message handler is a plain function pointer, so its lambda cannot capture; the counter
    // has to be static. It is set to zero separately so that a repeated run in the same process
    // starts afresh.
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            // Offscreen, the platform itself says it has no GL.
            if (type != QtDebugMsg && !m.startsWith("QOpenGLWidget is not supported")) ++warnings;
        });
    {
        // The inner block destroys the backdrop while the handler is still installed, so messages
        // from its destructor count as well.
        MenuBackdrop backdrop(content());
        EXPECT_TRUE(backdrop.placed().empty());
        // Having no models still counts as a finished build, just with nothing placed.
        EXPECT_TRUE(backdrop.built());
        backdrop.resize(720, 1280);
        // Held as a copy, so that the comparison below is not of the camera with itself.
        const ViewCamera before = backdrop.camera();
        QTest::mouseClick(&backdrop, Qt::LeftButton, {}, QPoint(300, 600));
        QTest::mouseClick(&backdrop, Qt::LeftButton, {}, QPoint(300, 600));
        EXPECT_EQ(backdrop.camera(), before);  // it neither pans nor takes taps
    }
    // The handler is global to the process and must be put back before later tests log anything.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
    UiKit::use_packaged_root({});
    MiniLibrary::_clear_cache();
}

class GlMenuBackdrop : public MenuBackdropTest {
  protected:
    void SetUp() override {
        if (!Screenshot::on_display()) GTEST_SKIP() << "needs a display";
    }
    // The window must be exposed before the framebuffer is read, because the GL context comes with
    // showing the widget. EXPECT is used since ASSERT cannot return from a function with a result.
    // RGB32 drops the alpha channel, leaving plain colours to compare.
    QImage frame(MenuBackdrop& backdrop) {
        backdrop.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
        return backdrop.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(GlMenuBackdrop, OneFrameStaysWithinItsDrawBudget) {
    const Models models;
    ScreenShape::fit_size({1280, 720});
    MenuBackdrop backdrop(content());
    backdrop.resize(1280, 720);
    backdrop.set_room(680);
    // The image is thrown away; the call is made because drawing is what fills the statistics read
    // next.
    frame(backdrop);
    const TableRenderer::FrameStats stats = backdrop.last_frame();
    std::printf("backdrop frame at 1280x720: %lld draw calls, %lld triangles\n",
                static_cast<long long>(stats.draw_calls), static_cast<long long>(stats.triangles));
    // These are upper limits, not expected values; the line printed above tells how much of them a
    // frame uses.
    EXPECT_LE(stats.draw_calls, 40);
    EXPECT_LE(stats.triangles, 30000);
}

TEST_F(GlMenuBackdrop, ScreensAtBothDesignSizes) {
    const Models models;
    for (const QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        ScreenShape::fit_size(size);
        MenuBackdrop backdrop(content());
        backdrop.resize(size);
        // Wide, the room of 680 shifts the scene by 6.2534, the value checked earlier for height
        // 720; upright there is no room and no shift.
        backdrop.set_room(size.width() > size.height() ? 680 : 0);
        Screenshot::expect_matches(
            frame(backdrop), QString("menu_backdrop_%1x%2").arg(size.width()).arg(size.height()));
    }
}

}  // namespace
