// Scenery copies, sized and turned per cell.
#include "client/map/scenery_layer.h"

#include <vector>

#include "client/map/board_paint.h"
#include "client/map/mini_library.h"

// Stands one copy of a terrain's model on each of its cells, using one instanced node per terrain.
// build skips terrains without a number, model or cells, and sets each copy's size and turn by
// scale_of and turn_of, which work from the cell number alone: cell 1 gets scale 0.85 + 0.3 * 29 /
// 99, about 0.94, and turn 359.
double SceneryLayer::scale_of(int64_t cell) {
    // The divisor 99 lets both ends occur.
    return 0.85 + 0.3 * static_cast<double>((cell * 104729) % 100) / 99;
}

int SceneryLayer::turn_of(int64_t cell) {
    return static_cast<int>((cell * 7919) % 360);
}

void SceneryLayer::build(const BoardGrid& grid) {
    for (const MiniLibrary::TerrainModel& entry : MiniLibrary::SCENERY) {
        const int64_t number = grid.terrain_number_of(std::string(entry.terrain));
        if (number < 0) continue;
        const MiniLibrary::Instanced model =
            MiniLibrary::instanced(entry.look.model, entry.look.height);
        if (model.empty()) continue;
        std::vector<QMatrix4x4> copies;
        for (int64_t cell = 0; cell < grid.cell_count(); ++cell) {
            if (grid.terrain_number(cell) != number) continue;
            QMatrix4x4 m;
            m.translate(grid.cell_position(cell));
            m.rotate(static_cast<float>(turn_of(cell)), 0, 1, 0);
            m.scale(static_cast<float>(scale_of(cell)));
            // The rightmost transform acts first: the model's own, then size, turn and place.
            copies.push_back(m * model.xform);
        }
        if (copies.empty()) continue;
        auto* node = new SceneNode(this);
        node->set_instanced(model.mesh, BoardPaint::solid(Qt::white), std::move(copies));
    }
}
