// The table's GL renderer. Every GL object is a cache of the scene: made on first use, freed
// with the context, and made again from the scene at the next initialize.
#include "client/map/gl/table_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include <QFile>
#include <QFontMetrics>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QPainterPath>
#include <QtDebug>

// Draws a scene tree with instanced OpenGL calls. A frame first drops meshes that no longer exist,
// then walks the visible nodes into batches and labels, and paints them in a fixed order: opaque
// meshes, surfaces, low marks, labels, high marks. Meshes and images are uploaded when first drawn
// and then found again by address. initialize, draw and release all need the same GL context
// current, and draw does nothing until initialize has succeeded.
static void init_table_shaders() {
    // The macro declares a function of the global namespace, so it cannot be used inside the
    // unnamed one below.
    Q_INIT_RESOURCE(shaders);
}

namespace {

// The light travels along this direction: pitch -52 degrees and yaw -35 applied to -z.
const QVector3D LIGHT_DIR = QVector3D(0.353F, -0.788F, -0.505F).normalized();
const QVector3D AMBIENT(0xb9 / 255.0F, 0xb4 / 255.0F, 0xc4 / 255.0F);
constexpr int VERTEX_FLOATS = 12;    // position 3, normal 3, colour 4, uv 2
// push_instance writes this layout and the attribute offsets in _mesh read it; the three must
// change together.
constexpr int INSTANCE_FLOATS = 29;  // matrix 16, colour 4, normal matrix 9
constexpr int ATLAS_WIDTH = 1024;

// Texts that replace shader files by name, shared by every renderer in the process.
std::map<QString, QString>& overrides() {
    static std::map<QString, QString> texts;
    return texts;
}

// Fragment names already warned about, kept for the process so that a shader failing again in a
// new context is logged once.
std::set<QString>& logged() {
    static std::set<QString> names;
    return names;
}

void push_instance(std::vector<float>& out, const QMatrix4x4& m, const QColor& c) {
    const float* d = m.constData();  // column-major, as the shader reads it
    out.insert(out.end(), d, d + 16);
    out.push_back(c.redF());
    out.push_back(c.greenF());
    out.push_back(c.blueF());
    out.push_back(c.alphaF());
    // The inverse transpose once per instance, not once per vertex in the shader: the software
    // rasteriser shades vertices on one thread, and the land alone has tens of thousands.
    const QMatrix3x3 n = m.normalMatrix();
    out.insert(out.end(), n.constData(), n.constData() + 9);
}

}  // namespace

// The GL names of one uploaded mesh. It has no destructor, so _free must run before an entry is
// erased or its buffers leak.
struct TableRenderer::GpuMesh {
    // Weak, so the cache can tell that the scene dropped the mesh without keeping it alive.
    std::weak_ptr<const MeshData> source;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int64_t index_count = 0;
    bool textured = false;
};

// One instanced draw call. The raw pointers are good for a single frame only, while the scene and
// the mesh cache hold what they point to.
struct TableRenderer::Batch {
    GpuMesh* gpu = nullptr;
    const MeshData* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<float> instances;
    int64_t count = 0;
};

TableRenderer::TableRenderer() {
    init_table_shaders();
}

// Makes no GL call for the buffers and textures: release frees those, while the context is still
// current.
TableRenderer::~TableRenderer() = default;

// Joins the files of a '+' list under one version line: "surface.glsl+land.frag" gives the surface
// text, then the land text. One unreadable part makes the whole result empty, which _program
// reports as missing source.
QString TableRenderer::shader_source(const QString& name, bool es) {
    QString body;
    for (const QString& part : name.split('+')) {
        const auto o = overrides().find(part);
        if (o != overrides().end()) {
            body += o->second + "\n";
            continue;
        }
        QFile file(":/table_shaders/" + part);
        if (!file.open(QIODevice::ReadOnly)) return {};
        body += QString::fromUtf8(file.readAll()) + "\n";
    }
    // GLSL wants the version line before all other code, so it is put in front of the joined
    // parts. The ES language has no default float precision in fragment shaders, so it is declared
    // here.
    const QString head = es ? QStringLiteral(
                                  "#version 300 es\nprecision highp float;\n"
                                  "precision highp int;\n")
                            : QStringLiteral("#version 330 core\n");
    return head + body;
}

void TableRenderer::override_source(const QString& file, const QString& text) {
    // A null text removes the override, while an empty one that is not null stays and replaces the
    // file. Programs already linked keep their old source until release and initialize build them
    // again.
    if (text.isNull()) {
        overrides().erase(file);
    } else {
        overrides()[file] = text;
    }
}

// Returns a linked program that the caller owns, or null when a source is missing or a step fails.
// The steps stop at the first failure, so the log describes that one.
QOpenGLShaderProgram* TableRenderer::_program(const char* vertex, const char* fragment,
                                              bool quiet) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const QString vs = shader_source(vertex, es_);
    const QString fs = shader_source(fragment, es_);
    const bool ok = !vs.isEmpty() && !fs.isEmpty() &&
                    program->addShaderFromSourceCode(QOpenGLShader::Vertex, vs) &&
                    program->addShaderFromSourceCode(QOpenGLShader::Fragment, fs) &&
                    program->link();
    if (ok) return program.release();
    const QString name = QString::fromLatin1(fragment);
    // `quiet` is tested first, so a quiet failure does not use up the single warning for that
    // name.
    if (!quiet && logged().insert(name).second) {
        qWarning().noquote() << "table shader" << name << "failed:"
                             << (vs.isEmpty() || fs.isEmpty() ? QStringLiteral("missing source")
                                                              : program->log());
    }
    return nullptr;
}

// Does nothing without a current context or when already set up, so it may be called repeatedly;
// after release it builds everything again.
void TableRenderer::initialize() {
    if (ready_) return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) return;
    gl_.initializeOpenGLFunctions();
    // Must be known before the programs are built, as it picks their version line.
    es_ = context->isOpenGLES();
    lit_.reset(_program("lit.vert", "lit.frag", false));
    land_.reset(_program("lit.vert", "surface.glsl+land.frag", false));
    water_.reset(_program("lit.vert", "surface.glsl+water.frag", false));
    label_.reset(_program("label.vert", "label.frag", false));
    // If either surface program fails, land and water both fall back to the lit program, so the
    // two are never drawn in different styles.
    surface_ok_ = lit_ && land_ && water_;
    // Has to exist before the first _mesh call, whose vertex array records this buffer's name.
    gl_.glGenBuffers(1, &instance_buffer_);
    gl_.glGenVertexArrays(1, &label_vao_);
    gl_.glGenBuffers(1, &label_buffer_);
    gl_.glBindVertexArray(label_vao_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, label_buffer_);
    gl_.glEnableVertexAttribArray(0);
    // Five floats per label vertex, position then uv, as _draw_labels writes them.
    gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    gl_.glEnableVertexAttribArray(1);
    gl_.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
    gl_.glBindVertexArray(0);
    // A single white texel, bound wherever a mesh has no image or a surface no cell texture, so
    // that the sampler always has something to read.
    const uint32_t white = 0xffffffffU;
    gl_.glGenTextures(1, &white_);
    gl_.glBindTexture(GL_TEXTURE_2D, white_);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default filter expects mipmaps; without them the texture would count as incomplete and
    // read as black.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ready_ = true;
}

void TableRenderer::release() {
    if (!ready_) return;
    for (auto& [key, mesh] : meshes_) _free(*mesh);
    meshes_.clear();
    for (auto& [key, texture] : images_) gl_.glDeleteTextures(1, &texture.id);
    images_.clear();
    gl_.glDeleteBuffers(1, &instance_buffer_);
    gl_.glDeleteVertexArrays(1, &label_vao_);
    gl_.glDeleteBuffers(1, &label_buffer_);
    if (atlas_) gl_.glDeleteTextures(1, &atlas_);
    gl_.glDeleteTextures(1, &white_);
    // _draw_labels makes a new atlas texture only when this name is zero.
    instance_buffer_ = label_vao_ = label_buffer_ = atlas_ = white_ = 0;
    // Left filled, the slots would match the next frame's labels and the new atlas texture would
    // never be painted.
    atlas_slots_.clear();
    lit_.reset();
    land_.reset();
    water_.reset();
    label_.reset();
    surface_ok_ = false;
    ready_ = false;
}

void TableRenderer::_free(const GpuMesh& mesh) {
    gl_.glDeleteVertexArrays(1, &mesh.vao);
    gl_.glDeleteBuffers(1, &mesh.vbo);
    gl_.glDeleteBuffers(1, &mesh.ibo);
}

// Uploads a mesh the first time it is seen and returns the cached copy afterwards. The data is not
// compared again, so a changed shape needs a new MeshData.
TableRenderer::GpuMesh* TableRenderer::_mesh(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second->source.expired()) return it->second.get();
    if (it != meshes_.end()) {  // the address of a freed mesh, taken by a new one
        _free(*it->second);
        meshes_.erase(it);
    }
    auto gpu = std::make_unique<GpuMesh>();
    gpu->source = mesh;
    const size_t n = mesh->positions.size();
    std::vector<float> data;
    data.reserve(n * VERTEX_FLOATS);
    for (size_t i = 0; i < n; ++i) {
        const QVector3D p = mesh->positions[i];
        // Attributes missing from a short list get neutral values: a normal pointing up, white,
        // and a zero uv.
        const QVector3D nr = i < mesh->normals.size() ? mesh->normals[i] : QVector3D(0, 1, 0);
        const QVector4D c = i < mesh->colors.size() ? mesh->colors[i] : QVector4D(1, 1, 1, 1);
        const QVector2D uv = i < mesh->uvs.size() ? mesh->uvs[i] : QVector2D();
        data.insert(data.end(), {p.x(), p.y(), p.z(), nr.x(), nr.y(), nr.z(), c.x(), c.y(), c.z(),
                                 c.w(), uv.x(), uv.y()});
    }
    // Indices past the vertex list would read outside the buffer: such a mesh draws nothing.
    const bool sound =
        std::all_of(mesh->indices.begin(), mesh->indices.end(), [n](uint32_t i) { return i < n; });
    // Drops a trailing partial triangle: 8 indices count as 6.
    gpu->index_count = sound ? int64_t(mesh->indices.size() / 3 * 3) : 0;
    // The image is used only when every vertex has its own uv.
    gpu->textured = !mesh->image.isNull() && mesh->uvs.size() == n;
    gl_.glGenVertexArrays(1, &gpu->vao);
    gl_.glGenBuffers(1, &gpu->vbo);
    gl_.glGenBuffers(1, &gpu->ibo);
    gl_.glBindVertexArray(gpu->vao);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
    const int stride = VERTEX_FLOATS * sizeof(float);
    // Float counts of position, normal, colour and uv, which put their offsets at 0, 3, 6 and 10.
    const int sizes[4] = {3, 3, 4, 2};
    int offset = 0;
    for (int a = 0; a < 4; ++a) {
        gl_.glEnableVertexAttribArray(GLuint(a));
        gl_.glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(intptr_t(offset * sizeof(float))));
        offset += sizes[a];
    }
    // The pointers set below remember the buffer bound now. Each draw refills this same buffer, so
    // the vertex array needs no change later.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    const int istride = INSTANCE_FLOATS * sizeof(float);
    // Four matrix columns and the tint as vec4s, then three normal matrix columns as vec3s.
    for (int a = 0; a < 8; ++a) {
        // Offsets in floats: matrix columns at 0, 4, 8 and 12, the tint at 16, the normal matrix
        // columns at 20, 23 and 26, ending at 29.
        const int offset = a < 5 ? a * 4 : 20 + (a - 5) * 3;
        gl_.glEnableVertexAttribArray(GLuint(4 + a));
        gl_.glVertexAttribPointer(GLuint(4 + a), a < 5 ? 4 : 3, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(intptr_t(offset * sizeof(float))));
        // Steps once per instance instead of once per vertex.
        gl_.glVertexAttribDivisor(GLuint(4 + a), 1);
    }
    // The index buffer binding belongs to the vertex array, so it is made while that array is
    // bound and not undone before the array is released.
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(sound ? mesh->indices.size() * sizeof(uint32_t) : 0),
                     sound ? mesh->indices.data() : nullptr, GL_STATIC_DRAW);
    gl_.glBindVertexArray(0);
    GpuMesh* out = gpu.get();
    // The entry is held by pointer, so the address returned stays good for the frame's batches
    // while the map grows.
    meshes_[mesh.get()] = std::move(gpu);
    return out;
}

void TableRenderer::_upload(unsigned id, const QImage& rgba, int filter) {
    gl_.glBindTexture(GL_TEXTURE_2D, id);
    // Four bytes per pixel leave no padding at a row's end, so the rows can be read straight from
    // the image.
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.constBits());
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps linear filtering at an edge from mixing in texels of the opposite side.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns the texture for an image, uploading again only when its cache key has changed. The map
// is keyed by the image's address, so the caller must pass the long-lived image and not a
// temporary copy.
unsigned TableRenderer::_image(const QImage& image, bool nearest) {
    Texture& t = images_[&image];
    if (t.id && t.key == image.cacheKey()) return t.id;
    if (!t.id) gl_.glGenTextures(1, &t.id);
    _upload(t.id, image.convertToFormat(QImage::Format_RGBA8888), nearest ? GL_NEAREST : GL_LINEAR);
    t.key = image.cacheKey();
    return t.id;
}

// Frees the buffers of meshes the scene has let go. It must run before _collect, whose batches
// hold raw pointers into this cache.
void TableRenderer::_prune() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second->source.expired()) {
            _free(*it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Walks the tree depth first, multiplying transforms down from the parent, and sorts the drawable
// nodes into the four lists. Nothing is drawn here, though a mesh met for the first time is
// uploaded.
void TableRenderer::_collect(SceneNode& node, const QMatrix4x4& parent, std::vector<Batch>& opaque,
                             std::vector<Batch>& surfaces, std::vector<Batch>& marks,
                             std::vector<std::pair<const SceneNode*, QMatrix4x4>>& labels) {
    // Hides the whole subtree, as the children are not visited either.
    if (!node.visible()) return;
    const QMatrix4x4 world = parent * node.local_transform();
    const auto content = node.content();
    if ((content == SceneNode::Content::Mesh || content == SceneNode::Content::Instanced) &&
        node.mesh() && !node.mesh()->empty()) {
        // Static because batches keep its address after this call returns.
        static const Material plain;
        const Material* material = node.material() ? node.material().get() : &plain;
        const MeshData* mesh = node.mesh().get();
        auto add = [&](std::vector<Batch>& list, bool merge) {
            Batch* batch = nullptr;
            if (merge) {
                for (Batch& b : list) {
                    // These fields choose GL state or order, which a batch has only once. The
                    // colour is left out because each instance carries its own tint.
                    if (b.mesh == mesh && b.material->kind == material->kind &&
                        b.material->double_sided == material->double_sided &&
                        b.material->blended == material->blended &&
                        b.material->depth_test == material->depth_test &&
                        b.material->priority == material->priority) {
                        batch = &b;
                        break;
                    }
                }
            }
            if (!batch) {
                list.push_back({_mesh(node.mesh()), mesh, material, {}, 0});
                // Good only until the next push_back on the list; it is used up before this call
                // ends.
                batch = &list.back();
            }
            if (content == SceneNode::Content::Mesh) {
                push_instance(batch->instances, world, material->color);
                ++batch->count;
            } else {
                for (const QMatrix4x4& m : node.instances()) {
                    // The instance's own matrix applies first, then the node's place in the world.
                    push_instance(batch->instances, world * m, material->color);
                    ++batch->count;
                }
            }
        };
        // Surfaces are never merged, since their cell texture, grid, gloss and tint are uniforms,
        // set once per draw.
        if (material->surface()) {
            add(surfaces, false);
        } else if (material->depth_test) {
            add(opaque, true);
        } else {
            add(marks, true);
        }
    } else if (content == SceneNode::Content::Label && !node.label().text.isEmpty()) {
        labels.emplace_back(&node, world);
    }
    for (SceneNode* child : node.child_nodes()) {
        _collect(*child, world, opaque, surfaces, marks, labels);
    }
}

// Draws one batch with a single instanced call, setting program, textures, culling and blending
// each time. Depth testing and depth writes are left as draw set them.
void TableRenderer::_draw_batch(const Batch& batch, const QMatrix4x4& view_proj,
                                const ViewCamera& camera, FrameStats& stats) {
    if (!batch.gpu || batch.gpu->index_count == 0 || batch.count == 0) return;
    const Material& m = *batch.material;
    QOpenGLShaderProgram* program = lit_.get();
    // Without working surface programs the lit one stays chosen, and the surface is then shaded as
    // an ordinary lit mesh.
    if (m.surface() && surface_ok_) {
        program = m.kind == Material::Kind::Water ? water_.get() : land_.get();
    }
    if (!program) return;
    program->bind();
    program->setUniformValue("u_view_proj", view_proj);
    program->setUniformValue("u_light_dir", LIGHT_DIR);
    program->setUniformValue("u_ambient", AMBIENT);
    if (program == lit_.get()) {
        const bool lit = m.kind == Material::Kind::Lit || m.surface();
        program->setUniformValue("u_lit", lit ? 1 : 0);
        program->setUniformValue("u_textured", batch.gpu->textured ? 1 : 0);
        gl_.glActiveTexture(GL_TEXTURE0);
        gl_.glBindTexture(GL_TEXTURE_2D,
                          batch.gpu->textured ? _image(batch.mesh->image, false) : white_);
        program->setUniformValue("u_image", 0);
    } else {
        gl_.glActiveTexture(GL_TEXTURE0);
        // Read with nearest filtering, so a texel's value does not bleed into the neighbouring
        // cells.
        gl_.glBindTexture(GL_TEXTURE_2D, m.cells ? _image(*m.cells, true) : white_);
        program->setUniformValue("cells", 0);
        // Uniforms keep their values between draws, so a surface without cells must overwrite the
        // size left by an earlier one.
        const QSize size = m.cells ? m.map_size : QSize(0, 0);
        // Called directly because Qt's setUniformValue sends a QSize as floats, which an integer
        // vector does not accept.
        gl_.glUniform2i(program->uniformLocation("map_size"), size.width(), size.height());
        program->setUniformValue("reach_tint", m.reach_tint);
        program->setUniformValue("grid", m.grid);
        program->setUniformValue("gloss", m.gloss);
        program->setUniformValue("u_eye", camera.shifted_eye());
    }
    if (m.double_sided || batch.mesh->double_sided) {
        gl_.glDisable(GL_CULL_FACE);
    } else {
        gl_.glEnable(GL_CULL_FACE);
    }
    if (m.blended || m.color.alphaF() < 1.0F) {
        gl_.glEnable(GL_BLEND);
        gl_.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl_.glDisable(GL_BLEND);
    }
    gl_.glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // Gives the buffer new storage, so the driver need not wait for an earlier draw still reading
    // the old contents.
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.instances.size() * sizeof(float)),
                     batch.instances.data(), GL_STREAM_DRAW);
    gl_.glBindVertexArray(batch.gpu->vao);
    gl_.glDrawElementsInstanced(GL_TRIANGLES, GLsizei(batch.gpu->index_count), GL_UNSIGNED_INT,
                                nullptr, GLsizei(batch.count));
    gl_.glBindVertexArray(0);
    ++stats.draw_calls;
    // A mesh of 36 indices drawn 10 times counts as 12 * 10 = 120 triangles.
    stats.triangles += batch.gpu->index_count / 3 * batch.count;
}

// Draws each label as a quad facing the camera, cut from the shared atlas. The atlas is brought up
// to date first, because the quads take both their size and their uv from its slots.
void TableRenderer::_draw_labels(const std::vector<std::pair<const SceneNode*, QMatrix4x4>>& labels,
                                 const QMatrix4x4& view_proj, const ViewCamera& camera,
                                 FrameStats& stats) {
    if (labels.empty() || !label_) return;
    // One atlas for every label text: painted again only when the set of labels changes.
    std::vector<LabelData> wanted;
    // Gathers the distinct labels in the order met; nodes with equal label data share one slot.
    for (const auto& [node, world] : labels) {
        const LabelData& l = node->label();
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const LabelData& w) { return w == l; })) {
            wanted.push_back(l);
        }
    }
    // Compared in order, so the same labels met in another order also repaint the atlas.
    const bool same = wanted.size() == atlas_slots_.size() &&
                      std::equal(wanted.begin(), wanted.end(), atlas_slots_.begin(),
                                 [](const LabelData& a, const auto& b) { return a == b.first; });
    if (!same) {
        atlas_slots_.clear();
        int x = 0, y = 0, row = 0;
        for (const LabelData& l : wanted) {
            const QFontMetrics fm(l.font);
            // Room for the outline on both sides and a 2 pixel margin: an advance of 40 with
            // outline 3 takes 40 + 6 + 4 = 50. The cap at the atlas width ensures that a slot fits
            // on an empty row.
            const int w = std::min(ATLAS_WIDTH, fm.horizontalAdvance(l.text) + 2 * l.outline + 4);
            const int h = fm.height() + 2 * l.outline + 4;
            // Starts a new row below the tallest slot of the current one: at x = 1000 a slot of 50
            // would end at 1050, past 1024.
            if (x + w > ATLAS_WIDTH) {
                x = 0;
                y += row;
                row = 0;
            }
            atlas_slots_.emplace_back(l, QRect(x, y, w, h));
            x += w;
            row = std::max(row, h);
        }
        QImage atlas(ATLAS_WIDTH, std::max(1, y + row), QImage::Format_RGBA8888_Premultiplied);
        atlas.fill(Qt::transparent);
        QPainter p(&atlas);
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& [l, r] : atlas_slots_) {
            const QFontMetrics fm(l.font);
            QPainterPath path;
            // addText places the baseline, so the ascent is added to keep the glyphs inside the
            // slot.
            path.addText(r.x() + l.outline + 2, r.y() + l.outline + 2 + fm.ascent(), l.font,
                         l.text);
            if (l.outline > 0) {
                // A stroke is centred on the glyph's edge, so a pen twice as wide leaves the
                // wanted outline outside. The fill painted afterwards covers the inner half.
                p.strokePath(path, QPen(l.outline_color, 2.0 * l.outline, Qt::SolidLine,
                                        Qt::RoundCap, Qt::RoundJoin));
            }
            p.fillPath(path, l.color);
        }
        // The painter must let go of the image before it is copied and uploaded.
        p.end();
        atlas_image_ = atlas;
        if (!atlas_) gl_.glGenTextures(1, &atlas_);
        _upload(atlas_, atlas, GL_LINEAR);
    }
    const QVector3D right = camera.right();
    // With right at +x and forward at -z this gives +y.
    const QVector3D up = QVector3D::crossProduct(right, camera.forward());
    const float aw = float(atlas_image_.width()), ah = float(atlas_image_.height());
    // In priority order, each priority one draw.
    std::vector<std::pair<int, std::vector<float>>> groups;
    for (const auto& [node, world] : labels) {
        const LabelData& l = node->label();
        // Always found, because the slots were made from these same labels.
        const auto slot = std::find_if(atlas_slots_.begin(), atlas_slots_.end(),
                                       [&](const auto& s) { return s.first == l; });
        const QRect r = slot->second;
        // Only the node's position counts; its rotation and scale do not reach the quad.
        const QVector3D c = world.map(QVector3D());
        // pixel_size is the world length of one atlas pixel: a slot 50 wide at 0.01 reaches 0.25
        // to each side.
        const QVector3D hx = right * (r.width() * l.pixel_size / 2);
        const QVector3D hy = up * (r.height() * l.pixel_size / 2);
        // left + width, because QRect::right is the last pixel inside and would cut one off.
        const float u0 = r.left() / aw, u1 = (r.left() + r.width()) / aw;
        const float v0 = r.top() / ah, v1 = (r.top() + r.height()) / ah;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == l.priority; });
        if (it == groups.end()) it = groups.insert(groups.end(), {l.priority, {}});
        auto vert = [&](QVector3D p, float u, float v) {
            it->second.insert(it->second.end(), {p.x(), p.y(), p.z(), u, v});
        };
        // Two triangles per label. The image's top row was uploaded first, so the upper corners
        // take the smaller v.
        vert(c - hx + hy, u0, v0);
        vert(c - hx - hy, u0, v1);
        vert(c + hx - hy, u1, v1);
        vert(c - hx + hy, u0, v0);
        vert(c + hx - hy, u1, v1);
        vert(c + hx + hy, u1, v0);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    label_->bind();
    label_->setUniformValue("u_view_proj", view_proj);
    label_->setUniformValue("u_atlas", 0);
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, atlas_);
    gl_.glDisable(GL_CULL_FACE);
    gl_.glEnable(GL_BLEND);
    // The atlas colours are already multiplied by alpha; multiplying again would darken the soft
    // edges.
    gl_.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glBindVertexArray(label_vao_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, label_buffer_);
    for (const auto& [priority, verts] : groups) {
        gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(),
                         GL_STREAM_DRAW);
        // Each label is 30 floats: 6 vertices of 5, or 2 triangles of 15.
        gl_.glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size() / 5));
        ++stats.draw_calls;
        stats.triangles += int64_t(verts.size() / 15);
    }
    gl_.glBindVertexArray(0);
}

// Paints one whole frame into the bound framebuffer. `pixels` is in device pixels, while `ratio`
// leads back to the logical size that the camera's projection takes.
TableRenderer::FrameStats TableRenderer::draw(SceneNode& root, const ViewCamera& camera,
                                              QSize pixels, double ratio, const QColor& backdrop) {
    FrameStats stats;
    if (!ready_) return stats;
    _prune();
    gl_.glViewport(0, 0, pixels.width(), pixels.height());
    gl_.glClearColor(backdrop.redF(), backdrop.greenF(), backdrop.blueF(), 1.0F);
    gl_.glClearDepthf(1.0F);
    // glClear obeys the depth mask, so with writes off the old depth values would survive.
    gl_.glDepthMask(GL_TRUE);
    gl_.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Batch> opaque, surfaces, marks;
    std::vector<std::pair<const SceneNode*, QMatrix4x4>> labels;
    opaque.reserve(64);
    marks.reserve(64);
    _collect(root, QMatrix4x4(), opaque, surfaces, marks, labels);

    // 1440 x 2560 device pixels at ratio 2 give 720 x 1280. The floor of 0.01 prevents a division
    // by zero.
    const QSizeF logical(pixels.width() / std::max(ratio, 0.01),
                         pixels.height() / std::max(ratio, 0.01));
    const QMatrix4x4 view_proj = camera.projection(logical) * camera.view_matrix();

    gl_.glFrontFace(GL_CCW);
    gl_.glCullFace(GL_BACK);
    gl_.glEnable(GL_DEPTH_TEST);
    gl_.glDepthFunc(GL_LEQUAL);
    for (const Batch& b : opaque) _draw_batch(b, view_proj, camera, stats);
    // Drawn after the opaque meshes, so a blended surface mixes with what is already behind it.
    for (const Batch& b : surfaces) _draw_batch(b, view_proj, camera, stats);

    // From here on, drawing order alone decides what lies on top.
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDepthMask(GL_FALSE);
    // A stable sort keeps marks of equal priority in tree order.
    std::stable_sort(marks.begin(), marks.end(), [](const Batch& a, const Batch& b) {
        return a.material->priority < b.material->priority;
    });
    // Ribbons and labels share priority 0: the ribbons first, the labels over them.
    size_t i = 0;
    for (; i < marks.size() && marks[i].material->priority <= 0; ++i) {
        _draw_batch(marks[i], view_proj, camera, stats);
    }
    _draw_labels(labels, view_proj, camera, stats);
    // Carries on where the first loop stopped, so marks of priority 1 and up, such as BoardPaint's
    // overlays, cover the labels.
    for (; i < marks.size(); ++i) _draw_batch(marks[i], view_proj, camera, stats);

    // Puts back the state the marks and labels changed, so later drawing in this context does not
    // inherit it.
    gl_.glDepthMask(GL_TRUE);
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_CULL_FACE);
    return stats;
}
