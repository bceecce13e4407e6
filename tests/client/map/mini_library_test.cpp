// Unit looks, loading and fitting of models, and failed models counting as missing.
#include "client/map/mini_library.h"

#include <set>

#include <QtGlobal>

#include <gtest/gtest.h>

#include "tests/client/map/table_fixture.h"

namespace {

using TableFixture::ModelRoot;

// The sets keep distinct names only, so a unit or model added to or dropped from the table changes
// the counts below. Several units share a model, which is why 45 units need just 21.
TEST(MiniLibrary, TablesNameEveryUnitOnceOverTwentyOneModels) {
    std::set<std::string_view> units, models;
    for (const MiniLibrary::UnitModel& m : MiniLibrary::UNIT_MODELS) {
        units.insert(m.unit);
        models.insert(m.look.model);
    }
    EXPECT_EQ(units.size(), 45U);
    EXPECT_EQ(models.size(), 21U);
    EXPECT_EQ(MiniLibrary::unit_look("crucible_colossus"),
              (MiniLibrary::ModelLook{"mini_strider_v2", 2.25}));
    // A unit outside the table yields an empty look, which callers can test for.
    EXPECT_TRUE(MiniLibrary::unit_look("nameless_band").empty());
}

TEST(MiniLibrary, ArmyLookIsTheMostValuableUnitWithWoundsLeft) {
    const Value& content = TableFixture::content();
    struct Case {
        const char* name;
        const char* squads;
        const char* model;  // "" for none
        double height;
    };
    // Each row isolates one rule of the choice. In the tie, the height tells which squad won: the
    // halberdiers stand 1.85 high, while writ bearers use the same model at 1.75. The best unit is
    // chosen before its model is looked up, so a winner without a model leaves the army without a
    // look.
    const Case cases[] = {
        {"most points", R"([{"unit":"pall_levy","pool":3},{"unit":"assize_justiciar","pool":4}])",
         "mini_lord_assize", 2.15},
        {"the dead do not count",
         R"([{"unit":"assize_justiciar","pool":0},{"unit":"pall_levy","pool":2}])", "mini_levy_v2",
         1.7},
        {"equal points: the earlier squad",
         R"([{"unit":"seal_halberdiers","pool":1},{"unit":"writ_bearers","pool":1}])",
         "mini_judge2", 1.85},
        {"an unknown unit has no points",
         R"([{"unit":"ghosts","pool":9},{"unit":"pall_levy","pool":1}])", "mini_levy_v2", 1.7},
        {"the best unit has no model", R"([{"unit":"nameless_band","pool":1}])", "", 0},
        {"no squad standing", R"([{"unit":"pall_levy","pool":0}])", "", 0},
        {"no squads", "[]", "", 0},
        {"squads that are not records", R"([7, "pall_levy", {"unit":"pall_levy","pool":1}])",
         "mini_levy_v2", 1.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value army = {{"id", 3}, {"squads", Value::parse(c.squads)}};
        const MiniLibrary::ModelLook look = MiniLibrary::army_look(army, content);
        EXPECT_EQ(look.model, c.model);
        EXPECT_DOUBLE_EQ(look.height, c.height);
    }
}

TEST(MiniLibrary, FitsAModelToItsHeightOverTheOrigin) {
    const ModelRoot root("models");
    ASSERT_TRUE(MiniLibrary::has("mini_judge2"));
    EXPECT_FALSE(MiniLibrary::has("mini_rider"));
    SceneNode parent;
    SceneNode* figure = MiniLibrary::piece("mini_judge2", 1.75, &parent);
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->child_nodes().size(), 1U);
    const SceneNode* part = figure->child_nodes()[0];
    ASSERT_EQ(part->instances().size(), 1U);
    QVector3D low, high;
    part->mesh()->box(low, high);
    // The box is in the mesh's own space, and the instance transform carries the fit, so both
    // corners must be mapped before they are compared with the wanted height.
    const QVector3D bottom = part->instances()[0].map(low), top = part->instances()[0].map(high);
    EXPECT_NEAR(bottom.y(), 0, 1e-5);
    EXPECT_NEAR(top.y(), 1.75, 1e-5);
    // Opposite corners that sum to 0 lie evenly about the origin, such as -0.4 and 0.4. This holds
    // for x and z, while y starts at 0 so that the figure stands on the ground.
    EXPECT_NEAR(bottom.x() + top.x(), 0, 1e-5);
    EXPECT_NEAR(bottom.z() + top.z(), 0, 1e-5);
    EXPECT_EQ(MiniLibrary::piece("mini_rider", 1, &parent), nullptr);
}

TEST(MiniLibrary, InstancedTakesTheFirstMeshWithItsPlacement) {
    const ModelRoot root("models");
    const MiniLibrary::Instanced first = MiniLibrary::instanced("scenery_deadwood2", 1.05);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.mesh->vertex_count(), 8);
    // The model's box is 3 high (its taller part), so everything shrinks by 1.05 / 3.
    const QVector3D top = first.xform.map(QVector3D(0.5F, 1, 0.5F));
    // 1.05 / 3 = 0.35, so the local height 1 lands at 1 x 0.35. The scale comes from the whole
    // model, although only its first mesh is returned.
    EXPECT_NEAR(top.y(), 0.35, 1e-5);
    EXPECT_TRUE(MiniLibrary::instanced("scenery_rubble", 0.85).empty());
}

TEST(MiniLibrary, ModelsThatFailToLoadCountAsMissing) {
    const ModelRoot root("bad_models");
    for (const char* name : {"mini_rider", "mini_lantern", "mini_mortar", "mini_bell"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MiniLibrary::has(name));
        EXPECT_FALSE(MiniLibrary::has(name));  // remembered, asked once
        SceneNode parent;
        EXPECT_EQ(MiniLibrary::piece(name, 1, &parent), nullptr);
        EXPECT_TRUE(MiniLibrary::instanced(name, 1).empty());
    }
}

int failure_warnings = 0;

// Message handlers are plain functions without captures, hence the counter at namespace scope.
// Warnings about other things are not counted.
void count_failure_warnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && message.contains(QStringLiteral("mini_lantern"))) {
        ++failure_warnings;
    }
}

TEST(MiniLibrary, WarnsOnceForAModelThatFailedToLoad) {
    const ModelRoot root("bad_models");
    failure_warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(&count_failure_warnings);
    SceneNode parent;
    // The first call meets the broken file and warns, and the next two must answer from the
    // remembered failure.
    EXPECT_FALSE(MiniLibrary::has("mini_lantern"));
    EXPECT_EQ(MiniLibrary::piece("mini_lantern", 1, &parent), nullptr);
    EXPECT_TRUE(MiniLibrary::instanced("mini_lantern", 1).empty());
    // The checks above are EXPECTs, which carry on after a failure. An ASSERT there could return
    // early and leave the counting handler installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(failure_warnings, 1);
}

TEST(MiniLibrary, AMissingFileIsAskedAgain) {
    const ModelRoot none("no_models");
    EXPECT_FALSE(MiniLibrary::has("mini_judge2"));
    // The file appears (here: another packaged root) and is found without forgetting anything.
    UiKit::use_packaged_root(QStringLiteral(SO_FIXTURE_DIR "/table/models"));
    // Unlike a file that fails to load, an absent one is not remembered, so the same name can
    // succeed later.
    EXPECT_TRUE(MiniLibrary::has("mini_judge2"));
}

}  // namespace
