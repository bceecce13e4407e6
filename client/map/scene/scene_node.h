// One node of the table's 3D scene: a place in the tree with position, rotation, scale and
// visibility, drawing a mesh, one mesh many times, or a text label that faces the camera.
#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QMatrix4x4>
#include <QObject>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include "client/map/scene/material.h"
#include "client/map/scene/mesh_data.h"

// A text label, drawn without depth testing and always turned toward the camera.
struct LabelData {
    QString text;
    QFont font;
    float pixel_size = 0.01F;  // world units per font pixel
    int outline = 0;           // outline width in font pixels
    QColor color = Qt::white;
    QColor outline_color = Qt::black;
    int priority = 0;
    bool operator==(const LabelData&) const = default;
};

// The object tree owns the children; callers keep QPointers to the nodes they change later.
class SceneNode : public QObject {
    Q_OBJECT

  public:
    enum class Content { None, Mesh, Instanced, Label };

    explicit SceneNode(QObject* parent = nullptr);

    QVector3D position() const { return position_; }
    QQuaternion rotation() const { return rotation_; }
    QVector3D scale() const { return scale_; }
    bool visible() const { return visible_; }
    void set_position(QVector3D position);
    void set_rotation(QQuaternion rotation);
    void set_scale(QVector3D scale);
    void set_visible(bool visible);

    // Translation, then rotation, then scale, applied to a point of the node.
    QMatrix4x4 local_transform() const;
    // The transform from this node to the root's space.
    QMatrix4x4 world_transform() const;

    Content content() const { return content_; }
    const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
    const std::shared_ptr<const Material>& material() const { return material_; }
    const std::vector<QMatrix4x4>& instances() const { return instances_; }
    const LabelData& label() const { return label_; }

    void set_mesh(std::shared_ptr<const MeshData> mesh, std::shared_ptr<const Material> material);
    // Keeps the mesh, takes another material (a shared one: materials are never edited).
    void set_material(std::shared_ptr<const Material> material);
    void set_instanced(std::shared_ptr<const MeshData> mesh,
                       std::shared_ptr<const Material> material, std::vector<QMatrix4x4> instances);
    void set_label(LabelData label);

    // The direct children that are scene nodes, in order.
    std::vector<SceneNode*> child_nodes() const;

    // On the root: whether a change is waiting for a redraw, and the drawer's acknowledgement.
    bool redraw_pending() const { return redraw_pending_; }
    void mark_drawn() { redraw_pending_ = false; }

  Q_SIGNALS:
    // Emitted by the root once per batch of changes, until the drawer calls mark_drawn.
    void redraw_requested();

  protected:
    void childEvent(QChildEvent* event) override;

  private:
    SceneNode* _root();
    void _changed();

    QVector3D position_;
    QQuaternion rotation_;
    QVector3D scale_{1, 1, 1};
    bool visible_ = true;
    Content content_ = Content::None;
    std::shared_ptr<const MeshData> mesh_;
    std::shared_ptr<const Material> material_;
    std::vector<QMatrix4x4> instances_;
    LabelData label_;
    bool redraw_pending_ = false;
};
