/*
 * Vector, quaternion and 3×4 matrix arithmetic for posing and drawing. A CMatrix34 is three rows
 * of four floats used on column points: rotation or scale in the first three columns, translation
 * in the fourth. Every sine, cosine and square root is taken in double and rounded back to float,
 * and most functions write their result through an out pointer.
 */
#include "Math.h"

#include <math.h>  // the double-precision C functions, never the float overloads

#include "gl/GLTable.h"

namespace {

// Pi, two pi and pi / 180 rounded to float; WrapAngles steps by kTwoPi, and the Euler matrices
// turn degrees through kDegreesToRadians.
const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;
const float kDegreesToRadians = 0.017453292f;

// Sine and cosine of a float angle, computed in double as the C library does.
float Sin(float angle) { return static_cast<float>(sin(static_cast<double>(angle))); }
float Cos(float angle) { return static_cast<float>(cos(static_cast<double>(angle))); }
float Sqrt(float value) { return static_cast<float>(sqrt(static_cast<double>(value))); }

}  // namespace

void Vec3Copy(const CVector3* src, CVector3* dst) { *dst = *src; }

void Vec3Add(const CVector3* a, const CVector3* b, CVector3* out) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
}

void Vec3SubScalar(const CVector3* a, float s, CVector3* out) {
    out->x = a->x - s;
    out->y = a->y - s;
    out->z = a->z - s;
}

void Vec3Sub(const CVector3* a, const CVector3* b, CVector3* out) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}

void Vec3Scale(const CVector3* a, float s, CVector3* out) {
    out->x = s * a->x;
    out->y = s * a->y;
    out->z = s * a->z;
}

void Vec3Mul(const CVector3* a, const CVector3* b, CVector3* out) {
    out->x = a->x * b->x;
    out->y = a->y * b->y;
    out->z = a->z * b->z;
}

// Each component must lie within 0.001 of the other's, the difference taken in double: (1, 2, 3)
// and (1.0005, 2, 3) are equal, (1.002, 2, 3) is not.
bool Vec3Equal(const CVector3* a, const CVector3* b) {
    if (fabs(static_cast<double>(a->x) - b->x) > 0.001) return false;
    if (fabs(static_cast<double>(a->y) - b->y) > 0.001) return false;
    if (fabs(static_cast<double>(a->z) - b->z) > 0.001) return false;
    return true;
}

// Scales v to unit length and returns the length it had; a zero vector is left as it is and 0 is
// returned. (3, 0, 4) becomes (0.6, 0, 0.8), returning 5.
float Vec3Normalize(CVector3* v) {
    const float length = Sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length == 0.0f) return 0.0f;
    v->x /= length;
    v->y /= length;
    v->z /= length;
    return length;
}

void Vec3Cross(const CVector3* a, const CVector3* b, CVector3* out) {
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
}

// Brings each angle, in radians, into [-pi, pi) by whole turns: 4.0 becomes 4.0 - 6.2831855 =
// -2.2831855, and -pi stays.
void WrapAngles(CVector3* v) {
    float* angles[3] = {&v->x, &v->y, &v->z};
    for (float* angle : angles) {
        while (*angle >= kPi) *angle -= kTwoPi;
        while (*angle < -kPi) *angle += kTwoPi;
    }
}

void QuatFromEuler(const CVector3* angles, CQuaternion* out) {
    const float sx = Sin(angles->x / 2), cx = Cos(angles->x / 2);
    const float sy = Sin(angles->y / 2), cy = Cos(angles->y / 2);
    const float sz = Sin(angles->z / 2), cz = Cos(angles->z / 2);
    out->x = sx * cy * cz - cx * sy * sz;
    out->y = cx * sy * cz + sx * cy * sz;
    out->z = cx * cy * sz - sx * sy * cz;
    out->w = cx * cy * cz + sx * sy * sz;
}

void QuatNormalize(CQuaternion* q) {
    const float scale = 1.0f / Sqrt(q->w * q->w + q->x * q->x + q->y * q->y + q->z * q->z);
    q->x *= scale;
    q->y *= scale;
    q->z *= scale;
    q->w *= scale;
}

void QuatZAxis(CQuaternion* q, CVector3* out) {
    // q is normalized in place, so the caller's quaternion changes; the axis then equals row 2 of
    // QuatToMatrix's matrix for q.
    QuatNormalize(q);
    out->x = 2 * (q->x * q->z - q->w * q->y);
    out->y = 2 * (q->y * q->z + q->w * q->x);
    out->z = 1 - 2 * (q->x * q->x + q->y * q->y);
}

void QuatMul(const CQuaternion* a, const CQuaternion* b, CQuaternion* out) {
    // The Hamilton product b * a, with b on the left.
    out->w = b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z;
    out->x = b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y;
    out->y = b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x;
    out->z = b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w;
}

void QuatSlerp(const CQuaternion* a, const CQuaternion* b, float t, CQuaternion* out) {
    float cosom = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    CQuaternion to = *b;
    // Of q and -q, take the one on a's side so the shorter arc is taken.
    if (cosom < 0) {
        cosom = -cosom;
        to = {-b->x, -b->y, -b->z, -b->w};
    }
    float k0, k1;
    // Below a cosine of 0.99 the true slerp weights are used; closer than that the two are blended
    // linearly, and the result need not be of unit length.
    if (1 - cosom > 0.01f) {
        const double omega = acos(static_cast<double>(cosom));
        const double sinom = sin(omega);
        k0 = static_cast<float>(sin((1 - t) * omega) / sinom);
        k1 = static_cast<float>(sin(t * omega) / sinom);
    } else {
        // Nearly equal rotations: sin(omega) would be too small to divide by.
        k0 = 1 - t;
        k1 = t;
    }
    // a and the possibly negated b are copied before out is written, so out may be a or b; t = 0
    // gives a, t = 1 gives b or -b.
    const CQuaternion from = *a;
    out->x = k0 * from.x + k1 * to.x;
    out->y = k0 * from.y + k1 * to.y;
    out->z = k0 * from.z + k1 * to.z;
    out->w = k0 * from.w + k1 * to.w;
}

// Writes only the 3×3 rotation and leaves column 3, the translation, as it was; q is taken to be
// of unit length.
void QuatToMatrix(const CQuaternion* q, CMatrix34* m) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    m->m[0][0] = 1 - (2 * y * y + 2 * z * z);
    m->m[0][1] = 2 * x * y - 2 * z * w;
    m->m[0][2] = 2 * x * z + 2 * y * w;
    m->m[1][0] = 2 * x * y + 2 * z * w;
    m->m[1][1] = 1 - (2 * z * z + 2 * x * x);
    m->m[1][2] = 2 * y * z - 2 * x * w;
    m->m[2][0] = 2 * x * z - 2 * y * w;
    m->m[2][1] = 2 * y * z + 2 * x * w;
    m->m[2][2] = 1 - (2 * y * y + 2 * x * x);
}

void MatrixToQuat(const CMatrix34* m, CQuaternion* out) {
    const float* e = &m->m[0][0];
    // With rows of four floats, e[0], e[5] and e[10] are the diagonal, e[6] is m[1][2] and e[9] is
    // m[2][1].
    const float trace = e[0] + e[5] + e[10];
    if (trace > 0) {
        float s = Sqrt(trace + 1);
        out->w = s / 2;
        s = 0.5f / s;
        out->x = (e[6] - e[9]) * s;
        out->y = (e[8] - e[2]) * s;
        out->z = (e[1] - e[4]) * s;
        return;
    }
    // With a trace of zero or less, the largest diagonal element i is built first, keeping its
    // square root far from zero; j and k follow i cyclically.
    static const int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m->m[1][1] > m->m[0][0]) i = 1;
    if (m->m[2][2] > m->m[i][i]) i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    float s = Sqrt(m->m[i][i] - (m->m[j][j] + m->m[k][k]) + 1);
    float q[4];
    q[i] = s / 2;
    // A zero s leaves the other three parts zero instead of dividing by zero.
    if (s != 0) s = 0.5f / s;
    q[3] = (m->m[j][k] - m->m[k][j]) * s;
    q[j] = (m->m[i][j] + m->m[j][i]) * s;
    q[k] = (m->m[i][k] + m->m[k][i]) * s;
    *out = {q[0], q[1], q[2], q[3]};
}

namespace {

// The nine rotation values of MatFromEulerDeg, row-major.
void EulerDegRotation(const CVector3* angles, float r[3][3]) {
    // r is Rz * Ry * Rx of the angles turned from degrees to radians, each in its usual
    // column-vector form.
    const float ax = angles->x * kDegreesToRadians;
    const float ay = angles->y * kDegreesToRadians;
    const float az = angles->z * kDegreesToRadians;
    const float sx = Sin(ax), cx = Cos(ax);
    const float sy = Sin(ay), cy = Cos(ay);
    const float sz = Sin(az), cz = Cos(az);
    r[0][0] = cy * cz;
    r[0][1] = sx * sy * cz - sz * cx;
    r[0][2] = cx * sy * cz + sx * sz;
    r[1][0] = cy * sz;
    r[1][1] = sx * sy * sz + cx * cz;
    r[1][2] = cx * sy * sz - sx * cz;
    r[2][0] = -sy;
    r[2][1] = sx * cy;
    r[2][2] = cx * cy;
}

}  // namespace

void MatFromEulerDeg(const CVector3* angles, CMatrix34* m) {
    float r[3][3];
    EulerDegRotation(angles, r);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) m->m[row][column] = r[row][column];
        m->m[row][3] = 0;
    }
}

void MatFromEulerDegT(const CVector3* angles, CMatrix34* m) {
    float r[3][3];
    EulerDegRotation(angles, r);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) m->m[row][column] = r[column][row];
        m->m[row][3] = 0;
    }
}

void MatCopy(const CMatrix34* src, CMatrix34* dst) { *dst = *src; }

void MatIdentity(CMatrix34* m) {
    *m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
}

void MatTranslation(const CVector3* v, CMatrix34* m) {
    *m = {{{1, 0, 0, v->x}, {0, 1, 0, v->y}, {0, 0, 1, v->z}}};
}

void MatScaling(const CVector3* v, CMatrix34* m) {
    *m = {{{v->x, 0, 0, 0}, {0, v->y, 0, 0}, {0, 0, v->z, 0}}};
}

// MatRotationX, Y and Z build the transposed form: MatRotationX(a) equals MatFromEulerDegT with
// only x set, except that a is in radians.
void MatRotationX(float angle, CMatrix34* m) {
    const float c = Cos(angle), s = Sin(angle);
    *m = {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}}};
}

void MatRotationY(float angle, CMatrix34* m) {
    const float c = Cos(angle), s = Sin(angle);
    *m = {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}}};
}

void MatRotationZ(float angle, CMatrix34* m) {
    const float c = Cos(angle), s = Sin(angle);
    *m = {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}}};
}

// Composes two affine matrices as if each had the row 0 0 0 1: out applies b first, then a, and
// its translation is a's 3×3 times b's translation plus a's.
void MatMultiply(const CMatrix34* a, const CMatrix34* b, CMatrix34* out) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out->m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c];
        out->m[r][3] = a->m[r][0] * b->m[0][3] + a->m[r][1] * b->m[1][3] + a->m[r][2] * b->m[2][3] + a->m[r][3];
    }
}

void MatLoadGL(const CMatrix34* m) {
    float g[16];
    // GL takes the matrix column by column, so g[4 * c + r] is m[r][c]; the fourth row is filled
    // with 0 0 0 1.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) g[4 * c + r] = m->m[r][c];
    g[3] = g[7] = g[11] = 0;
    g[15] = 1;
    gl::glLoadMatrixf(g);
}
