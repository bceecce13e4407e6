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
    const ViewCamera& camera() const { return camera_; }

    int64_t frames() const { return frames_; }
    double frames_per_second() const;
    TableRenderer::FrameStats last_frame() const { return last_; }

    // For the layers and tests: the tree that is drawn, the grid, the fog and the build.
    SceneNode* scene() { return scene_; }
    bool built() const { return built_; }
    const BoardGrid& grid() const { return *grid_; }
    const FogTexture* fog() const { return fog_.get(); }
    SceneNode* selection_ring() const { return ring_; }
    PieceLayer* pieces() const;
    PathLayer* paths() const;
    std::vector<SceneNode*> build_nodes() const;
    // False once a surface shader failed and the surfaces draw lit.
    bool surfaces_shaded() const { return renderer_.surfaces_shaded(); }

  protected:
    void initializeGL() override;
    void paintGL() override;

  private:
    void _release_gl();
    SceneNode* _keep(SceneNode* node);

    Value map_;
    Value content_;
    std::unique_ptr<BoardGrid> grid_;
    std::unique_ptr<FogTexture> fog_;
    SceneNode* scene_;
    std::vector<QPointer<SceneNode>> build_;
    QPointer<SceneNode> ring_;
    QPointer<PieceLayer> pieces_;
    QPointer<PathLayer> paths_;
    bool built_ = false;
    ViewCamera camera_;
    TableRenderer renderer_;
    QMetaObject::Connection context_gone_;
    int64_t frames_ = 0;
    std::deque<int64_t> frame_msec_;
    TableRenderer::FrameStats last_;
};
