// The table view host: builds, shows and picks; paints only when something changed.
#include "client/map/hex_map_view.h"

#include <algorithm>

#include <QOpenGLContext>

#include "client/map/board_paint.h"
#include "client/map/board_palette.h"
#include "client/map/path_layer.h"
#include "client/map/piece_layer.h"
#include "client/map/river_mesh.h"
#include "client/map/scene/shapes.h"
#include "client/map/scenery_layer.h"
#include "client/map/site_markers.h"
#include "client/map/terrain_builder.h"
#include "platform/ui_clock.h"

// The grid starts on an empty map, so bounds(), cell_position() and grid() have an object to read
// before the first build(). It is made from content_, which is declared ahead of grid_ and is
// therefore initialised first.
HexMapView::HexMapView(QWidget* parent)
    : QOpenGLWidget(parent),
      grid_(std::make_unique<BoardGrid>(Value(), content_)),
      scene_(new SceneNode(this)) {
    connect(scene_, &SceneNode::redraw_requested, this, [this] { update(); });
}

HexMapView::~HexMapView() {
    // The context outlives this part of the object: its last signal must not reach us.
    disconnect(context_gone_);
    // Freeing GL objects needs a current context, so it happens in the destructor body, while the
    // QOpenGLWidget base is still alive and can make one current.
    if (context()) _release_gl();
    // The nodes go before the grid and fog they were built on.
    delete scene_;
}

std::vector<SceneNode*> HexMapView::build_nodes() const {
    std::vector<SceneNode*> out;
    for (const auto& n : build_) {
        // The list holds QPointers, so a node deleted elsewhere reads as null and is left out.
        if (n) out.push_back(n);
    }
    return out;
}

SceneNode* HexMapView::_keep(SceneNode* node) {
    build_.emplace_back(node);
    return node;
}

void HexMapView::build(const Value& map, const Value& content, bool show_sites) {
    // The old nodes go before the grid and fog they refer to are replaced below. An entry already
    // freed is null, which delete ignores. Rings from spawn_pulse_ring are not kept in build_, so
    // a rebuild leaves them to their owner.
    for (const auto& n : build_) delete n.data();
    build_.clear();
    ring_ = nullptr;
    pieces_ = nullptr;
    paths_ = nullptr;

    map_ = map;
    content_ = content;
    grid_ = std::make_unique<BoardGrid>(map_, content_);
    // The land and water materials take this as a raw pointer, so the fog has to outlive both
    // nodes.
    fog_ = std::make_unique<FogTexture>(*grid_);
    TerrainBuilder terrain(*grid_);

    _keep(terrain.table(scene_));
    auto* land = _keep(new SceneNode(scene_));
    land->set_mesh(terrain.land(), terrain.material(fog_.get(), false));
    auto* water = _keep(new SceneNode(scene_));
    // A map without a water sheet still gets the node, just with no mesh set.
    if (auto sheet = terrain.water()) {
        water->set_mesh(std::move(sheet), terrain.material(fog_.get(), true));
    }
    if (SceneNode* rivers = RiverMesh::build(*grid_, scene_)) _keep(rivers);
    auto* scenery = new SceneryLayer(scene_);
    _keep(scenery);
    scenery->build(*grid_);
    pieces_ = new PieceLayer(scene_);
    _keep(pieces_);
    pieces_->setup(grid_.get());
    paths_ = new PathLayer(scene_);
    _keep(paths_);
    paths_->setup(grid_.get());
    if (show_sites) {
        auto* sites = new SiteMarkers(scene_);
        _keep(sites);
        sites->build(*grid_);
    }

    // One ring serves every selection: select() moves and shows it, and each rebuild starts with
    // it hidden.
    ring_ = _keep(new SceneNode(scene_));
    ring_->set_mesh(Shapes::torus(0.78F, 0.95F, 6, 3),
                    BoardPaint::overlay(BoardPalette::SELECTION));
    ring_->set_scale(QVector3D(1, 0.25F, 1));
    ring_->set_visible(false);
    built_ = true;
    update();
}

QRectF HexMapView::bounds() const {
    return grid_->bounds();
}

QVector3D HexMapView::cell_position(int64_t cell) const {
    return grid_->cell_position(cell);
}

// Gives -1 until build() has run, the same value select() treats as no cell.
int64_t HexMapView::cell_at(QVector3D point) const {
    return built_ ? grid_->cell_at(point) : -1;
}

int64_t HexMapView::cell_on_ray(QVector3D origin, QVector3D direction) const {
    return built_ ? grid_->cell_on_ray(origin, direction) : -1;
}

double HexMapView::surface_height(double x, double z) const {
    return built_ ? grid_->surface_height(x, z) : 0.0;
}

// A negative cell or one off the map clears the selection. Before the first build there is no ring
// and the call does nothing.
void HexMapView::select(int64_t cell) {
    if (!ring_) return;
    if (cell < 0 || !grid_->on_map(cell)) {
        ring_->set_visible(false);
        return;
    }
    ring_->set_position(grid_->cell_position(cell) + QVector3D(0, SELECTION_LIFT, 0));
    ring_->set_visible(true);
}

void HexMapView::show_match(const Value& view, const Value& paths, const std::set<int64_t>& reach) {
    // fog_ is null until build() makes it, so this check also guards the call below.
    if (!built_) return;
    // The fog lives in a texture, not a node: its change asks for the frame itself.
    if (fog_->show_cells(Val::get(view, "visible"), reach)) update();
    if (pieces_) pieces_->show_view(view);
    show_paths(paths);
}

void HexMapView::show_paths(const Value& paths) {
    if (paths_) paths_->show_paths(paths);
}

SceneNode* HexMapView::army_node(int64_t army) const {
    return pieces_ ? pieces_->army_node(army) : nullptr;
}

SceneNode* HexMapView::hold_node(int64_t hold) const {
    return pieces_ ? pieces_->hold_node(hold) : nullptr;
}

SceneNode* HexMapView::spawn_pulse_ring(int64_t cell, const QColor& color) {
    if (!built_) return nullptr;
    // A fresh material per ring lets its colour change without touching other nodes.
    auto material = std::make_shared<Material>();
    material->kind = Material::Kind::Unlit;
    material->color = QColor::fromRgbF(color.redF(), color.greenF(), color.blueF(), 0.95F);
    material->blended = true;
    material->depth_test = false;
    material->priority = 2;
    auto* ring = new SceneNode(scene_);
    ring->set_mesh(Shapes::torus(0.68F, 0.96F, 8, 4), std::move(material));
    ring->set_scale(QVector3D(1, 0.25F, 1));
    // Twice the selection lift puts the pulse at 0.06 above the cell, clear of the selection ring
    // at 0.03. The cell is not checked here, so the caller makes sure it is on the map.
    ring->set_position(grid_->cell_position(cell) + QVector3D(0, 2 * SELECTION_LIFT, 0));
    return ring;
}

void HexMapView::set_camera(const ViewCamera& camera) {
    if (camera == camera_) return;
    camera_ = camera;
    update();
}

double HexMapView::frames_per_second() const {
    if (frame_msec_.size() < 2) return 0.0;
    // A count of stamps spans one fewer interval: 31 stamps over 500 ms give 1000 * 30 / 500 = 60.
    // With fewer than two stamps or a zero span the result is 0.
    const double span = double(frame_msec_.back() - frame_msec_.front());
    return span > 0 ? 1000.0 * double(frame_msec_.size() - 1) / span : 0.0;
}

void HexMapView::initializeGL() {
    renderer_.initialize();
    // Qt calls this again when the widget gets a new context, so the link to the earlier one is
    // dropped first.
    disconnect(context_gone_);
    context_gone_ = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { _release_gl(); },
        Qt::DirectConnection);
}

// Does nothing when the renderer holds no GL objects, so the destructor and the context's signal
// can both lead here. The direct connection runs it inside the signal, while the context still
// exists.
void HexMapView::_release_gl() {
    if (!renderer_.initialized()) return;
    makeCurrent();
    renderer_.release();
    doneCurrent();
}

void HexMapView::paintGL() {
    if (!renderer_.initialized()) renderer_.initialize();
    const double ratio = devicePixelRatioF();
    // Device pixels, rounded down: a width of 801 at ratio 1.25 gives 1001.
    const QSize pixels(int(width() * ratio), int(height() * ratio));
    last_ = renderer_.draw(*scene_, camera_, pixels, ratio, BoardPalette::BACKDROP);
    scene_->mark_drawn();
    ++frames_;
    const int64_t now = UiClock::shared().now_msec();
    // Stamps older than a second are dropped from the front, but two are kept so that a slow view
    // still has an interval to measure.
    frame_msec_.push_back(now);
    while (frame_msec_.size() > 2 && now - frame_msec_.front() > 1000) frame_msec_.pop_front();
}

PieceLayer* HexMapView::pieces() const {
    return pieces_;
}

PathLayer* HexMapView::paths() const {
    return paths_;
}
