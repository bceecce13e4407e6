// The table view: builds the whole table for one map out of its layers, shows a seat's view on
// it, selects and picks cells, and draws the scene through the GL renderer only on a change.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include <QColor>
#include <QOpenGLWidget>
#include <QPointer>
#include <QRectF>
#include <QVector3D>

#include "client/map/board_grid.h"
#include "client/map/fog_texture.h"
#include "client/map/gl/table_renderer.h"
#include "client/map/scene/scene_node.h"
#include "client/map/view_camera.h"
#include "rules/base/value.h"

class PathLayer;
class PieceLayer;

class HexMapView : public QOpenGLWidget {
    Q_OBJECT

  public:
    static constexpr float SELECTION_LIFT = 0.03F;

    explicit HexMapView(QWidget* parent = nullptr);
    ~HexMapView() override;

    void build(const Value& map, const Value& content, bool show_sites = true);
    QRectF bounds() const;
    QVector3D cell_position(int64_t cell) const;
    int64_t cell_at(QVector3D point) const;
    int64_t cell_on_ray(QVector3D origin, QVector3D direction) const;
    double surface_height(double x, double z) const;
    void select(int64_t cell);

    void show_match(const Value& view, const Value& paths, const std::set<int64_t>& reach = {});
    void show_paths(const Value& paths);
    SceneNode* army_node(int64_t army) const;
    SceneNode* hold_node(int64_t hold) const;
    // A ring over the cell with a material of its own; the caller owns and frees it.
    SceneNode* spawn_pulse_ring(int64_t cell, const QColor& color);

    void set_camera(const ViewCamera& camera);
    const ViewCamera& camera() const { return m_camera; }

    int64_t frames() const { return m_frames; }
    double frames_per_second() const;
    TableRenderer::FrameStats last_frame() const { return m_last; }

    // For the layers and tests: the tree that is drawn, the grid, the fog and the build.
    SceneNode* scene() { return m_scene; }
    bool built() const { return m_built; }
    const BoardGrid& grid() const { return *m_grid; }
    const FogTexture* fog() const { return m_fog.get(); }
    SceneNode* selection_ring() const { return m_ring; }
    PieceLayer* pieces() const;
    PathLayer* paths() const;
    std::vector<SceneNode*> build_nodes() const;
    // False once a surface shader failed and the surfaces draw lit.
    bool surfaces_shaded() const { return m_renderer.surfaces_shaded(); }

  protected:
    void initializeGL() override;
    void paintGL() override;

  private:
    void _release_gl();
    SceneNode* _keep(SceneNode* node);

    Value m_map;
    Value m_content;
    std::unique_ptr<BoardGrid> m_grid;
    std::unique_ptr<FogTexture> m_fog;
    SceneNode* m_scene;
    std::vector<QPointer<SceneNode>> m_build;
    QPointer<SceneNode> m_ring;
    QPointer<PieceLayer> m_pieces;
    QPointer<PathLayer> m_paths;
    bool m_built = false;
    ViewCamera m_camera;
    TableRenderer m_renderer;
    QMetaObject::Connection m_context_gone;
    int64_t m_frames = 0;
    std::deque<int64_t> m_frame_msec;
    TableRenderer::FrameStats m_last;
};
