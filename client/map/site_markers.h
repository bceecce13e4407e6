// The world preview's markers of the seats' start cells and of the relic cells.
#pragma once

#include "client/map/board_grid.h"
#include "client/map/scene/scene_node.h"

class SiteMarkers : public SceneNode {
    Q_OBJECT

  public:
    static constexpr float KEEP_WIDTH = 0.8F;
    static constexpr float KEEP_HEIGHT = 0.7F;
    static constexpr float KEEP_DEPTH = 0.8F;
    static constexpr float SPIKE_RADIUS = 0.38F;
    static constexpr float SPIKE_HEIGHT = 0.9F;
    static constexpr float LABEL_GAP = 0.55F;

    using SceneNode::SceneNode;

    // A seat-coloured keep on every start cell and a gold spike on every relic cell, labelled.
    void build(const BoardGrid& grid);
};
