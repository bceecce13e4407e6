// Primitive meshes, each made once per run for its parameters and shared: centred on the
// origin, white, with outward normals.
#pragma once

#include <memory>

#include <QVector3D>

#include "client/map/scene/mesh_data.h"

namespace Shapes {

std::shared_ptr<const MeshData> box(QVector3D size);
// An upright cylinder of `sides` sides; a top radius of 0 makes a cone.
std::shared_ptr<const MeshData> cylinder(int sides, float top_radius, float bottom_radius,
                                         float height);
// A flat ring lying in the x/z plane, its tube between the two radii.
std::shared_ptr<const MeshData> torus(float inner_radius, float outer_radius, int rings,
                                      int ring_segments);

}  // namespace Shapes
