// The viewer's camera: three rotation angles and an eye offset that make the
// GL modelview matrix each frame. The camera orbits the world origin and
// looks down -Z.
#pragma once

class CCamera {
public:
    CCamera();  // the origin seen from 5 units away along +Z, unrotated
    virtual ~CCamera();

    // Loads T(-x, -y, -z) * Rx(angleX) * Ry(angleY) * Rz(angleZ) into the
    // modelview matrix and leaves it the current matrix.
    void Apply();

    float angleX;  // degrees about X
    float angleY;  // degrees about Y
    float angleZ;  // degrees about Z
    float x;       // eye offset, world units
    float y;
    float z;       // distance of the eye from the origin along +Z
};
