// Building and painting the pieces of a view.
#include "client/map/piece_layer.h"

#include <algorithm>
#include <utility>

#include "client/map/board_paint.h"
#include "client/map/board_palette.h"
#include "client/map/scene/shapes.h"
#include "client/ui/ui_text.h"

namespace {

// The part is a child of the piece's node and goes when that node is deleted. Its rim colour holds
// until a paint step sets another material.
SceneNode* part(SceneNode* parent, std::shared_ptr<const MeshData> mesh, float height) {
    auto* node = new SceneNode(parent);
    node->set_mesh(std::move(mesh), BoardPaint::solid(BoardPalette::RIM));
    node->set_position(QVector3D(0, height, 0));
    return node;
}

// Alpha is not carried over, so the result is opaque. With f = 0.75 a channel of 0.8 becomes 0.6.
QColor scaled(const QColor& c, double f) {
    return QColor::fromRgbF(static_cast<float>(c.redF() * f), static_cast<float>(c.greenF() * f),
                            static_cast<float>(c.blueF() * f));
}

// Moves each channel the fraction f of its way to 1: with f = 0.55, 0.2 becomes 0.2 + 0.8 * 0.55 =
// 0.64.
QColor lightened(const QColor& c, double f) {
    auto up = [f](float v) { return static_cast<float>(v + (1 - v) * f); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()));
}

// Empty when the cell is missing or off the map. Callers then skip the record, so a piece it had
// from an earlier pass is not marked as seen and gets dropped.
std::optional<int64_t> on_map_cell(const BoardGrid& grid, const Value& record) {
    const std::optional<int64_t> cell = Val::find_int(record, "cell");
    if (!cell || !grid.on_map(*cell)) return std::nullopt;
    return cell;
}

}  // namespace

// Clearing has_ makes the next pass ask the library about each model again. The grid is borrowed
// and must outlive its use here.
void PieceLayer::setup(const BoardGrid* grid) {
    grid_ = grid;
    has_.clear();
    points_ = std::make_unique<MiniLibrary::UnitPoints>(grid ? grid->content() : Value());
}

SceneNode* PieceLayer::piece_node(const std::string& key) const {
    const auto it = pieces_.find(key);
    return it == pieces_.end() ? nullptr : it->second.node.data();
}

SceneNode* PieceLayer::army_node(int64_t army_id) const {
    return piece_node("army:" + std::to_string(army_id));
}

SceneNode* PieceLayer::hold_node(int64_t hold_id) const {
    return piece_node("hold:" + std::to_string(hold_id));
}

// The stored state is left alone, so a later pass moves the node back only when some value in that
// state differs.
void PieceLayer::set_army_world_position(int64_t army_id, QVector3D position) {
    if (SceneNode* node = army_node(army_id)) node->set_position(position);
}

// The order matters: strongholds and then relics fill fort_cells, which the armies read to choose
// their size and place. Pieces not shown in this pass are removed last.
void PieceLayer::show_view(const Value& view) {
    if (!grid_) return;
    ++pass_;
    std::vector<int64_t> fort_cells;
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        if (!Val::is_map(hold)) continue;
        if (const auto cell = on_map_cell(*grid_, hold)) {
            fort_cells.push_back(*cell);
            _show_hold(hold);
        }
    }
    for (const Value& relic : Val::get_list(view, "relics")) {
        if (Val::is_map(relic)) _show_relic(relic, fort_cells);
    }
    // The ids of the armies on both sides of each battle; they get the fighting rim.
    std::vector<int64_t> fighting;
    for (const Value& battle : Val::get_list(view, "battles")) {
        for (const char* side : {"a", "d"}) {
            if (const auto id = Val::find_int(battle, side)) fighting.push_back(*id);
        }
    }
    std::vector<std::pair<int64_t, int>> stacks;  // cell, armies shown there so far
    for (const Value& army : Val::get_list(view, "armies")) {
        if (!Val::is_map(army)) continue;
        const auto cell = on_map_cell(*grid_, army);
        if (!cell) continue;
        auto stack = std::find_if(stacks.begin(), stacks.end(),
                                  [&](const auto& s) { return s.first == *cell; });
        if (stack == stacks.end()) stack = stacks.insert(stacks.end(), {*cell, 0});
        const int64_t id = Val::get_int(army, "id");
        const bool fort =
            std::find(fort_cells.begin(), fort_cells.end(), *cell) != fort_cells.end();
        const bool fights = std::find(fighting.begin(), fighting.end(), id) != fighting.end();
        // The count is passed before it is raised, so the first army listed on a cell gets 0 and
        // stands lowest, the next gets 1.
        _show_army(army, fort, stack->second++, fights);
    }
    // A piece whose stamp is not this pass's number was absent from the view. Deleting its node
    // takes its parts along, and erase hands back the next iterator so the walk can go on.
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (it->second.seen == pass_) {
            ++it;
            continue;
        }
        delete it->second.node.data();
        ++freed_;
        it = pieces_.erase(it);
    }
}

// The map's keys are views, so a name passed in must outlive the entry. A "no" is kept as well,
// until setup clears it.
bool PieceLayer::_has(std::string_view model) {
    const auto it = has_.find(model);
    if (it != has_.end()) return it->second;
    return has_.emplace(model, MiniLibrary::has(model)).first->second;
}

// Finds or makes the piece and stamps it with the current pass, which saves it from the final
// sweep. When is_new comes back true the node is bare and the caller must add the parts. The
// reference stays valid while other pieces are added, as std::map does not move its elements.
PieceLayer::Piece& PieceLayer::_piece_for(const std::string& key, const Shape& shape,
                                          bool& is_new) {
    auto it = pieces_.find(key);
    if (it != pieces_.end() && it->second.shape == shape) {
        it->second.seen = pass_;
        is_new = false;
        return it->second;
    }
    // A changed shape discards the old node with all its parts, so a rebuild counts once in freed_
    // and once in built_.
    if (it != pieces_.end()) {
        delete it->second.node.data();
        ++freed_;
        pieces_.erase(it);
    }
    Piece piece;
    piece.node = new SceneNode(this);
    piece.shape = shape;
    piece.seen = pass_;
    ++built_;
    is_new = true;
    return pieces_.insert_or_assign(key, std::move(piece)).first->second;
}

// The fresh flag forces the first paint: a relic with holder 0 has a state of all zeros, equal to
// the default one, and would otherwise stay unpainted. That first paint does not count as an
// update. Whatever a paint step reads must be in the state or the shape, or a change to it goes
// unnoticed.
bool PieceLayer::_should_paint(Piece& piece, const State& state) {
    if (!piece.fresh && state == piece.state) return false;
    if (!piece.fresh) ++updated_;
    piece.fresh = false;
    piece.state = state;
    return true;
}

void PieceLayer::_show_hold(const Value& hold) {
    const int64_t cell = Val::get_int(hold, "cell");
    const bool capital = Val::get_int(hold, "capital_of", -1) >= 0;
    const bool modelled = _has(MiniLibrary::STRONGHOLD.model);
    bool is_new = false;
    // The capital flag is part of the shape because it sets the size: a hold that becomes a
    // capital is rebuilt, while a new owner only repaints it.
    Piece& p =
        _piece_for("hold:" + std::to_string(Val::get_int(hold, "id")),
                   {modelled ? MiniLibrary::STRONGHOLD.model : "", 0, capital ? 1 : 0}, is_new);
    if (is_new) {
        if (modelled) {
            // With a model, the owner's colour goes on this plate and the model keeps its own
            // materials.
            p.tinted = part(p.node, Shapes::cylinder(6, 0.93F, 0.93F, 0.1F), 0.05F);
            // A hold that is no capital gets 1.1 * 0.8 = 0.88.
            const double height = MiniLibrary::STRONGHOLD.height * (capital ? 1 : SMALL_HOLD_SCALE);
            if (SceneNode* fort =
                    MiniLibrary::piece(MiniLibrary::STRONGHOLD.model, height, p.node)) {
                fort->set_position(FORT_OFFSET);
            }
        } else {
            p.tinted =
                part(p.node, Shapes::box(QVector3D(1.15F, capital ? 0.42F : 0.3F, 1.15F)), 0.15F);
        }
    }
    const int64_t owner = Val::get_int(hold, "owner", -1);
    if (!_should_paint(p, {static_cast<double>(cell), static_cast<double>(owner)})) return;
    p.node->set_position(grid_->cell_position(cell));
    const QColor color = UiKit::seat_color(owner);
    if (p.tinted) p.tinted->set_material(BoardPaint::solid(modelled ? color : scaled(color, 0.75)));
}

void PieceLayer::_show_relic(const Value& relic, std::vector<int64_t>& fort_cells) {
    const auto cell = on_map_cell(*grid_, relic);
    if (!cell) return;
    const bool modelled = _has(MiniLibrary::RELIC.model);
    // Only a relic shown as a model counts as a fort cell, so armies there are shrunk and moved
    // forward as at a stronghold. Beside the plain shape they keep their full size.
    if (modelled) fort_cells.push_back(*cell);
    bool is_new = false;
    // The key is the cell itself, so a relic's piece never moves: its position is set once at
    // building and is not part of the state.
    Piece& p = _piece_for("relic:" + std::to_string(*cell),
                          {modelled ? MiniLibrary::RELIC.model : "", 0, 0}, is_new);
    if (is_new) {
        p.node->set_position(grid_->cell_position(*cell));
        p.rim = part(p.node, Shapes::torus(0.7F, 0.9F, 6, 3), 0.04F);
        if (modelled) {
            if (SceneNode* vault = MiniLibrary::piece(MiniLibrary::RELIC.model,
                                                      MiniLibrary::RELIC.height, p.node)) {
                vault->set_position(VAULT_OFFSET);
            }
        } else {
            p.tinted = part(p.node, Shapes::cylinder(4, 0, 0.3F, 0.8F), 0.4F);
        }
    }
    const int64_t holder = Val::get_int(relic, "holder", -1);
    if (!_should_paint(p, {static_cast<double>(holder)})) return;
    const auto material = BoardPaint::solid(UiKit::seat_color(holder));
    if (p.rim) p.rim->set_material(material);
    // Null when the relic has a model; the rim alone then shows the holder.
    if (p.tinted) p.tinted->set_material(material);
}

void PieceLayer::_show_army(const Value& army, bool fort, int stack, bool fighting) {
    const int64_t id = Val::get_int(army, "id");
    MiniLibrary::ModelLook look = MiniLibrary::army_look(army, *points_);
    // A look whose model cannot be shown is dropped here, which turns the army into a plain puck.
    if (!look.empty() && !_has(look.model)) look = {};
    const bool figure = !look.empty();
    // A puck is one shape on and off a fort cell, so it is not rebuilt when it steps there.
    const Shape shape = figure ? Shape{look.model, look.height, fort ? 1 : 0} : Shape{};
    bool is_new = false;
    // Height counts in the shape too: going from writ_bearers to seal_halberdiers keeps the model
    // but changes 1.75 to 1.85, so the piece is rebuilt.
    Piece& p = _piece_for("army:" + std::to_string(id), shape, is_new);
    if (is_new) {
        p.figure = figure;
        if (figure) {
            const auto size = static_cast<float>(fort ? HOLD_BASE_SCALE : 1);
            // On a fort cell a figure of 1.75 shrinks to 1.75 * 0.72 = 1.26, and its label then
            // sits at 1.26 + 0.55 = 1.81.
            const double height = look.height * (fort ? HOLD_FIGURE_SCALE : 1);
            p.rim = part(p.node, Shapes::cylinder(16, 0.64F * size, 0.66F * size, 0.12F), 0.06F);
            p.tinted = part(p.node, Shapes::cylinder(16, 0.54F * size, 0.58F * size, 0.14F), 0.13F);
            if (SceneNode* model = MiniLibrary::piece(look.model, height, p.node)) {
                model->set_position(QVector3D(0, 0.2F, 0));
                // A turn taken from the id, so a rebuilt army faces the same way. Ids from 0 up
                // give -25 to 24 degrees: id 1 gives 3 - 25 = -22, id 2 gives -19.
                const auto turn = static_cast<float>(((id * 53) % 50) - 25);
                model->set_rotation(QQuaternion::fromAxisAndAngle(0, 1, 0, turn));
            }
            p.label =
                BoardPaint::label({}, 64, 0.008F, 18,
                                  QVector3D(0, static_cast<float>(height + LABEL_GAP), 0), p.node);
        } else {
            p.rim = part(p.node, Shapes::cylinder(16, 0.64F, 0.66F, 0.12F), 0.06F);
            p.tinted = part(p.node, Shapes::cylinder(16, 0.46F, 0.54F, 0.36F), 0.24F);
            p.label = BoardPaint::label(
                {}, 72, 0.0085F, 20, QVector3D(0, static_cast<float>(0.48 + LABEL_GAP), 0), p.node);
        }
    }
    const int64_t cell = Val::get_int(army, "cell");
    // The second army on a fort cell is raised by 0.1 + 0.42 = 0.52. As part of the state, this
    // also repaints an army whose place in the stack changes.
    const double raise = (fort ? HOLD_STEP : 0) + STACK_STEP * stack;
    const int64_t owner = Val::get_int(army, "owner", -1);
    const int64_t squads = Val::size(Val::get_list(army, "squads"));
    // The fort flag needs no entry of its own: for a figure it is in the shape, and for a puck it
    // acts only through raise.
    if (!_should_paint(p, {static_cast<double>(cell), raise, static_cast<double>(owner),
                           static_cast<double>(squads), fighting ? 1.0 : 0.0}))
        return;
    QVector3D at = grid_->cell_position(cell) + QVector3D(0, static_cast<float>(raise), 0);
    if (p.figure && fort) at += HOLD_NUDGE;
    p.node->set_position(at);
    const QColor color = UiKit::seat_color(owner);
    if (p.rim) {
        p.rim->set_material(
            BoardPaint::solid(fighting ? BoardPalette::RIM_FIGHTING : BoardPalette::RIM));
    }
    if (p.tinted) p.tinted->set_material(BoardPaint::solid(color));
    if (p.label) {
        // The label is built with empty text and gets its squad count here, on the first paint and
        // again when the state changes.
        LabelData label = p.label->label();
        label.text = QString::number(squads);
        label.color = p.figure ? lightened(color, 0.55) : QColor(Qt::white);
        label.outline_color = Qt::black;
        p.label->set_label(std::move(label));
    }
}
