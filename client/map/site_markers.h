// The world preview's markers of the seats' start cells and of the relic cells.
#pragma once

#include <QVector3D>

#include "client/map/board_grid.h"
#include "client/map/scene/scene_node.h"

class SiteMarkers : public SceneNode {
    Q_OBJECT

  public:
    static constexpr QVector3D KEEP_SIZE{0.8F, 0.7F, 0.8F};  // width, height, depth
    static constexpr float SPIKE_RADIUS = 0.38F;
    static constexpr float SPIKE_HEIGHT = 0.9F;
    static constexpr float LABEL_GAP = 0.55F;

    using SceneNode::SceneNode;

    // A seat-coloured keep on every start cell and a gold spike on every relic cell, labelled.
    void build(const BoardGrid& grid);
};
