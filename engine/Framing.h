// Where the camera stands so that a model fills the view: the camera keeps
// its angles and moves (x, y, z) so that the points, turned as CCamera::Apply
// turns them, sit centred and reach a given share of the view's height. Plain
// arithmetic on the posed model, no GL call: the window's framing command
// uses it, and so can anything that draws a model without a window.
#pragma once

#include <cstddef>

#include "Math.h"

class CCamera;
class CModel;

// The window's vertical field of view, and the share of the view's height
// that a framed model fills.
constexpr float kFramingFieldOfView = 60.0f;
constexpr float kFramingFill = 0.8f;

// Sets camera->x, y and z (its angles stay) so that every point, turned by
// T(-x, -y, -z) * Rx(angleX) * Ry(angleY) * Rz(angleZ), lies inside fill of
// a view with the given vertical field of view (degrees) and aspect ratio
// (width / height): the turned points' bounding box is centred across the
// view, and the point that reaches farthest out, measured against the view's
// height and against its width, reaches exactly fill of it. No point comes
// nearer the eye than the near plane (1 unit), so a very small model stays
// whole and fills less. Points with a coordinate that is not finite are
// left out. False, with the camera unchanged, when no point is left, when
// aspect or fill is not positive, or when the result would not be finite.
bool FitPointsToView(const CVector3* points, std::size_t count, float aspect, CCamera* camera,
                     float fovDegrees = kFramingFieldOfView, float fill = kFramingFill);

// The same for a model in its current pose: the vertices of the visible
// meshes, each placed by its node's world matrix as drawing places it; all
// meshes' vertices when none is visible. The world matrices must hold the
// pose to frame (CModel::Animate). False, with the camera unchanged, for a
// model without vertices.
bool FitModelToView(const CModel& model, float aspect, CCamera* camera, float fovDegrees = kFramingFieldOfView,
                    float fill = kFramingFill);
