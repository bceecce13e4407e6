// Reading .glb models through tinygltf, with every index and byte range checked before use.
#include "client/map/scene/model_file.h"

#include <cstring>

#include <tiny_gltf.h>
#include <QFile>
#include <QFileInfo>
#include <QQuaternion>

namespace {

// No model may reach outside its own file.
bool refuse_exists(const std::string&, void*) {
    return false;
}
std::string keep_path(const std::string& path, void*) {
    // The path goes back unexpanded, since nothing is going to be opened through it.
    return path;
}
bool refuse_read(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // The text lands in the loader's error string, which load appends to its reason when the parse
    // fails.
    if (err) *err += "external file refused: " + path;
    return false;
}
bool refuse_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Images are not drawn; their bytes are left undecoded.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                const unsigned char*, int, void*) {
    // Reporting success keeps a model with textures loadable; false would count as a failed image.
    return true;
}

// An empty URI means the bytes come from the .glb itself, and a data URI carries them inline.
// Searching backwards from position 0 can match only at the very start.
bool is_embedded(const std::string& uri) {
    return uri.empty() || uri.rfind("data:", 0) == 0;
}

// A checked window into a buffer of the tinygltf model. It owns nothing, so it must not outlive
// the model, and the readers below rely on span_of having filled it and on an element index below
// count.
struct Span {
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int component = 0;
};

// Zero marks a component type that is not handled, doubles included; span_of turns it into a
// refusal.
std::size_t component_size(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// The bytes of an accessor, or false when any part of it lies outside its view and buffer.
bool span_of(const tinygltf::Model& m, int accessor, int components, Span& out) {
    if (accessor < 0 || static_cast<std::size_t>(accessor) >= m.accessors.size()) return false;
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessor)];
    // A sparse accessor keeps its values as patches elsewhere, and one without a view has no bytes
    // to point at, so neither can be described by a Span.
    if (a.sparse.isSparse || a.bufferView < 0 ||
        static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        return false;
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) return false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size()) return false;
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    // The length is compared with what remains after the offset, because adding the two could wrap
    // around and pass.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) return false;
    const std::size_t element =
        component_size(a.componentType) * static_cast<std::size_t>(components);
    if (element == 0) return false;
    // A stride of zero means tightly packed elements: three floats then step by 12 bytes.
    const std::size_t stride = v.byteStride > 0 ? v.byteStride : element;
    if (stride < element) return false;
    // An empty accessor has no bytes to check, and count - 1 would wrap to a huge number.
    if (a.count > 0) {
        const std::size_t count = a.count;
        // The division bounds the count first, so the product in the next check cannot overflow.
        if (a.byteOffset > v.byteLength || count - 1 > (v.byteLength - a.byteOffset) / stride)
            return false;
        // The last element needs only its own size, not a full stride. With a view of 36 bytes,
        // offset 0 and stride 12, three elements end at 24 + 12 = 36 and pass; a fourth passes the
        // division (3 is not above 3) but ends at 48 and is refused here.
        if (a.byteOffset + stride * (count - 1) + element > v.byteLength) return false;
    }
    out.base = data.data() + v.byteOffset + a.byteOffset;
    out.stride = stride;
    out.count = a.count;
    out.component = a.componentType;
    return true;
}

float read_float(const Span& s, std::size_t i, int c) {
    float f = 0;
    // Copied rather than cast, since the bytes need not be aligned for a float. The component type
    // is not looked at, so callers check for FLOAT beforehand.
    std::memcpy(&f, s.base + i * s.stride + 4 * static_cast<std::size_t>(c), 4);
    return f;
}

// Widens an index to 32 bits. The default branch reads four bytes, so the caller lets through only
// the three unsigned types.
uint32_t read_index(const Span& s, std::size_t i) {
    const unsigned char* p = s.base + i * s.stride;
    switch (s.component) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v = 0;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            uint32_t v = 0;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// White is the fallback for a missing material or a malformed factor, because it leaves vertex
// colours unchanged when multiplied in.
QVector4D base_color(const tinygltf::Model& m, int material) {
    if (material < 0 || static_cast<std::size_t>(material) >= m.materials.size())
        return {1, 1, 1, 1};
    const std::vector<double>& f =
        m.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) return {1, 1, 1, 1};
    return {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
            static_cast<float>(f[3])};
}

// Appends one triangle primitive; false when its data cannot be read safely.
bool add_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, MeshData& mesh,
                   bool& has_normals) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return true;  // lines, points: skipped
    const auto pos = p.attributes.find("POSITION");
    // A primitive without positions has nothing to draw and is skipped without failing the model.
    if (pos == p.attributes.end()) return true;
    Span positions;
    if (!span_of(m, pos->second, 3, positions) ||
        positions.component != TINYGLTF_COMPONENT_TYPE_FLOAT)
        return false;
    Span normals, colors;
    const auto nrm = p.attributes.find("NORMAL");
    // Normals are optional, so unusable ones do not fail the load; zeros take their place. The
    // counts must match because one loop index reads both spans.
    const bool with_normals = nrm != p.attributes.end() && span_of(m, nrm->second, 3, normals) &&
                              normals.component == TINYGLTF_COMPONENT_TYPE_FLOAT &&
                              normals.count == positions.count;
    // A single primitive without normals clears the flag for the whole mesh, and load then
    // recomputes the normals of all its primitives, even those that had their own.
    has_normals = has_normals && with_normals;
    const auto col = p.attributes.find("COLOR_0");
    int color_parts = 0;
    if (col != p.attributes.end()) {
        // span_of accepts only the exact number of components, so RGBA is tried first and RGB
        // second. Colours in another format than float are ignored and the base colour stands
        // alone.
        for (int parts : {4, 3}) {
            if (span_of(m, col->second, parts, colors) &&
                colors.component == TINYGLTF_COMPONENT_TYPE_FLOAT &&
                colors.count == positions.count) {
                color_parts = parts;
                break;
            }
        }
    }
    const QVector4D base = base_color(m, p.material);
    // Indices in the file count from the primitive's own first vertex. If 24 vertices are already
    // in the mesh, index 5 of this primitive becomes 29.
    const auto first = static_cast<uint32_t>(mesh.positions.size());
    for (std::size_t i = 0; i < positions.count; ++i) {
        mesh.positions.emplace_back(read_float(positions, i, 0), read_float(positions, i, 1),
                                    read_float(positions, i, 2));
        mesh.normals.push_back(with_normals
                                   ? QVector3D(read_float(normals, i, 0), read_float(normals, i, 1),
                                               read_float(normals, i, 2))
                                   : QVector3D());
        QVector4D c = base;
        if (color_parts > 0) {
            c *= QVector4D(read_float(colors, i, 0), read_float(colors, i, 1),
                           read_float(colors, i, 2),
                           color_parts == 4 ? read_float(colors, i, 3) : 1);
        }
        mesh.colors.push_back(c);
    }
    if (p.indices >= 0) {
        Span indices;
        if (!span_of(m, p.indices, 1, indices) ||
            (indices.component != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
             indices.component != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
             indices.component != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
            return false;
        // A trailing group of one or two indices makes no triangle and is dropped.
        for (std::size_t i = 0; i + 2 < indices.count; i += 3) {
            for (std::size_t j = 0; j < 3; ++j) {
                const uint32_t index = read_index(indices, i + j);
                // Checked against this primitive's vertices before the offset is added, so it
                // cannot reach into another primitive; smooth_normals later uses the stored
                // indices unchecked.
                if (index >= positions.count) return false;
                mesh.indices.push_back(first + index);
            }
        }
    } else {
        // Without an index list, each three vertices in a row form a triangle.
        for (std::size_t i = 0; i + 2 < positions.count; i += 3) {
            for (uint32_t j = 0; j < 3; ++j)
                mesh.indices.push_back(first + static_cast<uint32_t>(i) + j);
        }
    }
    return true;
}

// A full matrix wins over separate translation, rotation and scale; whichever of those is absent
// counts as identity.
QMatrix4x4 node_matrix(const tinygltf::Node& n) {
    QMatrix4x4 m;
    if (n.matrix.size() == 16) {
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r)
                m(r, c) = static_cast<float>(n.matrix[static_cast<std::size_t>(c * 4 + r)]);
        }
        return m;
    }
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved.
    // Another order would let the scale stretch the translation.
    if (n.translation.size() == 3) {
        m.translate(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                    static_cast<float>(n.translation[2]));
    }
    if (n.rotation.size() == 4) {
        // glTF keeps the scalar part last and QQuaternion takes it first, hence index 3 in front.
        // Normalising keeps a slightly off quaternion from distorting the rotation.
        m.rotate(QQuaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                             static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))
                     .normalized());
    }
    if (n.scale.size() == 3) {
        m.scale(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                static_cast<float>(n.scale[2]));
    }
    return m;
}

// Lets load record its reason and return null in one statement; a caller may pass no error string.
std::shared_ptr<const ModelFile> fail(QString* error, const QString& why) {
    if (error) *error = why;
    return nullptr;
}

// Whether the nodes form trees: no node has two parents, every node is reached from a node
// without a parent (so there is no cycle), and the scene's roots have no parent.
bool is_tree(const ModelFile& f) {
    const std::size_t n = f.nodes.size();
    std::vector<int> parents(n, 0);
    for (const ModelFile::Node& node : f.nodes) {
        for (const int c : node.children) {
            // A child listed twice by the same node is refused here too. Child and root positions
            // index the array unchecked, so load validates them before calling.
            if (++parents[static_cast<std::size_t>(c)] > 1) return false;
        }
    }
    for (const int r : f.roots) {
        if (parents[static_cast<std::size_t>(r)] != 0) return false;
    }
    std::vector<uint8_t> seen(n, 0);
    std::vector<int> stack;
    for (std::size_t i = 0; i < n; ++i) {
        // Starts from every parentless node, not just the roots, since a file may hold nodes its
        // scene does not use.
        if (parents[i] == 0) stack.push_back(static_cast<int>(i));
    }
    std::size_t reached = 0;
    while (!stack.empty()) {
        const auto at = static_cast<std::size_t>(stack.back());
        stack.pop_back();
        if (seen[at]) continue;
        seen[at] = 1;
        ++reached;
        for (const int c : f.nodes[at].children) stack.push_back(c);
    }
    // Nodes in a cycle all have a parent, so nothing leads into it. With node 0 alone and nodes 1
    // and 2 as each other's child, only 1 of 3 is reached.
    return reached == n;
}

}  // namespace

std::shared_ptr<const ModelFile> ModelFile::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists()) return fail(error, QStringLiteral("missing"));
    if (file.size() > MAX_BYTES) return fail(error, QStringLiteral("larger than 64 MiB"));
    if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("unreadable"));
    // Asking for one byte beyond the limit exposes a file that has grown since its size was
    // checked, without reading all of it.
    const QByteArray bytes = file.read(MAX_BYTES + 1);
    if (bytes.size() > MAX_BYTES) return fail(error, QStringLiteral("larger than 64 MiB"));

    tinygltf::Model model;
    std::string err, warn;
    bool loaded = false;
    // An exception from the parser becomes an ordinary failed load, so callers only ever deal with
    // null.
    try {
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks({&refuse_exists, &keep_path, &refuse_read, &refuse_write, nullptr});
        loader.SetImageLoader(&skip_image, nullptr);
        loaded = loader.LoadBinaryFromMemory(
            &model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<unsigned int>(bytes.size()), "");
    } catch (...) {
        loaded = false;
    }
    if (!loaded)
        return fail(error, QStringLiteral("not a glTF binary: ") + QString::fromStdString(err));
    // An outside reference refuses the model even if parsing got past it.
    for (const tinygltf::Buffer& b : model.buffers) {
        if (!is_embedded(b.uri)) return fail(error, QStringLiteral("refers to another file"));
    }
    for (const tinygltf::Image& i : model.images) {
        if (!is_embedded(i.uri)) return fail(error, QStringLiteral("refers to another file"));
    }

    auto out = std::make_shared<ModelFile>();
    for (const tinygltf::Mesh& m : model.meshes) {
        // Every glTF mesh gets an entry, even when no triangles come out of it, so the mesh
        // numbers in the nodes still fit.
        auto mesh = std::make_shared<MeshData>();
        bool has_normals = true;
        for (const tinygltf::Primitive& p : m.primitives) {
            if (!add_primitive(model, p, *mesh, has_normals))
                return fail(error, QStringLiteral("an accessor reads past its buffer"));
        }
        // Runs once all primitives are joined, as it rebuilds the normals of the whole mesh from
        // its triangles.
        if (!has_normals) mesh->smooth_normals();
        out->meshes.push_back(std::move(mesh));
    }
    const auto node_count = static_cast<int>(model.nodes.size());
    for (const tinygltf::Node& n : model.nodes) {
        Node node;
        node.local = node_matrix(n);
        // A bad mesh number costs the node only its mesh; it stays in the tree because its
        // transform still places its children. A bad child number, in contrast, fails the load.
        node.mesh =
            n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < out->meshes.size() ? n.mesh : -1;
        for (const int c : n.children) {
            if (c < 0 || c >= node_count) return fail(error, QStringLiteral("a child is no node"));
            node.children.push_back(c);
        }
        out->nodes.push_back(std::move(node));
    }
    // With no default scene named, the first one is used.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < model.scenes.size()) {
        for (const int n : model.scenes[static_cast<std::size_t>(scene)].nodes) {
            if (n < 0 || n >= node_count) return fail(error, QStringLiteral("a root is no node"));
            out->roots.push_back(n);
        }
    } else {
        // With no such scene, every node that is nobody's child becomes a root, in file order.
        std::vector<uint8_t> is_child(out->nodes.size(), 0);
        for (const Node& n : out->nodes) {
            for (const int c : n.children) is_child[static_cast<std::size_t>(c)] = 1;
        }
        for (int n = 0; n < node_count; ++n) {
            if (!is_child[static_cast<std::size_t>(n)]) out->roots.push_back(n);
        }
    }
    // Comes after the range checks it depends on. walk keeps no record of visited nodes, so a
    // cycle let through here would never end.
    if (!is_tree(*out)) return fail(error, QStringLiteral("the nodes do not form a tree"));
    return out;
}

void ModelFile::walk(const std::function<void(const Node&, const QMatrix4x4&)>& visit) const {
    struct Item {
        int node;
        QMatrix4x4 parent;
    };
    // An explicit stack keeps a deep node chain from using up the call stack.
    std::vector<Item> stack;
    // Pushed in reverse, so the first root is popped and visited first; the children below follow
    // the same rule.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, QMatrix4x4()});
    while (!stack.empty()) {
        // Taken by copy, because the entry is popped and the pushes below may move the stack's
        // storage.
        const Item item = stack.back();
        stack.pop_back();
        const Node& n = nodes[static_cast<std::size_t>(item.node)];
        // The parent's transform stands on the left, so a point passes through the node's own
        // transform first.
        const QMatrix4x4 world = item.parent * n.local;
        visit(n, world);
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
            stack.push_back({*it, world});
    }
}
