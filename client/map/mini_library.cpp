// The run's model cache, fitting of models to heights, and army looks.
#include "client/map/mini_library.h"

#include <algorithm>
#include <map>

#include <QFileInfo>
#include <QtGlobal>

#include "client/map/board_paint.h"
#include "client/map/scene/model_file.h"
#include "client/ui/ui_text.h"

namespace MiniLibrary {

namespace {

struct Entry {
    std::shared_ptr<const ModelFile> model;  // null for a file that failed to load
    QVector3D low, high;                     // the model's box in model space
};

// Map nodes stay put when others are added, so an Entry pointer from load holds until the cache is
// cleared.
std::map<std::string, Entry, std::less<>>& cache() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

// Each mesh's box through its node's transform, merged; false when no mesh has a vertex.
bool measure(const ModelFile& model, QVector3D& low, QVector3D& high) {
    bool any = false;
    model.walk([&](const ModelFile::Node& node, const QMatrix4x4& xf) {
        if (node.mesh < 0) return;
        QVector3D lo, hi;
        if (!model.meshes[static_cast<std::size_t>(node.mesh)]->box(lo, hi)) return;
        // The bits of the counter pick the corner: 5 is binary 101 and takes high x, low y, high
        // z. All eight are needed because a rotated node can turn any corner into an extreme.
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D p =
                xf.map(QVector3D(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                                 corner & 4 ? hi.z() : lo.z()));
            // The first point seeds both ends, so the box never includes an origin the model does
            // not reach.
            if (!any) {
                low = high = p;
                any = true;
            }
            low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()),
                            std::min(low.z(), p.z()));
            high = QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()),
                             std::max(high.z(), p.z()));
        }
    });
    return any;
}

// A missing file is not remembered and is looked for again on the next call. A file that fails to
// load, or has no vertices, is stored with a null model, so its warning appears once until the
// cache is cleared.
const Entry* load(std::string_view model) {
    auto it = cache().find(model);
    if (it != cache().end()) return it->second.model ? &it->second : nullptr;
    const QString path = model_path(model);
    if (!QFileInfo::exists(path)) return nullptr;
    Entry entry;
    QString error;
    entry.model = ModelFile::load(path, &error);
    if (entry.model && !measure(*entry.model, entry.low, entry.high)) {
        entry.model = nullptr;
        error = QStringLiteral("holds no mesh");
    }
    if (!entry.model) qWarning("model %s not shown: %s", qPrintable(path), qPrintable(error));
    it = cache().emplace(std::string(model), std::move(entry)).first;
    return it->second.model ? &it->second : nullptr;
}

// Centres the model on x and z and puts its lowest point at y 0. For a box from y 1 to 3 and a
// height of 4, the scale is 2 and the shift -2, so 1 lands on 0 and 3 on 4.
QMatrix4x4 fit(const Entry& e, double height) {
    // The floor keeps a flat model from dividing by zero.
    const float box = std::max(e.high.y() - e.low.y(), 0.001F);
    const auto s = static_cast<float>(height) / box;
    QMatrix4x4 m;
    // Qt applies the later scale to a point first, so the shift is given in scaled units.
    m.translate(-(e.low.x() + e.high.x()) / 2 * s, -e.low.y() * s,
                -(e.low.z() + e.high.z()) / 2 * s);
    m.scale(s);
    return m;
}

}  // namespace

QString model_path(std::string_view model) {
    return UiKit::packaged_path(
        QStringLiteral("assets/models/") +
        QString::fromUtf8(model.data(), static_cast<qsizetype>(model.size())) +
        QStringLiteral(".glb"));
}

bool has(std::string_view model) {
    return !model.empty() && load(model) != nullptr;
}

// Builds one child node per mesh node under a wrapper, so the caller can move the piece as a
// whole. Returns null for an empty name or a model that cannot be loaded.
SceneNode* piece(std::string_view model, double height, QObject* parent) {
    const Entry* e = model.empty() ? nullptr : load(model);
    if (!e) return nullptr;
    auto* wrapper = new SceneNode(parent);
    const QMatrix4x4 fitting = fit(*e, height);
    const auto material = BoardPaint::solid(Qt::white);
    e->model->walk([&](const ModelFile::Node& node, const QMatrix4x4& xf) {
        if (node.mesh < 0) return;
        auto* part = new SceneNode(wrapper);
        // The node's own transform applies first, then the fit that was measured over the whole
        // model.
        part->set_instanced(e->model->meshes[static_cast<std::size_t>(node.mesh)], material,
                            {fitting * xf});
    });
    return wrapper;
}

Instanced instanced(std::string_view model, double height) {
    const Entry* e = model.empty() ? nullptr : load(model);
    if (!e) return {};
    Instanced out;
    e->model->walk([&](const ModelFile::Node& node, const QMatrix4x4& xf) {
        // Takes the first mesh in walk order and skips the rest. The fit still uses the whole
        // model's box, so that mesh keeps its place and size within it.
        if (out.mesh || node.mesh < 0) return;
        out.mesh = e->model->meshes[static_cast<std::size_t>(node.mesh)];
        out.xform = fit(*e, height) * xf;
    });
    return out;
}

ModelLook unit_look(std::string_view unit) {
    for (const UnitModel& m : UNIT_MODELS) {
        if (m.unit == unit) return m.look;
    }
    // A unit absent from the table gets the default look.
    return {};
}

UnitPoints::UnitPoints(const Value& content) {
    const Value& units = Val::get_map(content, "units");
    for (auto it = units.begin(); it != units.end(); ++it) {
        points_.emplace(it.key(), Val::get_int(it.value(), "points"));
    }
}

int64_t UnitPoints::of(const std::string& unit) const {
    const auto it = points_.find(unit);
    // Unknown units count 0 points, so they can still be picked when nothing scores higher.
    return it == points_.end() ? 0 : it->second;
}

// Builds the points table on every call; for many armies, make one UnitPoints and use the other
// overload.
ModelLook army_look(const Value& army, const Value& content) {
    return army_look(army, UnitPoints(content));
}

ModelLook army_look(const Value& army, const UnitPoints& points) {
    const std::string* best = nullptr;
    int64_t best_points = 0;
    for (const Value& squad : Val::get_list(army, "squads")) {
        if (Val::get_int(squad, "pool") <= 0) continue;
        const Value* unit = Val::find(squad, "unit");
        if (!unit || !Val::is_text(*unit)) continue;
        const std::string& id = unit->get_ref<const std::string&>();
        const int64_t p = points.of(id);
        // The first valid squad is taken even at 0 points, and a tie keeps the earlier one: with
        // 3, 5, 5 the second squad decides the look.
        if (!best || p > best_points) {
            best = &id;
            best_points = p;
        }
    }
    return best ? unit_look(*best) : ModelLook{};
}

void _clear_cache() {
    // Invalidates every Entry pointer handed out by load. Later calls read the files again,
    // including those that failed before.
    cache().clear();
}

}  // namespace MiniLibrary
