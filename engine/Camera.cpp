/*
 * Builds the modelview matrix from the negated eye offset and three rotations, applied about X,
 * then Y, then Z.
 */
#include "Camera.h"

#include "gl/GLTable.h"

using namespace gl;

CCamera::CCamera() : angleX(0), angleY(0), angleZ(0), x(0), y(0), z(5.0f) {}

CCamera::~CCamera() {}

void CCamera::Apply() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-x, -y, -z);
    glRotatef(angleX, 1, 0, 0);
    glRotatef(angleY, 0, 1, 0);
    glRotatef(angleZ, 0, 0, 1);
}
