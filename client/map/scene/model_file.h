// A 3D model read from a single-file glTF (.glb): its meshes with their base colours, and the
// node tree that places them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QMatrix4x4>
#include <QString>

#include "client/map/scene/mesh_data.h"

struct ModelFile {
    // Larger files are refused unread: no shipped model comes near it.
    static constexpr int64_t MAX_BYTES = 64 * 1024 * 1024;

    struct Node {
        QMatrix4x4 local;
        int mesh = -1;  // position in `meshes`, -1 for none
        std::vector<int> children;
    };

    // One per glTF mesh: its triangle primitives joined, the base colour in the vertex colours.
    std::vector<std::shared_ptr<const MeshData>> meshes;
    std::vector<Node> nodes;
    std::vector<int> roots;  // the scene's nodes, in order

    // The model at `path`, or null with the reason in `error`: a missing, unreadable or
    // oversized file, a broken glTF, a reference to any other file, a node tree that is not a
    // tree, or an accessor that reads past its buffer.
    static std::shared_ptr<const ModelFile> load(const QString& path, QString* error = nullptr);

    // Every node depth first, a node before its children, with its transform to model space.
    void walk(const std::function<void(const Node&, const QMatrix4x4&)>& visit) const;
};
