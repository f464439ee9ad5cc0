// The engine's math: a 3-vector, a quaternion and a 3x4 affine matrix, with
// free functions over them. Points are column vectors: a point p becomes
// L·p + t. MatMultiply(a, b) is a·b, so b applies first; a child's world
// matrix is parent-world · child-local.
//
// Every function takes pointers, inputs first and the output last, never
// allocates and never fails. Arithmetic is single precision; trigonometry and
// square roots go through the C library in double precision.
//
// Aliasing: the component-wise vector functions, Vec3Normalize, WrapAngles and
// QuatSlerp may write over an input. Vec3Cross, QuatMul, MatMultiply,
// MatTransformPoint and MatRotateVector must not: their output has to be a
// different object from every input.
#pragma once

struct CVector3 {
    float x, y, z;
};

// (x, y, z) is the vector part, w the scalar part; identity is (0, 0, 0, 1).
struct CQuaternion {
    float x, y, z, w;
};

// Three rows of four, row-major: m[r][c]; columns 0-2 are the linear part,
// column 3 the translation. The fourth row is implicitly (0, 0, 0, 1).
struct CMatrix34 {
    float m[3][4];
};

static_assert(sizeof(CVector3) == 12, "CVector3 is three floats, as stored in files");
static_assert(sizeof(CQuaternion) == 16, "CQuaternion is four floats, as stored in files");
static_assert(sizeof(CMatrix34) == 48, "CMatrix34 is twelve floats");

// Vectors.
void Vec3Copy(const CVector3* src, CVector3* dst);
void Vec3Add(const CVector3* a, const CVector3* b, CVector3* out);
void Vec3SubScalar(const CVector3* a, float s, CVector3* out);  // each component minus s
void Vec3Sub(const CVector3* a, const CVector3* b, CVector3* out);
void Vec3Scale(const CVector3* a, float s, CVector3* out);
void Vec3Mul(const CVector3* a, const CVector3* b, CVector3* out);  // component-wise
// True when every component differs by at most 0.001 (compared in double).
bool Vec3Equal(const CVector3* a, const CVector3* b);
// Normalises v and returns its length before; a zero vector stays as it is
// and gives 0.
float Vec3Normalize(CVector3* v);
inline float Vec3Dot(const CVector3* a, const CVector3* b);
void Vec3Cross(const CVector3* a, const CVector3* b, CVector3* out);
// Brings each of three angles (radians) into [-pi, pi): pi becomes -pi.
void WrapAngles(CVector3* v);

// Quaternions.
// The rotation about X first, then Y, then Z by the given angles (radians):
// qz * qy * qx.
void QuatFromEuler(const CVector3* angles, CQuaternion* out);
// Scales q to unit length; q must not be zero.
void QuatNormalize(CQuaternion* q);
// Normalises q in place, then gives the third row of its rotation matrix.
void QuatZAxis(CQuaternion* q, CVector3* out);
// out = b * a: the second argument on the left.
void QuatMul(const CQuaternion* a, const CQuaternion* b, CQuaternion* out);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc;
// linear weights when the two are within 0.01 of each other. Not renormalised.
void QuatSlerp(const CQuaternion* a, const CQuaternion* b, float t, CQuaternion* out);
// Writes the rotation of unit q into the linear part of m; the translation
// column is left as it was.
void QuatToMatrix(const CQuaternion* q, CMatrix34* m);
// The quaternion of the linear part of m. Applied to QuatToMatrix(q) it gives
// the conjugate of q (or its negation): the inverse rotation.
void MatrixToQuat(const CMatrix34* m, CQuaternion* out);

// Matrices.
// m = Rz(z) * Ry(y) * Rx(x) for angles in degrees, translation 0.
void MatFromEulerDeg(const CVector3* angles, CMatrix34* m);
// The transpose (inverse rotation) of MatFromEulerDeg, translation 0.
void MatFromEulerDegT(const CVector3* angles, CMatrix34* m);
void MatCopy(const CMatrix34* src, CMatrix34* dst);
void MatIdentity(CMatrix34* m);
void MatTranslation(const CVector3* v, CMatrix34* m);
void MatScaling(const CVector3* v, CMatrix34* m);
// Rotations with +sin where a column-vector rotation by +angle has -sin:
// MatRotationX(pi/2) maps (x, y, z) to (x, z, -y).
void MatRotationX(float angle, CMatrix34* m);
void MatRotationY(float angle, CMatrix34* m);
void MatRotationZ(float angle, CMatrix34* m);
// out = a * b as affine transforms.
void MatMultiply(const CMatrix34* a, const CMatrix34* b, CMatrix34* out);
inline void MatTransformPoint(const CVector3* p, const CMatrix34* m, CVector3* out);
// The linear part only: no translation.
inline void MatRotateVector(const CVector3* v, const CMatrix34* m, CVector3* out);
// Replaces the current GL matrix with m (glLoadMatrixf, column-major).
void MatLoadGL(const CMatrix34* m);

// Defined here so they inline: they run per vertex and per normal every frame.

inline float Vec3Dot(const CVector3* a, const CVector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

inline void MatTransformPoint(const CVector3* p, const CMatrix34* m, CVector3* out) {
    out->x = m->m[0][0] * p->x + m->m[0][1] * p->y + m->m[0][2] * p->z + m->m[0][3];
    out->y = m->m[1][0] * p->x + m->m[1][1] * p->y + m->m[1][2] * p->z + m->m[1][3];
    out->z = m->m[2][0] * p->x + m->m[2][1] * p->y + m->m[2][2] * p->z + m->m[2][3];
}

inline void MatRotateVector(const CVector3* v, const CMatrix34* m, CVector3* out) {
    out->x = m->m[0][0] * v->x + m->m[0][1] * v->y + m->m[0][2] * v->z;
    out->y = m->m[1][0] * v->x + m->m[1][1] * v->y + m->m[1][2] * v->z;
    out->z = m->m[2][0] * v->x + m->m[2][1] * v->y + m->m[2][2] * v->z;
}
