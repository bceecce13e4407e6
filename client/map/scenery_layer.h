// The scenery models standing on every cell of the "deadwood" and "rubble" terrains, each
// terrain one mesh drawn once per cell.
#pragma once

#include <cstdint>

#include "client/map/board_grid.h"
#include "client/map/scene/scene_node.h"

class SceneryLayer : public SceneNode {
    Q_OBJECT

  public:
    using SceneNode::SceneNode;

    // Adds one instanced node per scenery terrain that the map has and whose model exists.
    void build(const BoardGrid& grid);

    // The fixed size and turn of the copy on a cell, so a rebuilt table looks the same.
    static double scale_of(int64_t cell);
    static int turn_of(int64_t cell);
};
