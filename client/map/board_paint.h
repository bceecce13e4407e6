// The shared flat-colour materials of every table layer, cached per colour for the run, and
// the 3D text labels.
#pragma once

#include <memory>

#include <QColor>
#include <QString>
#include <QVector3D>

#include "client/map/scene/material.h"
#include "client/map/scene/scene_node.h"

namespace BoardPaint {

// A lit, opaque material of the colour.
std::shared_ptr<const Material> solid(const QColor& color);
// An unlit material of the colour drawn without depth testing, priority 1 among overlays.
std::shared_ptr<const Material> overlay(const QColor& color);
// A new label node under `parent`: white text outlined in black, priority 0, in the kit's bold
// face at `font_size` font pixels.
SceneNode* label(const QString& text, int font_size, float pixel_size, int outline,
                 QVector3D position, QObject* parent);

}  // namespace BoardPaint
