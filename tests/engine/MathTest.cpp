/*
 * Tests the vector, quaternion and 3x4 matrix helpers by checking worked values: normalising,
 * equality within a tolerance, angle wrapping, component-wise products, slerp, conversions between
 * quaternions, Euler angles and matrices, the order of matrix and quaternion products, and loading
 * a matrix into GL. Each test builds its own inputs. Only the last test needs the null GL driver,
 * and it swaps the glLoadMatrixf entry for a recorder for the length of one call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Math.h"
#include "gl/GLTable.h"
#include "gl/NullDriver.h"

namespace {

// The float nearest pi; WrapAngles is expected to send exactly this value to -kPi.
const float kPi = 3.1415927f;

// A tolerance of 0 demands exact components, as the zero-vector check uses.
void ExpectVector(const CVector3& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

void ExpectQuat(const CQuaternion& q, float x, float y, float z, float w, float tolerance = 1e-6f) {
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
    EXPECT_NEAR(q.w, w, tolerance);
}

// Unit quaternion for a turn of angle radians about an axis that must already be unit length; the
// half angle is taken in double. For example, pi/2 about Z gives about (0, 0, 0.7071, 0.7071).
CQuaternion AxisAngle(float ax, float ay, float az, float angle) {
    const float s = static_cast<float>(std::sin(angle / 2.0));
    return {ax * s, ay * s, az * s, static_cast<float>(std::cos(angle / 2.0))};
}

// The zero vector must come back exactly zero, with no NaN from dividing by its length. (3, 0, 4)
// has length 5, so it becomes (0.6, 0, 0.8).
TEST(Vec3Normalize, ZeroStaysZeroAndLengthIsReturned) {
    CVector3 zero{0, 0, 0};
    EXPECT_EQ(Vec3Normalize(&zero), 0.0f);
    ExpectVector(zero, 0, 0, 0, 0);

    CVector3 v{3, 0, 4};
    EXPECT_FLOAT_EQ(Vec3Normalize(&v), 5.0f);
    ExpectVector(v, 0.6f, 0, 0.8f);
}

// Each row is checked in both argument orders, so the comparison must be symmetric.
TEST(Vec3Equal, ToleranceIsOneThousandthPerComponent) {
    struct Row {
        CVector3 a, b;
        bool equal;
    } rows[] = {
        {{0.5f, 0, 0}, {0.501f, 0, 0}, true},       // 0.000999... apart
        {{0.5f, 0, 0}, {0.5011f, 0, 0}, false},
        {{1, 2, 3}, {1, 2, 3.0009f}, true},
        {{1, 2, 3}, {1, 2.002f, 3}, false},
        {{-1, 0, 0}, {-1.0005f, 0.0005f, -0.0005f}, true},
        {{0, 0, 0}, {0, 0, 0.0015f}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Vec3Equal(&row.a, &row.b), row.equal) << row.a.x << "," << row.a.y << "," << row.a.z;
        EXPECT_EQ(Vec3Equal(&row.b, &row.a), row.equal);
    }
}

// 7 - 2 pi is about 0.717 and -4 + 2 pi is about 2.283. Pi itself lands on -pi, so the range
// includes -pi but not pi. 20 needs three turns (about 1.150), so only its bounds are checked.
TEST(WrapAngles, BringsEachComponentIntoMinusPiToPi) {
    CVector3 v{7.0f, -4.0f, kPi};
    WrapAngles(&v);
    EXPECT_FLOAT_EQ(v.x, 7.0f - 6.2831855f);
    EXPECT_FLOAT_EQ(v.y, -4.0f + 6.2831855f);
    EXPECT_FLOAT_EQ(v.z, -kPi);

    CVector3 w{-kPi, 0.5f, 20.0f};
    WrapAngles(&w);
    EXPECT_FLOAT_EQ(w.x, -kPi);
    EXPECT_FLOAT_EQ(w.y, 0.5f);
    EXPECT_GE(w.z, -kPi);
    EXPECT_LT(w.z, kPi);
}

TEST(VectorOperations, ComponentWiseAndCross) {
    const CVector3 a{1, 2, 3}, b{4, 5, 6};
    CVector3 out;
    Vec3Add(&a, &b, &out);
    ExpectVector(out, 5, 7, 9);
    Vec3Sub(&a, &b, &out);
    ExpectVector(out, -3, -3, -3);
    Vec3SubScalar(&a, 1, &out);
    ExpectVector(out, 0, 1, 2);
    Vec3Scale(&a, 2, &out);
    ExpectVector(out, 2, 4, 6);
    Vec3Mul(&a, &b, &out);
    ExpectVector(out, 4, 10, 18);
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_FLOAT_EQ(Vec3Dot(&a, &b), 32);
    const CVector3 x{1, 0, 0}, y{0, 1, 0};
    Vec3Cross(&x, &y, &out);
    ExpectVector(out, 0, 0, 1);

    // The component-wise functions may write over an input.
    CVector3 in{1, 2, 3};
    Vec3Add(&in, &in, &in);
    ExpectVector(in, 2, 4, 6);
}

TEST(QuatSlerp, EndsLinearWeightsAndShorterArc) {
    const CQuaternion a = AxisAngle(0, 0, 1, 0.4f);
    const CQuaternion b = AxisAngle(0, 1, 0, 1.2f);
    CQuaternion out;

    QuatSlerp(&a, &b, 0, &out);
    ExpectQuat(out, a.x, a.y, a.z, a.w);
    QuatSlerp(&a, &b, 1, &out);
    ExpectQuat(out, b.x, b.y, b.z, b.w);

    // Opposite hemispheres: t = 1 gives -b, and the path goes towards -b.
    const CQuaternion negB{-b.x, -b.y, -b.z, -b.w};
    // With negB in the hemisphere opposite a, slerp flips it back to b, so t = 1 yields b, not
    // negB.
    QuatSlerp(&a, &negB, 1, &out);
    ExpectQuat(out, b.x, b.y, b.z, b.w);
    QuatSlerp(&a, &negB, 0.5f, &out);
    EXPECT_GT(out.x * a.x + out.y * a.y + out.z * a.z + out.w * a.w, 0.0f);
    EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1.0f, 1e-5f);

    // a . b = -1 + epsilon: interpolates towards -b, not through the long way.
    const CQuaternion c = AxisAngle(1, 0, 0, 0.3f);
    // A turn of 0.25 + 2 pi has the quaternion -q(0.25), so its dot with q(0.3) is -cos(0.025).
    // After the flip, the ends are 0.3 and 0.25 rad, and halfway is 0.275 rad.
    const CQuaternion nearlyOpposite = AxisAngle(1, 0, 0, 0.3f + 2 * kPi - 0.05f);
    QuatSlerp(&c, &nearlyOpposite, 0.5f, &out);
    const CQuaternion halfway = AxisAngle(1, 0, 0, 0.3f - 0.025f);
    ExpectQuat(out, halfway.x, halfway.y, halfway.z, halfway.w, 1e-4f);

    // Equal inputs take the linear weights and come back unchanged.
    QuatSlerp(&a, &a, 0.3f, &out);
    ExpectQuat(out, a.x, a.y, a.z, a.w);

    // The output may be an input.
    CQuaternion inPlace = a;
    // The output aliases the first input, so a must be read before out is written.
    QuatSlerp(&inPlace, &b, 1, &inPlace);
    ExpectQuat(inPlace, b.x, b.y, b.z, b.w);
}

// A quarter of the way from 0.2 to 1.0 rad is 0.2 + 0.25 * 0.8 = 0.4 rad. The half angles 0.1 and
// 0.5 interpolate to 0.2.
TEST(QuatSlerp, HalfwayBetweenTwoRotationsAboutOneAxis) {
    const CQuaternion a = AxisAngle(0, 1, 0, 0.2f);
    const CQuaternion b = AxisAngle(0, 1, 0, 1.0f);
    CQuaternion out;
    QuatSlerp(&a, &b, 0.25f, &out);
    const CQuaternion expected = AxisAngle(0, 1, 0, 0.4f);
    ExpectQuat(out, expected.x, expected.y, expected.z, expected.w, 1e-6f);
}

// Only the 3x3 part is written: the 9s give way to the identity, while the translation column (1,
// 2, 3) survives.
TEST(QuatToMatrix, IdentityLeavesTranslation) {
    CMatrix34 m{{{9, 9, 9, 1}, {9, 9, 9, 2}, {9, 9, 9, 3}}};
    const CQuaternion identity{0, 0, 0, 1};
    QuatToMatrix(&identity, &m);
    const CMatrix34 expected{{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], expected.m[r][c]) << r << "," << c;
}

TEST(QuatToMatrix, RotatesAsTheQuaternionDoes) {
    // 90 degrees about +Z turns +X into +Y (right-handed).
    const CQuaternion q = AxisAngle(0, 0, 1, kPi / 2);
    CMatrix34 m;
    // QuatToMatrix leaves column 3 alone, so the identity gives it a defined zero translation.
    MatIdentity(&m);
    QuatToMatrix(&q, &m);
    const CVector3 x{1, 0, 0};
    CVector3 out;
    MatRotateVector(&x, &m, &out);
    ExpectVector(out, 0, 1, 0);
}

TEST(MatrixToQuat, BranchesGiveTheConjugate) {
    struct Row {
        const char* what;
        CQuaternion q;
    } rows[] = {
        {"identity (trace branch)", {0, 0, 0, 1}},
        {"0.5 rad about an oblique axis (trace branch)", AxisAngle(0.6f, 0.0f, 0.8f, 0.5f)},
        {"pi about X (i = 0)", {1, 0, 0, 0}},
        {"pi about Y (i = 1)", {0, 1, 0, 0}},
        {"pi about Z (i = 2)", {0, 0, 1, 0}},
        {"2.8 rad about Y (i = 1)", AxisAngle(0, 1, 0, 2.8f)},
        {"3 rad about an oblique axis", AxisAngle(0.48f, 0.6f, 0.64f, 3.0f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMatrix34 m;
        MatIdentity(&m);
        QuatToMatrix(&row.q, &m);
        CQuaternion out;
        MatrixToQuat(&m, &out);
        // The conjugate, or its negation: the same (inverse) rotation.
        const float sign = (out.w * row.q.w - out.x * row.q.x - out.y * row.q.y - out.z * row.q.z) < 0 ? -1.0f : 1.0f;
        ExpectQuat(out, -sign * row.q.x, -sign * row.q.y, -sign * row.q.z, sign * row.q.w, 1e-5f);
    }

    // In the trace branch with w > 0 it is exactly the conjugate.
    const CQuaternion q = AxisAngle(0.6f, 0.0f, 0.8f, 0.5f);
    CMatrix34 m;
    QuatToMatrix(&q, &m);
    CQuaternion out;
    MatrixToQuat(&m, &out);
    ExpectQuat(out, -q.x, -q.y, -q.z, q.w, 1e-6f);
}

// This quarter turn sends +Y to -Z and +Z to +Y, so (1, 2, 3) becomes (1, 3, -2).
TEST(MatRotationX, QuarterTurnMapsYZ) {
    CMatrix34 m;
    MatRotationX(kPi / 2, &m);
    const CVector3 z{0, 0, 1}, y{0, 1, 0}, p{1, 2, 3};
    CVector3 out;
    MatTransformPoint(&z, &m, &out);
    ExpectVector(out, 0, 1, 0);
    MatTransformPoint(&y, &m, &out);
    ExpectVector(out, 0, 0, -1);
    MatTransformPoint(&p, &m, &out);
    ExpectVector(out, 1, 3, -2);
}

TEST(MatRotation, YAndZUseTheTransposedSigns) {
    CMatrix34 m;
    const CVector3 x{1, 0, 0};
    CVector3 out;
    // The Y quarter turn sends +X to +Z, and the Z quarter turn sends +X to -Y.
    MatRotationY(kPi / 2, &m);
    MatRotateVector(&x, &m, &out);
    ExpectVector(out, 0, 0, 1);
    MatRotationZ(kPi / 2, &m);
    MatRotateVector(&x, &m, &out);
    ExpectVector(out, 0, -1, 0);
}

TEST(MatMultiply, AppliesTheSecondArgumentFirst) {
    CMatrix34 rotate, translate, out;
    MatRotationX(kPi / 2, &rotate);
    const CVector3 offset{0, 0, 1};
    MatTranslation(&offset, &translate);
    const CVector3 origin{0, 0, 0};
    CVector3 p;

    // Translating the origin gives (0, 0, 1), and the X quarter turn carries that to (0, 1, 0).
    MatMultiply(&rotate, &translate, &out);  // translate, then rotate
    MatTransformPoint(&origin, &out, &p);
    ExpectVector(p, 0, 1, 0);

    MatMultiply(&translate, &rotate, &out);  // rotate, then translate
    MatTransformPoint(&origin, &out, &p);
    ExpectVector(p, 0, 0, 1);

    // Against applying the two one after the other, for a general point.
    CMatrix34 a, b;
    // A general case: an Euler rotation with an offset, applied after a non-uniform scale with its
    // own offset. The product must match applying b and then a to the point.
    const CVector3 angles{10, 20, 30};
    MatFromEulerDeg(&angles, &a);
    a.m[0][3] = 1;
    a.m[1][3] = -2;
    a.m[2][3] = 3;
    const CVector3 scale{2, 3, 4};
    MatScaling(&scale, &b);
    b.m[1][3] = 5;
    MatMultiply(&a, &b, &out);
    const CVector3 q{0.3f, -0.7f, 1.1f};
    CVector3 viaB, viaBoth, direct;
    MatTransformPoint(&q, &b, &viaB);
    MatTransformPoint(&viaB, &a, &viaBoth);
    MatTransformPoint(&q, &out, &direct);
    ExpectVector(direct, viaBoth.x, viaBoth.y, viaBoth.z, 1e-5f);
}

TEST(EulerAngles, MatrixQuaternionAndTransposeAgree) {
    const CVector3 degrees{30, -50, 70};
    // 0.017453292 is pi / 180 in float.
    const CVector3 radians{degrees.x * 0.017453292f, degrees.y * 0.017453292f, degrees.z * 0.017453292f};
    CMatrix34 fromDegrees, transposed, fromQuat;
    MatFromEulerDeg(&degrees, &fromDegrees);
    MatFromEulerDegT(&degrees, &transposed);
    CQuaternion q;
    QuatFromEuler(&radians, &q);
    QuatToMatrix(&q, &fromQuat);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(fromDegrees.m[r][3], 0.0f);
        EXPECT_EQ(transposed.m[r][3], 0.0f);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(fromDegrees.m[r][c], fromQuat.m[r][c], 1e-5f) << r << "," << c;
            // The transposed builder must match to the last bit, not just within a tolerance.
            EXPECT_EQ(fromDegrees.m[r][c], transposed.m[c][r]);
        }
    }
    // The third row of the rotation, via QuatZAxis, which also normalises.
    CQuaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    CVector3 zAxis;
    QuatZAxis(&scaled, &zAxis);
    ExpectVector(zAxis, fromQuat.m[2][0], fromQuat.m[2][1], fromQuat.m[2][2], 1e-5f);
    ExpectQuat(scaled, q.x, q.y, q.z, q.w, 1e-6f);
}

TEST(QuatMul, SecondArgumentOnTheLeft) {
    // b * a rotates by a first, then by b.
    const CQuaternion aboutZ = AxisAngle(0, 0, 1, kPi / 2);
    const CQuaternion aboutX = AxisAngle(1, 0, 0, kPi / 2);
    CQuaternion product;
    // The product is aboutX * aboutZ, so aboutZ acts first.
    QuatMul(&aboutZ, &aboutX, &product);
    CMatrix34 m;
    QuatToMatrix(&product, &m);
    const CVector3 x{1, 0, 0};
    CVector3 out;
    MatRotateVector(&x, &m, &out);
    // +X -> (Z turn) +Y -> (X turn) +Z.
    ExpectVector(out, 0, 0, 1, 1e-6f);
}

TEST(MatLoadGL, WritesColumnMajorWithBottomRow) {
    ASSERT_TRUE(gl::LoadNullGLDriver());
    std::vector<float> loaded;
    gl::glLoadMatrixfProc previous = gl::glLoadMatrixf;
    // Static because a lambda converted to a GL function pointer cannot capture.
    static std::vector<float>* sink;
    sink = &loaded;
    gl::glLoadMatrixf = [](const gl::GLfloat* m) { sink->assign(m, m + 16); };
    const CMatrix34 m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
    MatLoadGL(&m);
    // The real entry is restored before any expectation runs, so a failure does not leave the
    // recorder installed.
    gl::glLoadMatrixf = previous;
    // The three columns of the 3x4 matrix, each closed with 0, then the translation column closed
    // with 1.
    const std::vector<float> expected{1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 4, 8, 12, 1};
    EXPECT_EQ(loaded, expected);
}

}  // namespace
