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

HexMapView::HexMapView(QWidget* parent)
    : QOpenGLWidget(parent),
      m_grid(std::make_unique<BoardGrid>(Value(), m_content)),
      m_scene(new SceneNode(this)) {
    connect(m_scene, &SceneNode::redraw_requested, this, [this] { update(); });
}

HexMapView::~HexMapView() {
    // The context outlives this part of the object: its last signal must not reach us.
    disconnect(m_context_gone);
    if (context()) _release_gl();
    // The nodes go before the grid and fog they were built on.
    delete m_scene;
}

std::vector<SceneNode*> HexMapView::build_nodes() const {
    std::vector<SceneNode*> out;
    for (const auto& n : m_build) {
        if (n) out.push_back(n);
    }
    return out;
}

SceneNode* HexMapView::_keep(SceneNode* node) {
    m_build.emplace_back(node);
    return node;
}

void HexMapView::build(const Value& map, const Value& content, bool show_sites) {
    for (const auto& n : m_build) delete n.data();
    m_build.clear();
    m_ring = nullptr;
    m_pieces = nullptr;
    m_paths = nullptr;

    m_map = map;
    m_content = content;
    m_grid = std::make_unique<BoardGrid>(m_map, m_content);
    m_fog = std::make_unique<FogTexture>(*m_grid);
    TerrainBuilder terrain(*m_grid);

    _keep(terrain.table(m_scene));
    auto* land = _keep(new SceneNode(m_scene));
    land->set_mesh(terrain.land(), terrain.material(m_fog.get(), false));
    auto* water = _keep(new SceneNode(m_scene));
    if (auto sheet = terrain.water()) {
        water->set_mesh(std::move(sheet), terrain.material(m_fog.get(), true));
    }
    if (SceneNode* rivers = RiverMesh::build(*m_grid, m_scene)) _keep(rivers);
    auto* scenery = new SceneryLayer(m_scene);
    _keep(scenery);
    scenery->build(*m_grid);
    m_pieces = new PieceLayer(m_scene);
    _keep(m_pieces);
    m_pieces->setup(m_grid.get());
    m_paths = new PathLayer(m_scene);
    _keep(m_paths);
    m_paths->setup(m_grid.get());
    if (show_sites) {
        auto* sites = new SiteMarkers(m_scene);
        _keep(sites);
        sites->build(*m_grid);
    }

    m_ring = _keep(new SceneNode(m_scene));
    m_ring->set_mesh(Shapes::torus(0.78F, 0.95F, 6, 3),
                     BoardPaint::overlay(BoardPalette::SELECTION));
    m_ring->set_scale(QVector3D(1, 0.25F, 1));
    m_ring->set_visible(false);
    m_built = true;
    update();
}

QRectF HexMapView::bounds() const {
    return m_grid->bounds();
}

QVector3D HexMapView::cell_position(int64_t cell) const {
    return m_grid->cell_position(cell);
}

int64_t HexMapView::cell_at(QVector3D point) const {
    return m_built ? m_grid->cell_at(point) : -1;
}

int64_t HexMapView::cell_on_ray(QVector3D origin, QVector3D direction) const {
    return m_built ? m_grid->cell_on_ray(origin, direction) : -1;
}

double HexMapView::surface_height(double x, double z) const {
    return m_built ? m_grid->surface_height(x, z) : 0.0;
}

void HexMapView::select(int64_t cell) {
    if (!m_ring) return;
    if (cell < 0 || !m_grid->on_map(cell)) {
        m_ring->set_visible(false);
        return;
    }
    m_ring->set_position(m_grid->cell_position(cell) + QVector3D(0, SELECTION_LIFT, 0));
    m_ring->set_visible(true);
}

void HexMapView::show_match(const Value& view, const Value& paths, const std::set<int64_t>& reach) {
    if (!m_built) return;
    // The fog lives in a texture, not a node: its change asks for the frame itself.
    if (m_fog->show_cells(Val::get(view, "visible"), reach)) update();
    if (m_pieces) m_pieces->show_view(view);
    show_paths(paths);
}

void HexMapView::show_paths(const Value& paths) {
    if (m_paths) m_paths->show_paths(paths);
}

SceneNode* HexMapView::army_node(int64_t army) const {
    return m_pieces ? m_pieces->army_node(army) : nullptr;
}

SceneNode* HexMapView::hold_node(int64_t hold) const {
    return m_pieces ? m_pieces->hold_node(hold) : nullptr;
}

SceneNode* HexMapView::spawn_pulse_ring(int64_t cell, const QColor& color) {
    if (!m_built) return nullptr;
    auto material = std::make_shared<Material>();
    material->kind = Material::Kind::Unlit;
    material->color = QColor::fromRgbF(color.redF(), color.greenF(), color.blueF(), 0.95F);
    material->blended = true;
    material->depth_test = false;
    material->priority = 2;
    auto* ring = new SceneNode(m_scene);
    ring->set_mesh(Shapes::torus(0.68F, 0.96F, 8, 4), std::move(material));
    ring->set_scale(QVector3D(1, 0.25F, 1));
    ring->set_position(m_grid->cell_position(cell) + QVector3D(0, 2 * SELECTION_LIFT, 0));
    return ring;
}

void HexMapView::set_camera(const ViewCamera& camera) {
    if (camera == m_camera) return;
    m_camera = camera;
    update();
}

double HexMapView::frames_per_second() const {
    if (m_frame_msec.size() < 2) return 0.0;
    const double span = double(m_frame_msec.back() - m_frame_msec.front());
    return span > 0 ? 1000.0 * double(m_frame_msec.size() - 1) / span : 0.0;
}

void HexMapView::initializeGL() {
    m_renderer.initialize();
    disconnect(m_context_gone);
    m_context_gone = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { _release_gl(); },
        Qt::DirectConnection);
}

void HexMapView::_release_gl() {
    if (!m_renderer.initialized()) return;
    makeCurrent();
    m_renderer.release();
    doneCurrent();
}

void HexMapView::paintGL() {
    if (!m_renderer.initialized()) m_renderer.initialize();
    const double ratio = devicePixelRatioF();
    const QSize pixels(int(width() * ratio), int(height() * ratio));
    m_last = m_renderer.draw(*m_scene, m_camera, pixels, ratio, BoardPalette::BACKDROP);
    m_scene->mark_drawn();
    ++m_frames;
    const int64_t now = UiClock::shared().now_msec();
    m_frame_msec.push_back(now);
    while (m_frame_msec.size() > 2 && now - m_frame_msec.front() > 1000) m_frame_msec.pop_front();
}

PieceLayer* HexMapView::pieces() const {
    return m_pieces;
}

PathLayer* HexMapView::paths() const {
    return m_paths;
}
