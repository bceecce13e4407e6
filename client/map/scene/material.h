// How a mesh is drawn: lit, unlit, as an overlay over everything, as a ribbon, or with one of
// the two surface shaders and their named inputs.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QVector3D>

struct Material {
    enum class Kind { Lit, Unlit, Overlay, Ribbon, Land, Water };

    Kind kind = Kind::Lit;
    QColor color = Qt::white;  // multiplies the vertex colours
    bool depth_test = true;    // false for overlays and ribbons
    int priority = 0;          // drawing order among materials without depth test
    bool double_sided = false;
    bool blended = false;  // alpha-blended, from the colour's or the vertices' opacity

    // Inputs of the land and water shaders ("cells", "map_size", "reach_tint", "grid", "gloss").
    const QImage* cells = nullptr;  // one texel per cell, re-uploaded when its cache key moves
    QSize map_size;
    QVector3D reach_tint;
    float grid = 0;
    float gloss = 0;

    bool surface() const { return kind == Kind::Land || kind == Kind::Water; }
};
