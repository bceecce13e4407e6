// The rivers as flat ribbons draped over the land, with a pool on every river cell.
#pragma once

#include <QObject>

#include "client/map/board_grid.h"
#include "client/map/scene/scene_node.h"

namespace RiverMesh {

inline constexpr int STEPS = 12;
inline constexpr double HALF_WIDTH = 0.22;
inline constexpr double LIFT = 0.035;

// A new node under `parent` with every river of the grid, or null when there is none to draw.
// Drapes on the land's cell rings, so the land is built first.
SceneNode* build(const BoardGrid& grid, QObject* parent);

}  // namespace RiverMesh
