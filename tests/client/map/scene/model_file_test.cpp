// Reading .glb models, and refusing every file that could not be shown safely.
#include "client/map/scene/model_file.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Loads .glb fixtures through ModelFile::load and checks both of its outcomes: a model whose
// meshes, colours and node tree can be read, or null together with an error text. The path helper
// joins a relative name to the fixture directory fixed at compile time. Each refusal starts with
// an empty error string, so the text found afterwards must come from that load.
QString fixture(const char* relative) {
    return QStringLiteral(SO_FIXTURE_DIR "/table/") + QString::fromUtf8(relative);
}

TEST(ModelFile, ReadsMeshesNodesAndBaseColour) {
    QString error;
    const auto model =
        ModelFile::load(fixture("models/assets/models/scenery_deadwood2.glb"), &error);
    ASSERT_NE(model, nullptr) << error.toStdString();
    ASSERT_EQ(model->meshes.size(), 2U);
    EXPECT_EQ(model->meshes[0]->vertex_count(), 8);
    EXPECT_EQ(model->meshes[0]->triangle_count(), 12);
    EXPECT_EQ(model->meshes[0]->normals.size(), 8U);
    EXPECT_NEAR(model->meshes[0]->colors[0].x(), 0.8, 1e-6);        // the material's base colour
    EXPECT_EQ(model->meshes[1]->colors[0], QVector4D(1, 1, 1, 1));  // no material: white
    EXPECT_EQ(model->roots, std::vector<int>{0});
    std::vector<QVector3D> origins;
    model->walk([&](const ModelFile::Node& n, const QMatrix4x4& xf) {
        // A negative mesh index marks a node that draws nothing. Mapping the zero vector through
        // the transform gives the node's origin, so the list below pins both the placement and the
        // order of the walk.
        if (n.mesh >= 0) origins.push_back(xf.map(QVector3D()));
    });
    EXPECT_EQ(origins, (std::vector<QVector3D>{{0, 0, 0}, {2, 0, 0}}));
}

TEST(ModelFile, RefusesFilesItCannotShowSafely) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"missing", "bad_models/assets/models/nothing_here.glb"},
        {"not a glTF binary", "bad_models/assets/models/mini_rider.glb"},
        {"a node cycle", "bad_models/assets/models/mini_lantern.glb"},
        {"an accessor past its buffer", "bad_models/assets/models/mini_mortar.glb"},
        {"a buffer in another file", "bad_models/assets/models/mini_bell.glb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(ModelFile::load(fixture(c.file), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ModelFile, RefusesAFileOverItsSizeLimitUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.glb"));
    QFile::copy(fixture("models/assets/models/mini_judge2.glb"), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // One byte past the limit is the smallest size to be refused. Growing the file keeps its first
    // bytes, and the exact message below shows that size, not content, was the reason.
    ASSERT_TRUE(file.resize(ModelFile::MAX_BYTES + 1));  // sparse: no real disk use
    file.close();
    QString error;
    EXPECT_EQ(ModelFile::load(path, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("larger than 64 MiB"));
}

}  // namespace
