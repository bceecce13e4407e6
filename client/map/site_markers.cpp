// Start and relic markers with their labels.
#include "client/map/site_markers.h"

#include "client/map/board_paint.h"
#include "client/map/board_palette.h"
#include "client/map/scene/shapes.h"
#include "client/ui/ui_text.h"

namespace {

// Puts a coloured, labelled mesh on each start cell that is not negative and on each relic cell.
// build makes the two shapes once and shares them among the markers, and add_marker raises each by
// half its height because the shapes are centred on their origin.
void add_marker(SceneNode* layer, QVector3D at, std::shared_ptr<const MeshData> shape,
                const QColor& color, float height, const QString& text) {
    auto* marker = new SceneNode(layer);
    marker->set_mesh(std::move(shape), BoardPaint::solid(color));
    marker->set_position(at + QVector3D(0, height / 2, 0));
    BoardPaint::label(text, 72, 0.0085F, 20, QVector3D(0, height / 2 + SiteMarkers::LABEL_GAP, 0),
                      marker);
}

}  // namespace

void SiteMarkers::build(const BoardGrid& grid) {
    const auto keep = Shapes::box(KEEP_SIZE);
    for (std::size_t seat = 0; seat < grid.starts().size(); ++seat) {
        const int64_t cell = grid.starts()[seat];
        if (cell < 0) continue;
        // The seat index, not a running count, picks colour and label, so skipping a seat leaves
        // the others unchanged: index 2 is labelled with 3.
        const auto number = static_cast<int64_t>(seat);
        add_marker(this, grid.cell_position(cell), keep, UiKit::seat_color(number), KEEP_SIZE.y(),
                   UiKit::t(QStringLiteral("MARKER_START"), Value{{"seat", number + 1}}));
    }
    const auto spike = Shapes::cylinder(4, 0, SPIKE_RADIUS, SPIKE_HEIGHT);
    for (const int64_t cell : grid.relics()) {
        add_marker(this, grid.cell_position(cell), spike, BoardPalette::RELIC, SPIKE_HEIGHT,
                   UiKit::t(QStringLiteral("MARKER_RELIC")));
    }
}
