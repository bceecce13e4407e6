// The preview builds the bare map (terrain, water, rivers, scenery and site markers) and
// rebuilds it whole for every change of the generator's inputs.
#include "client/preview/world_preview.h"

#include <algorithm>

#include <QResizeEvent>

#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "client/ui/hud.h"
#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "rules/map/map_gen.h"

// Shows one generated map and lets the buttons step through the generator's inputs. Each of the
// seed, seat and size handlers changes its one field and calls _show_map, which generates, builds,
// frames and describes the map anew. When the content does not load, the constructor stops early
// with only the error on the HUD: table_ and camera_ stay null. The buttons and taps that use them
// are connected after that point, so their handlers need no null checks, while resizeEvent and
// rebuild can run in either case and do check.
WorldPreview::WorldPreview(QString content_dir, QWidget* parent) : Screen(parent) {
    hud_ = new Hud(this);
    // Back leads home even when nothing else could be built.
    connect(hud_, &Hud::back_pressed, this, &Screen::back_requested);
    const Value result = ContentDb::load_all(content_dir.toStdString());
    if (!Val::get_bool(result, "ok")) {
        QStringList lines;
        for (const std::string& line : Val::text_list(Val::get(result, "errors")))
            lines << QString::fromStdString(line);
        hud_->show_error(UiKit::t(QStringLiteral("HUD_CONTENT_ERROR")), lines);
        return;
    }
    content_ = Val::get(result, "data");
    table_ = new HexMapView(this);
    camera_ = new TableCamera(table_, this);
    // The HUD becomes a child of the table so that it lies over the map. Qt hides a widget when
    // its parent changes, hence the show call below.
    hud_->setParent(table_);
    // The lambda holds its own QPointer, so a query after the table is destroyed gives 0.0.
    hud_->set_frame_rate([table = table_] { return table ? table->frames_per_second() : 0.0; });
    connect(camera_, &TableCamera::table_tapped, this, &WorldPreview::_tapped);
    connect(hud_, &Hud::new_map_pressed, this, &WorldPreview::_new_map);
    connect(hud_, &Hud::seats_pressed, this, &WorldPreview::_next_seats);
    connect(hud_, &Hud::size_pressed, this, &WorldPreview::_next_size);
    connect(hud_, &Hud::recenter_pressed, this, &WorldPreview::_recenter);
    table_->show();
    hud_->show();
    _show_map();
}

WorldPreview::~WorldPreview() = default;

HexMapView* WorldPreview::table() const {
    return table_.data();
}

TableCamera* WorldPreview::camera() const {
    return camera_.data();
}

Hud* WorldPreview::hud() const {
    return hud_.data();
}

// Only the HUD is rebuilt; the map and the chosen inputs stay as they are.
void WorldPreview::rebuild() {
    if (hud_) hud_->rebuild();
}

void WorldPreview::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    if (table_) table_->setGeometry(rect());
    // Geometry is relative to the parent, which is the table after a good load and this screen
    // after a failed one.
    if (hud_) hud_->setGeometry(table_ ? table_->rect() : rect());
}

void WorldPreview::_show_map() {
    map_ = MapGen::generate(seed_, seats_, content_, size_);
    table_->build(map_, content_, true);
    // The camera frames the bounds of the table, so the new map has to be built first.
    camera_->frame(table_->bounds());
    hud_->show_map(map_, QString::fromStdString(Canon::hash_of(map_)));
    hud_->show_hint();
}

void WorldPreview::_new_map() {
    ++seed_;
    _show_map();
}

void WorldPreview::_next_seats() {
    const auto it = std::find(SEAT_CHOICES.begin(), SEAT_CHOICES.end(), seats_);
    // Steps 2, 4, 6, 8 and back to 2; the first press goes from the default 4 to 6.
    seats_ =
        it == SEAT_CHOICES.end() || it + 1 == SEAT_CHOICES.end() ? SEAT_CHOICES.front() : *(it + 1);
    _show_map();
}

void WorldPreview::_next_size() {
    size_t at = 0;
    while (at < SIZE_CHOICES.size() && size_ != SIZE_CHOICES[at]) ++at;
    // From "large" at index 2, (2 + 1) % 3 gives 0, which is "small".
    size_ = SIZE_CHOICES[(at + 1) % SIZE_CHOICES.size()];
    _show_map();
}

void WorldPreview::_recenter() {
    camera_->frame(table_->bounds());
}

void WorldPreview::_tapped(QVector3D origin, QVector3D direction) {
    const int64_t cell = table_->cell_on_ray(origin, direction);
    table_->select(cell);
    // A negative cell means that the ray met no hex, so the hint takes the place of the hex facts.
    if (cell < 0) {
        hud_->show_hint();
    } else {
        hud_->show_hex(map_, content_, cell);
    }
}
