// Where the model's vertices lie in its rest pose: every node at its rest
// rotation and position under the root matrix, as Animate poses a model
// without a motion, whatever pose the world matrices hold now. The view's
// ground grid stands on the lowest of them, so feet that slide or sink in a
// motion show against it.
#pragma once

#include "Math.h"

class CModel;

// The box round every vertex of every mesh, visible or not, in the rest
// pose. Vertices with a coordinate that is not finite are left out. False,
// with low and high untouched, when no vertex is left.
bool RestPoseBounds(const CModel& model, CVector3* low, CVector3* high);
