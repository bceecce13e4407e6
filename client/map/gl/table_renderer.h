// The only code that calls GL: uploads meshes, instance lists, label images and the fog image,
// and draws a scene tree: opaque nodes with depth test (one instanced draw per mesh and
// material kind), the land and water surfaces, then the see-through marks by priority.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QOpenGLExtraFunctions>
#include <QSize>
#include <QString>

#include "client/map/scene/scene_node.h"
#include "client/map/view_camera.h"

class QOpenGLShaderProgram;

class TableRenderer {
  public:
    struct FrameStats {
        int64_t draw_calls = 0;
        int64_t triangles = 0;
    };

    TableRenderer();
    ~TableRenderer();
    TableRenderer(const TableRenderer&) = delete;
    TableRenderer& operator=(const TableRenderer&) = delete;

    // With the context current: loads the functions and builds the programs. A surface program
    // that fails logs once and leaves the surfaces drawn lit.
    void initialize();
    // With the context current: frees every GL object; the next initialize makes them again.
    void release();
    bool initialized() const { return ready_; }
    bool surfaces_shaded() const { return surface_ok_; }

    // Draws the tree into the bound framebuffer of `pixels` device pixels; `ratio` turns
    // logical pixels into device pixels.
    FrameStats draw(SceneNode& root, const ViewCamera& camera, QSize pixels, double ratio,
                    const QColor& backdrop);

    // The program source with its version line for the current context; empty on failure.
    static QString shader_source(const QString& name, bool es);
    // Replaces one shader file's text until called again with a null text (for tests of a
    // broken driver or file); programs built after the call read it.
    static void override_source(const QString& file, const QString& text);

  private:
    struct GpuMesh;
    struct Batch;

    GpuMesh* _mesh(const std::shared_ptr<const MeshData>& mesh);
    // Deletes the mesh's vertex array and buffers.
    void _free(const GpuMesh& mesh);
    unsigned _image(const QImage& image, bool nearest);
    // Fills texture `id` from an image of four bytes a pixel, clamped at its edges.
    void _upload(unsigned id, const QImage& rgba, int filter);
    QOpenGLShaderProgram* _program(const char* vertex, const char* fragment, bool quiet);
    void _collect(SceneNode& node, const QMatrix4x4& parent, std::vector<Batch>& opaque,
                  std::vector<Batch>& surfaces, std::vector<Batch>& marks,
                  std::vector<std::pair<const SceneNode*, QMatrix4x4>>& labels);
    void _draw_batch(const Batch& batch, const QMatrix4x4& view_proj, const ViewCamera& camera,
                     FrameStats& stats);
    void _draw_labels(const std::vector<std::pair<const SceneNode*, QMatrix4x4>>& labels,
                      const QMatrix4x4& view_proj, const ViewCamera& camera, FrameStats& stats);
    void _prune();

    QOpenGLExtraFunctions gl_;
    bool ready_ = false;
    bool es_ = false;
    bool surface_ok_ = false;
    std::unique_ptr<QOpenGLShaderProgram> lit_;
    std::unique_ptr<QOpenGLShaderProgram> land_;
    std::unique_ptr<QOpenGLShaderProgram> water_;
    std::unique_ptr<QOpenGLShaderProgram> label_;
    std::map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
    struct Texture {
        unsigned id = 0;
        qint64 key = 0;
    };
    std::map<const QImage*, Texture> images_;
    unsigned instance_buffer_ = 0;
    unsigned label_vao_ = 0;
    unsigned label_buffer_ = 0;
    unsigned atlas_ = 0;
    QImage atlas_image_;
    std::vector<std::pair<LabelData, QRect>> atlas_slots_;
    unsigned white_ = 0;
};
