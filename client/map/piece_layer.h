// The strongholds, relics and armies of a seat's view as pieces on the table: each kept across
// refreshes by key, rebuilt only when its shape changes and repainted only when its state does.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QVector3D>

#include "client/map/board_grid.h"
#include "client/map/mini_library.h"
#include "client/map/scene/scene_node.h"
#include "rules/base/value.h"

class PieceLayer : public SceneNode {
    Q_OBJECT

  public:
    static constexpr double HOLD_FIGURE_SCALE = 0.72;
    static constexpr double HOLD_BASE_SCALE = 0.6;
    static constexpr double SMALL_HOLD_SCALE = 0.8;
    static constexpr double STACK_STEP = 0.42;
    static constexpr double HOLD_STEP = 0.1;
    static constexpr double LABEL_GAP = 0.55;
    static constexpr QVector3D HOLD_NUDGE{0, 0, 0.55F};
    static constexpr QVector3D FORT_OFFSET{0, 0.1F, -0.12F};
    static constexpr QVector3D VAULT_OFFSET{0, 0, -0.2F};

    using SceneNode::SceneNode;

    // Takes the grid of the build, and its content for the units' points.
    void setup(const BoardGrid* grid);
    // Shows the view's strongholds, relics and armies; an unchanged view touches no node.
    void show_view(const Value& view);

    SceneNode* piece_node(const std::string& key) const;
    SceneNode* army_node(int64_t army_id) const;
    SceneNode* hold_node(int64_t hold_id) const;
    // Moves a shown army's node (the round animation); its next repaint puts it back.
    void set_army_world_position(int64_t army_id, QVector3D position);

    // For diagnostics and tests: pieces created, pieces dropped, repaints of painted pieces.
    int64_t built() const { return built_; }
    int64_t freed() const { return freed_; }
    int64_t updated() const { return updated_; }

  private:
    // What decides how a piece is built: its model look and a kind or fort flag.
    struct Shape {
        std::string_view model;
        double height = 0;
        int flags = 0;
        bool operator==(const Shape&) const = default;
    };
    using State = std::array<double, 5>;
    struct Piece {
        QPointer<SceneNode> node;
        Shape shape;
        State state{};
        bool fresh = true;
        int64_t seen = 0;  // the pass that last showed it
        QPointer<SceneNode> tinted;
        QPointer<SceneNode> rim;
        QPointer<SceneNode> label;
        bool figure = false;
    };

    Piece& _piece_for(const std::string& key, const Shape& shape, bool& is_new);
    bool _should_paint(Piece& piece, const State& state);
    // Whether a model can be shown, asked of the library once per build: a refresh touches
    // no file.
    bool _has(std::string_view model);
    void _show_hold(const Value& hold);
    void _show_relic(const Value& relic, std::vector<int64_t>& fort_cells);
    void _show_army(const Value& army, bool fort, int stack, bool fighting);

    const BoardGrid* grid_ = nullptr;
    std::unique_ptr<MiniLibrary::UnitPoints> points_;
    std::map<std::string, Piece, std::less<>> pieces_;
    std::map<std::string_view, bool> has_;
    int64_t pass_ = 0;
    int64_t built_ = 0;
    int64_t freed_ = 0;
    int64_t updated_ = 0;
};
