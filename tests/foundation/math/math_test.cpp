/*
 * Checks the matrix, vector, quaternion, interpolation and integer conversion helpers against
 * values worked out by hand or against a second way of computing the same result. Points are row
 * vectors multiplied from the left, so a translation sits in row 3 and the left factor of a
 * product applies first. Results that involve sines, cosines or elimination are mostly compared
 * within a tolerance, the others exactly.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "foundation/math/matrix33.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/matrix_test_support.h"
#include "foundation/math/quaternion.h"
#include "foundation/math/saturate.h"
#include "foundation/math/vector3.h"

namespace nurax::math {
namespace {

using test::matrices_near;
using test::translation;

constexpr float half_pi = std::numbers::pi_v<float> / 2;

Matrix4 from_rows(const float (&rows)[4][4]) {
  Matrix4 m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
  }
  return m;
}

// Lifts a 3×3 rotation into a 4×4 matrix; starting from the identity keeps row 3 and column 3
// neutral, so the result can stand in full products.
Matrix4 from_rotation(const Matrix33& r) {
  Matrix4 m = Matrix4::identity();
  m.rotate(r);
  return m;
}

// Scaling multiplies the columns, row 3 included, so the translation (1, 2, 3) becomes (2, 4, 6).
// The point (1, 0, 0) moves to (2, 2, 3) and is then doubled to (4, 4, 6).
TEST(Matrix4, TranslateThenScaleAppliesTheScaleAfterTheTranslation) {
  Matrix4 m;
  m.set_identity();
  m.translate({1, 2, 3});
  m.scale(Vector4(2, 2, 2, 1));
  EXPECT_EQ(Vector4(m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]), Vector4(2, 4, 6, 1));
  EXPECT_EQ(transform_point(Point3<float>{1, 0, 0}, m), (Point3<float>{4, 4, 6}));
}

TEST(Matrix4, InPlaceProductsMatchTheFullProducts) {
  const Matrix4 m = from_rows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  Matrix33 r;
  rotation_matrix3({1, 2, 3}, 0.7f, r);

  Matrix4 rotated = m;
  rotated.rotate(r);
  EXPECT_TRUE(matrices_near(rotated, m * from_rotation(r), 1e-4f));

  Matrix4 pre_rotated;
  pre_rotated.pre_rotate(r, m);
  EXPECT_TRUE(matrices_near(pre_rotated, from_rotation(r) * m, 1e-4f));
  // The source may be the matrix being written: an element overwritten before its last use would
  // make this differ from the result with a separate source.
  Matrix4 aliased = m;
  aliased.pre_rotate(r, aliased);
  EXPECT_EQ(aliased, pre_rotated);

  Matrix4 pre_translated;
  pre_translated.pre_translate({1, -2, 0.5f}, m);
  EXPECT_EQ(pre_translated, translation(1, -2, 0.5f) * m);
  aliased = m;
  aliased.pre_translate({1, -2, 0.5f}, aliased);
  EXPECT_EQ(aliased, pre_translated);

  Matrix4 scaled = m;
  scaled.scale(Vector4(2, 3, 4, 5));
  // Both calls multiply column c by component c, so row 0 goes from (1, 2, 3, 4) to (2, 6, 12,
  // 20).
  Matrix4 diagonal = m;
  diagonal.multiply_diagonal(Vector4(2, 3, 4, 5));
  EXPECT_EQ(scaled, diagonal);

  Matrix4 product = m;
  product *= translation(1, 2, 3);
  EXPECT_EQ(product, m * translation(1, 2, 3));
}

TEST(Matrix4, RotationAboutZTurnsXTowardsY) {
  Matrix33 r;
  rotation_matrix3({0, 0, 1}, half_pi, r);
  const Vector3<float> p = transform_point(Vector3<float>{1, 0, 0}, from_rotation(r));
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 1, 1e-6f);
  EXPECT_NEAR(p.z, 0, 1e-6f);

  Point3<float> q{1, 0, 0};
  // The rotation is the left factor and so acts first: (1, 0, 0) turns to (0, 1, 0), then moves to
  // z = 5. In the other order the result would be the same here, as the turn is about z.
  transform_point_in_place(q, from_rotation(r) * translation(0, 0, 5));
  EXPECT_NEAR(q.y, 1, 1e-6f);
  EXPECT_EQ(q.z, 5);
}

// An axis without a direction cannot be normalized; the angle is then ignored and the result is
// exactly the identity.
TEST(Matrix4, ZeroAxisGivesTheIdentity) {
  Matrix33 r;
  rotation_matrix3({0, 0, 0}, 1.234f, r);
  EXPECT_EQ(from_rotation(r), Matrix4::identity());
}

TEST(Matrix4, QuaternionMatrixMatchesTheAxisAngleMatrix) {
  Matrix33 r;
  quaternion_matrix3({0, 0, 0, 1}, r);
  EXPECT_EQ(from_rotation(r), Matrix4::identity());

  // A quaternion holds half the angle, so a quarter turn uses the sine and cosine of π/4.
  quaternion_matrix3({0, 0, std::sin(half_pi / 2), std::cos(half_pi / 2)}, r);
  Matrix33 axis_angle;
  rotation_matrix3({0, 0, 1}, half_pi, axis_angle);
  EXPECT_TRUE(matrices_near(from_rotation(r), from_rotation(axis_angle), 1e-6f));

  // Any axis: the quaternion of (axis × sin(θ/2), cos(θ/2)).
  const float angle = 2.1f;
  const Vector3<float> axis{0.3f, -0.5f, 0.8f};
  // The axis is not of unit length (about 0.99), so the quaternion divides by the length, while
  // rotation_matrix3 gets the axis as it is and has to normalize it.
  const float length = std::sqrt(0.3f * 0.3f + 0.5f * 0.5f + 0.8f * 0.8f);
  const float s = std::sin(angle / 2) / length;
  quaternion_matrix3({axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)}, r);
  rotation_matrix3(axis, angle, axis_angle);
  EXPECT_TRUE(matrices_near(from_rotation(r), from_rotation(axis_angle), 1e-6f));
}

TEST(Matrix4, InverseUndoesTheMatrix) {
  Matrix4 inv;
  inverse(translation(5, 0, 0), inv);
  EXPECT_EQ(inv, translation(-5, 0, 0));

  // A zero in the first pivot place makes the rows swap.
  const Matrix4 m = from_rows({{0, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 4, 1}, {7, -2, 1, 1}});
  inverse(m, inv);
  EXPECT_TRUE(matrices_near(m * inv, Matrix4::identity()));
  EXPECT_TRUE(matrices_near(inv * m, Matrix4::identity()));

  // Inverting a matrix into itself must give exactly the same values as writing to a separate one.
  Matrix4 aliased = m;
  inverse(aliased, aliased);
  EXPECT_EQ(aliased, inv);
}

TEST(Matrix4, SingularMatricesGiveLargeFiniteValues) {
  Matrix4 flat = Matrix4::identity();
  flat.m[3][3] = 0;
  Matrix4 inv;
  inverse(flat, inv);
  // The last pivot is 0; its reciprocal comes out as 1e20 instead of infinity, and the other
  // elements stay those of the identity.
  EXPECT_FLOAT_EQ(inv.m[3][3], 1e20f);
  EXPECT_TRUE(matrices_near(inv, [] {
    Matrix4 expected = Matrix4::identity();
    expected.m[3][3] = 1e20f;
    return expected;
  }()));

  // Rows of zeros are compared at scale 1 rather than 1/0.
  inverse(Matrix4{}, inv);
  for (const auto& row : inv.m) {
    for (const float value : row) EXPECT_TRUE(std::isfinite(value)) << value;
  }
}

TEST(Vector4, ProductWithAMatrixInvolvesW) {
  // With three arguments w is 1, which lets the translation in row 3 take effect: (1, 2, 3)
  // becomes (2, 3, 4).
  Vector4 v(1, 2, 3);
  EXPECT_EQ(v.w, 1);
  v *= translation(1, 1, 1);
  EXPECT_EQ(v, Vector4(2, 3, 4, 1));

  Matrix4 projective = Matrix4::identity();
  projective.m[2][3] = 1;  // column 3 picks up z
  v = Vector4(Point3<float>{1, 2, 3});
  // The new w is z × 1 + w × 1 = 3 + 1 = 4, and there is no division by it afterwards.
  v *= projective;
  EXPECT_EQ(v, Vector4(1, 2, 3, 4));
}

TEST(Lerp, KeepsItsOwnForm) {
  EXPECT_EQ(lerp(1.0f, 3.0f, 0.25f), 1.0f * 0.75f + 3.0f * 0.25f);
  EXPECT_EQ(lerp(Point3<float>{0, 2, 4}, Point3<float>{2, 4, 8}, 0.5f), (Point3<float>{1, 3, 6}));
  // Exact at both ends, where a + (b − a) × t need not be.
  const float a = 1e8f;
  // Near 1e8 neighbouring floats are 8 apart, so 1 − 1e8 rounds to −1e8 and the other form gives 0
  // instead of 1.
  const float b = 1.0f;
  EXPECT_EQ(lerp(a, b, 1.0f), b);
  EXPECT_NE(a + (b - a) * 1.0f, b);
}

TEST(Quaternion, NormalizeConjugateNegate) {
  // The length is √(9 + 16) = 5, hence 0.6 and 0.8. The conjugate keeps w, while negation flips it
  // too.
  Quaternion<float> q{0, 0, 3, 4};
  q.normalize();
  EXPECT_EQ(q, (Quaternion<float>{0, 0, 0.6f, 0.8f}));
  EXPECT_EQ(conjugate(q), (Quaternion<float>{-0.0f, -0.0f, -0.6f, 0.8f}));
  EXPECT_EQ(-q, (Quaternion<float>{-0.0f, -0.0f, -0.6f, -0.8f}));
}

// Fractions are cut towards zero, so −1.7 gives −1 and not −2. Values beyond the 32-bit range stop
// at its ends and NaN gives 0; a plain cast of any of these would be undefined behaviour.
TEST(SaturatedInt32, TruncatesAndSaturates) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {{2.9, 2},
               {-1.7, -1},
               {3e9, max},
               {-3e9, min},
               {std::numeric_limits<double>::infinity(), max},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(saturated_int32(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace nurax::math
