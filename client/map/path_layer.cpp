// Ribbon segments per step, one shared mesh for all routes, and the stop discs and numbers.
#include "client/map/path_layer.h"

#include <memory>

#include "client/map/board_paint.h"
#include "client/map/board_palette.h"
#include "client/map/scene/shapes.h"

namespace {

// The static is built on the first call and handed out as a pointer to const, so each redraw
// shares one material and no caller can alter it for the others.
std::shared_ptr<const Material> ribbon_material() {
    static const auto material = [] {
        auto m = std::make_shared<Material>();
        m->kind = Material::Kind::Ribbon;
        // Without the depth test, ground that rises above LIFT does not cut the ribbon off.
        m->depth_test = false;
        m->double_sided = true;
        m->blended = true;
        return std::shared_ptr<const Material>(m);
    }();
    return material;
}

// An entry that is not an integer also gives 1, so such a step is drawn at full width and opacity.
int64_t round_at(const Value& rounds, std::size_t i) {
    return Val::as_int(Val::at(rounds, static_cast<int64_t>(i))).value_or(1);
}

}  // namespace

// The grid is borrowed, not owned, and must stay alive while routes are drawn. Call this before
// show_paths, which draws nothing without a grid.
void PathLayer::setup(const BoardGrid* grid) {
    grid_ = grid;
}

bool PathLayer::show_paths(const Value& paths) {
    const Value& list = Val::is_list(paths) ? paths : Val::empty_list();
    if (list == last_) return false;
    last_ = list;
    // Ribbon, discs and number labels are all direct children of this node, so deleting the
    // children clears the whole last drawing.
    for (SceneNode* child : child_nodes()) delete child;
    ++draws_;
    if (list.empty() || !grid_) return true;
    // One mesh collects the ribbons of all marks, so any number of routes needs a single ribbon
    // node.
    auto ribbons = std::make_shared<MeshData>();
    ribbons->double_sided = true;
    for (const Value& mark : list) {
        if (Val::is_map(mark)) _add_mark(mark, *ribbons);
    }
    if (!ribbons->empty()) {
        auto* node = new SceneNode(this);
        node->set_mesh(std::move(ribbons), ribbon_material());
    }
    return true;
}

// Uses grid_ unchecked and relies on show_paths having tested it. A mark whose start is missing or
// off the map draws nothing.
void PathLayer::_add_mark(const Value& mark, MeshData& ribbons) {
    const std::optional<int64_t> from = Val::find_int(mark, "from");
    if (!from || !grid_->on_map(*from)) return;
    // The route's steps up to the first that is not a cell of the map.
    std::vector<int64_t> cells;
    for (const Value& c : Val::get_list(mark, "cells")) {
        const std::optional<int64_t> cell = Val::as_int(c);
        if (!cell || !grid_->on_map(*cell)) break;
        cells.push_back(*cell);
    }
    const Value& rounds = Val::get_list(mark, "rounds");
    const bool selected = Val::get_bool(mark, "selected");
    const QColor color =
        Val::get_bool(mark, "assault") ? BoardPalette::PATH_ASSAULT : BoardPalette::PATH;
    const QVector3D lift(0, LIFT, 0);
    QVector3D start = grid_->cell_position(*from) + lift;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int64_t round = round_at(rounds, i);
        float alpha = 1, half = HALF_WIDTH;
        if (round == 2) {
            alpha = ALPHA_NEXT;
            half = HALF_WIDTH_NEXT;
        } else if (round >= 3) {
            alpha = ALPHA_LATER;
            half = HALF_WIDTH_LATER;
        }
        // The fading multiplies: round 2 of an unselected route gets alpha 0.6 * 0.6 = 0.36 and
        // half width 0.08 * 0.75 = 0.06, the same as round 3 of a selected one.
        if (!selected) {
            alpha *= UNSELECTED_ALPHA;
            half *= UNSELECTED_WIDTH;
        }
        const QVector3D end = grid_->cell_position(cells[i]) + lift;
        // The step turned a quarter in the ground plane: a step along +x gives a side along +z.
        // Leaving y out keeps the ribbon level across its width even on a slope.
        const QVector3D side =
            QVector3D(-(end.z() - start.z()), 0, end.x() - start.x()).normalized() * half;
        // Two steps on the same cell have no direction, so their quad is skipped while the stop
        // below is still considered.
        if (!side.isNull()) {
            const auto first = static_cast<uint32_t>(ribbons.positions.size());
            const QVector4D rgba(color.redF(), color.greenF(), color.blueF(), alpha);
            for (const QVector3D& p : {start - side, end - side, end + side, start + side}) {
                ribbons.positions.push_back(p);
                ribbons.normals.emplace_back(0, 1, 0);
                ribbons.colors.push_back(rgba);
            }
            ribbons.indices.insert(ribbons.indices.end(),
                                   {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        const bool last = i + 1 == cells.size();
        // With rounds 1, 1, 2 the stops fall on the second cell, where the round changes, and on
        // the third, the last.
        const bool ends_round = last || round_at(rounds, i + 1) != round;
        if (selected && ends_round) {
            _add_stop(cells[i], round, last, color);
        } else if (!selected && last) {
            _add_stop(cells[i], 0, true, color);
        }
        start = end;
    }
}

// A number of 0 stands for no number: the disc is smaller, keeps the route's colour and gets no
// label.
void PathLayer::_add_stop(int64_t cell, int64_t number, bool is_end, const QColor& color) {
    const bool numbered = number != 0;
    const QColor disc_color = number <= 1 ? color : BoardPalette::STOP_LATER;
    const float radius = numbered ? STOP_RADIUS : END_RADIUS;
    auto* disc = new SceneNode(this);
    disc->set_mesh(Shapes::cylinder(is_end ? 6 : 14, radius, radius, STOP_HEIGHT),
                   BoardPaint::overlay(disc_color));
    const QVector3D at = grid_->cell_position(cell);
    disc->set_position(at + QVector3D(0, LIFT + STOP_LIFT, 0));
    if (!numbered) return;
    SceneNode* label = BoardPaint::label(QString::number(number), 64, 0.0075F, 14,
                                         at + QVector3D(0, LIFT + NUMBER_LIFT, 0), this);
    LabelData data = label->label();
    const bool first = number == 1;
    data.color = first ? BoardPalette::STOP_INK : BoardPalette::STOP_PAPER;
    data.outline_color = first ? BoardPalette::STOP_PAPER : BoardPalette::STOP_INK;
    data.priority = 3;
    label->set_label(std::move(data));
}
