// The backdrop is built once from its map; only the camera's sideways offset changes after.
#include "client/home/menu_backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QQuaternion>

#include "client/app/screen_shape.h"
#include "client/map/mini_library.h"
#include "rules/base/hex.h"
#include "rules/map/map_gen.h"
#include "rules/map/map_index.h"

namespace {

// Builds a scene on a generated map and keeps a fixed camera on its first capital. show_map clears
// the old pieces, builds the ground, then places stronghold, relics and army in that order, which
// placed() later reports. The capital cell steers the rest: without one there is no stronghold or
// army, and the camera aims from the origin. A new room width or a resize only runs _aim again and
// leaves the pieces alone.
const QVector3D EYE_FROM_CAPITAL(-6, 10, 18);
const QVector3D LOOK_FROM_CAPITAL(-1, 0, 4.5F);

}  // namespace

MenuBackdrop::MenuBackdrop(const Value& content, QWidget* parent) : HexMapView(parent) {
    setObjectName(QStringLiteral("menu_backdrop"));
    show_map(MapGen::generate(SEED, 2, content, "small"), content);
}

std::vector<int64_t> MenuBackdrop::free_cells(const Value& map, const Value& content,
                                              int64_t capital) {
    std::vector<int64_t> out;
    const std::shared_ptr<const CellIndex> index = MapIndex::of(map, content);
    const int64_t width = Val::get_int(map, "width");
    const int64_t height = Val::get_int(map, "height");
    if (!index || !index->on_map(capital)) return out;
    const Value& terrain = Val::get_list(map, "terrain");
    const Value& ids = Val::get_list(map, "terrain_ids");
    for (int64_t cell : Hex::neighbours(capital, width, height)) {
        // The cap at the size of ARMY lets show_map index ARMY and TURNS by position in this list.
        if (out.size() == ARMY.size()) break;
        // The size check guards the terrain lookups below against a list shorter than the map.
        if (!index->is_passable(cell) || size_t(cell) >= terrain.size()) continue;
        const std::optional<int64_t> number = Val::as_int(terrain[size_t(cell)]);
        // Terrain holds indexes into terrain_ids: a 2 is skipped when ids[2] is "deadwood". A
        // number outside the list names no terrain, so the cell stays free.
        if (number && *number >= 0 && size_t(*number) < ids.size() &&
            ids[size_t(*number)] == "deadwood")
            continue;
        out.push_back(cell);
    }
    return out;
}

double MenuBackdrop::offset_for(double room, double height) {
    const double half_fov = FOV / 2 * std::numbers::pi / 180.0;
    // With FOV 35, a room of 400 and a height of 800 this is 400 * 0.3153 * 21 / 800, about 3.31.
    // The floor of 1 avoids a division by zero for a view without height.
    return room * std::tan(half_fov) * 21.0 / std::max(1.0, height);
}

void MenuBackdrop::show_map(const Value& map, const Value& content) {
    // The pointers are QPointers, so a node already destroyed elsewhere reads as null and the
    // delete does nothing.
    for (const auto& node : placed_) delete node.data();
    placed_.clear();
    army_cells_.clear();
    build(map, content, false);

    const Value& starts = Val::get_list(map, "starts");
    capital_ = starts.empty() ? -1 : Val::as_int(starts.front()).value_or(-1);
    // A cell off the grid becomes -1, the one mark for "no capital" tested below and in _aim.
    if (!grid().on_map(capital_)) capital_ = -1;
    if (capital_ >= 0)
        _place(MiniLibrary::STRONGHOLD.model, MiniLibrary::STRONGHOLD.height, capital_, 0);
    for (const Value& relic : Val::get_list(map, "relics")) {
        const int64_t cell = Val::as_int(relic).value_or(-1);
        if (grid().on_map(cell))
            _place(MiniLibrary::RELIC.model, MiniLibrary::RELIC.height, cell, 0);
    }
    if (capital_ >= 0) {
        army_cells_ = free_cells(map, content, capital_);
        for (size_t i = 0; i < army_cells_.size(); ++i) {
            const MiniLibrary::ModelLook look = MiniLibrary::unit_look(ARMY[i]);
            if (!look.empty()) _place(look.model, look.height, army_cells_[i], TURNS[i]);
        }
    }
    _aim();
}

void MenuBackdrop::_place(std::string_view model, double height, int64_t cell, double turn) {
    SceneNode* node = MiniLibrary::piece(model, height, scene());
    if (!node) return;  // no model, nothing stands there
    node->set_position(cell_position(cell));
    // The turn comes in radians and Qt wants degrees: 0.4 becomes about 22.9.
    node->set_rotation(
        QQuaternion::fromAxisAndAngle(0, 1, 0, float(turn * 180.0 / std::numbers::pi)));
    placed_.emplace_back(node);
}

std::vector<SceneNode*> MenuBackdrop::placed() const {
    std::vector<SceneNode*> out;
    for (const auto& node : placed_)
        if (node) out.push_back(node);
    return out;
}

void MenuBackdrop::set_room(double right) {
    room_ = right;
    _aim();
}

void MenuBackdrop::_aim() {
    const QVector3D target = capital_ >= 0 ? cell_position(capital_) : QVector3D();
    ViewCamera cam;
    cam.fov_degrees = FOV;
    cam.eye = target + EYE_FROM_CAPITAL;
    cam.target = target + LOOK_FROM_CAPITAL;
    cam.up = QVector3D(0, 1, 0);
    // height() is in pixels while room_ is in 2D units, so the height is divided by the scale
    // first; a scale of zero counts as 1.
    const double scale = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
    cam.offset = offset_for(room_, height() / scale);
    set_camera(cam);
}

void MenuBackdrop::resizeEvent(QResizeEvent* event) {
    HexMapView::resizeEvent(event);
    // The offset depends on the view's height, so each resize needs a new aim.
    _aim();
}
