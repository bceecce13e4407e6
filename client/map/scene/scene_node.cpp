// Scene nodes: transforms, contents, and the one redraw request of the root per change.
#include "client/map/scene/scene_node.h"

#include <QChildEvent>

SceneNode::SceneNode(QObject* parent) : QObject(parent) {}

void SceneNode::set_position(QVector3D position) {
    if (position == m_position) return;
    m_position = position;
    _changed();
}

void SceneNode::set_rotation(QQuaternion rotation) {
    if (rotation == m_rotation) return;
    m_rotation = rotation;
    _changed();
}

void SceneNode::set_scale(QVector3D scale) {
    if (scale == m_scale) return;
    m_scale = scale;
    _changed();
}

void SceneNode::set_visible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    _changed();
}

QMatrix4x4 SceneNode::local_transform() const {
    QMatrix4x4 m;
    m.translate(m_position);
    m.rotate(m_rotation);
    m.scale(m_scale);
    return m;
}

QMatrix4x4 SceneNode::world_transform() const {
    QMatrix4x4 m = local_transform();
    for (auto* p = qobject_cast<const SceneNode*>(parent()); p;
         p = qobject_cast<const SceneNode*>(p->parent())) {
        m = p->local_transform() * m;
    }
    return m;
}

void SceneNode::set_mesh(std::shared_ptr<const MeshData> mesh,
                         std::shared_ptr<const Material> material) {
    m_content = Content::Mesh;
    m_mesh = std::move(mesh);
    m_material = std::move(material);
    m_instances.clear();
    _changed();
}

void SceneNode::set_material(std::shared_ptr<const Material> material) {
    if (material == m_material) return;
    m_material = std::move(material);
    _changed();
}

void SceneNode::set_instanced(std::shared_ptr<const MeshData> mesh,
                              std::shared_ptr<const Material> material,
                              std::vector<QMatrix4x4> instances) {
    m_content = Content::Instanced;
    m_mesh = std::move(mesh);
    m_material = std::move(material);
    m_instances = std::move(instances);
    _changed();
}

void SceneNode::set_label(LabelData label) {
    if (m_content == Content::Label && label == m_label) return;
    m_content = Content::Label;
    m_label = std::move(label);
    _changed();
}

std::vector<SceneNode*> SceneNode::child_nodes() const {
    std::vector<SceneNode*> out;
    for (QObject* c : children()) {
        if (auto* n = qobject_cast<SceneNode*>(c)) out.push_back(n);
    }
    return out;
}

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
    if (root->m_redraw_pending) return;
    root->m_redraw_pending = true;
    emit root->redraw_requested();
}
