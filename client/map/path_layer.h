// The routes a seat's armies are ordered to march, as ribbons above the cells with numbered
// stops where the selected army ends each round.
#pragma once

#include <cstdint>

#include "client/map/board_grid.h"
#include "client/map/scene/scene_node.h"
#include "rules/base/value.h"

class PathLayer : public SceneNode {
    Q_OBJECT

  public:
    static constexpr float LIFT = 0.3F;
    static constexpr float STOP_LIFT = 0.03F;
    static constexpr float NUMBER_LIFT = 0.12F;
    static constexpr float STOP_HEIGHT = 0.05F;
    static constexpr float STOP_RADIUS = 0.34F;
    static constexpr float END_RADIUS = 0.2F;
    static constexpr float HALF_WIDTH = 0.13F;
    static constexpr float HALF_WIDTH_NEXT = 0.08F;
    static constexpr float HALF_WIDTH_LATER = 0.06F;
    static constexpr float ALPHA_NEXT = 0.6F;
    static constexpr float ALPHA_LATER = 0.36F;
    static constexpr float UNSELECTED_ALPHA = 0.6F;
    static constexpr float UNSELECTED_WIDTH = 0.75F;

    using SceneNode::SceneNode;

    void setup(const BoardGrid* grid);
    // Draws the PathMarks in place of the last list; false when the list equals the last one
    // and nothing was done. A route stops before a cell off the map; a missing round counts
    // as 1.
    bool show_paths(const Value& paths);

    // Redraws done, for diagnostics and tests.
    int64_t draws() const { return draws_; }

  private:
    void _add_mark(const Value& mark, MeshData& ribbons);
    void _add_stop(int64_t cell, int64_t number, bool is_end, const QColor& color);

    const BoardGrid* grid_ = nullptr;
    Value last_ = Value::array();
    int64_t draws_ = 0;
};
