// Scene nodes: transforms, contents, and the one redraw request of the root per change.
#include "client/map/scene/scene_node.h"

#include <QChildEvent>

SceneNode::SceneNode(QObject* parent) : QObject(parent) {}

void SceneNode::set_position(QVector3D position) {
    // Setting the value a node already has asks for no redraw; the other setters of the transform
    // and visibility do the same.
    if (position == position_) return;
    position_ = position;
    _changed();
}

void SceneNode::set_rotation(QQuaternion rotation) {
    if (rotation == rotation_) return;
    rotation_ = rotation;
    _changed();
}

void SceneNode::set_scale(QVector3D scale) {
    if (scale == scale_) return;
    scale_ = scale;
    _changed();
}

void SceneNode::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    _changed();
}

QMatrix4x4 SceneNode::local_transform() const {
    QMatrix4x4 m;
    m.translate(position_);
    m.rotate(rotation_);
    m.scale(scale_);
    return m;
}

QMatrix4x4 SceneNode::world_transform() const {
    QMatrix4x4 m = local_transform();
    for (auto* p = qobject_cast<const SceneNode*>(parent()); p;
         p = qobject_cast<const SceneNode*>(p->parent())) {
        // Each ancestor is applied after everything below it. The climb ends at the first parent
        // that is not a scene node.
        m = p->local_transform() * m;
    }
    return m;
}

void SceneNode::set_mesh(std::shared_ptr<const MeshData> mesh,
                         std::shared_ptr<const Material> material) {
    // There is no comparison here, so handing over the same mesh again still requests a redraw.
    content_ = Content::Mesh;
    mesh_ = std::move(mesh);
    material_ = std::move(material);
    instances_.clear();
    _changed();
}

void SceneNode::set_material(std::shared_ptr<const Material> material) {
    // Compares pointers, not contents: an equal but separate material counts as a change.
    if (material == material_) return;
    material_ = std::move(material);
    _changed();
}

void SceneNode::set_instanced(std::shared_ptr<const MeshData> mesh,
                              std::shared_ptr<const Material> material,
                              std::vector<QMatrix4x4> instances) {
    content_ = Content::Instanced;
    mesh_ = std::move(mesh);
    material_ = std::move(material);
    instances_ = std::move(instances);
    _changed();
}

void SceneNode::set_label(LabelData label) {
    // The content kind is checked too, because an old label survives a switch to a mesh and must
    // be shown again when set anew.
    if (content_ == Content::Label && label == label_) return;
    content_ = Content::Label;
    label_ = std::move(label);
    _changed();
}

std::vector<SceneNode*> SceneNode::child_nodes() const {
    std::vector<SceneNode*> out;
    for (QObject* c : children()) {
        if (auto* n = qobject_cast<SceneNode*>(c)) out.push_back(n);
    }
    return out;
}

// Qt tells the parent, so moving a node between two trees notifies both roots.
void SceneNode::childEvent(QChildEvent* event) {
    // A node joining or leaving changes the picture as much as a moved one.
    if (event->added() || event->removed()) _changed();
    QObject::childEvent(event);
}

SceneNode* SceneNode::_root() {
    SceneNode* node = this;
    while (auto* p = qobject_cast<SceneNode*>(node->parent())) node = p;
    return node;
}

void SceneNode::_changed() {
    SceneNode* root = _root();
    if (root->redraw_pending_) return;
    // Set before the signal, so a slot that changes nodes while handling it does not emit again.
    // Further changes stay silent until mark_drawn clears the flag.
    root->redraw_pending_ = true;
    Q_EMIT root->redraw_requested();
}
