/*
 * Checks that Matrix3 applies each new operation after those already in it, and that Transform
 * gives the right matrix in both of its forms. Sequences that fit its separate fields leave
 * mComplex false; the others set the flag, and then GetMatrix must agree with the same steps
 * applied to a Matrix3. The helpers build single-step matrices, so that expected products can be
 * written out and compared element by element.
 */
#include "framework/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lark {
namespace {

Matrix3 Translation(float x, float y) {
  Matrix3 m;
  m.Translate(x, y);
  return m;
}

Matrix3 Rotation(float a) {
  Matrix3 m;
  m.Rotate(a);
  return m;
}

void ExpectNear(const Matrix3& actual, const Matrix3& expected) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
  }
}

TEST(Matrix3, OperationsPreMultiply) {
  Matrix3 m;
  m.Rotate(std::acos(-1.0f) / 2);
  // A quarter turn takes (1, 0) to (0, -1), so a positive angle turns x towards negative y.
  const Vector2 turned = m.TransformPoint(Vector2(1, 0));
  EXPECT_NEAR(turned.x, 0, 1e-6f);
  EXPECT_NEAR(turned.y, -1, 1e-6f);
  // Scale after a translation scales the translation too.
  Matrix3 s;
  s.Translate(1, 2);
  s.Scale(3, 4);
  EXPECT_EQ(s.TransformPoint(Vector2(0, 0)), Vector2(3, 8));
  // A third component of 0 leaves the translation out, so only the scale acts.
  const Vector3 v = s.TransformVector3(Vector3(1, 1, 0));
  EXPECT_EQ(v, Vector3(3, 4, 0));
}

TEST(Transform, SimpleSequencesStayFields) {
  Transform t;
  t.Translate(10, 5);
  EXPECT_FALSE(t.mComplex);
  EXPECT_EQ(t.GetMatrix().TransformPoint(Vector2(1, 1)), Vector2(11, 6));

  // Translate, Rotate(a), Translate, Rotate(b) = T(second) R(a + b) T(first).
  Transform r;
  r.Translate(10, 0);
  r.Rotate(0.3f);
  r.Translate(0, 3);
  // This adds to the first angle and leaves the second translation unturned, whereas the same
  // steps on a Matrix3 would turn (0, 3) by 0.2 as well.
  r.Rotate(0.2f);
  EXPECT_FALSE(r.mComplex);
  ExpectNear(r.GetMatrix(), Translation(0, 3) * Rotation(0.5f) * Translation(10, 0));

  // Translate after a scale goes to the post-translation.
  Transform s;
  s.Scale(2, 3);
  s.Translate(1, 1);
  EXPECT_FALSE(s.mComplex);
  EXPECT_EQ(s.mTransX2, 1);
  EXPECT_EQ(s.GetMatrix().TransformPoint(Vector2(1, 1)), Vector2(3, 4));
}

TEST(Transform, WhatFieldsCannotHoldTurnsComplex) {
  struct Case {
    const char* name;
    void (*steps)(Transform&);
    bool complex;
  };
  const Case cases[] = {
      {"scale after rotate",
       [](Transform& t) {
         t.Rotate(1);
         t.Scale(2, 2);
       },
       true},
      {"rotate after scale",
       [](Transform& t) {
         t.Scale(2, 2);
         t.Rotate(1);
       },
       true},
      {"mirror", [](Transform& t) { t.Scale(-1, 1); }, false},
      {"mirror twice",
       [](Transform& t) {
         // Two mirrors cancel out, yet the flag is set: it follows the steps, not the result.
         t.Scale(-1, 1);
         t.Scale(-1, 1);
       },
       true},
      {"negative scale", [](Transform& t) { t.Scale(-2, 1); }, true},
      {"vertical mirror", [](Transform& t) { t.Scale(1, -1); }, true},
      {"scale after translate",
       [](Transform& t) {
         t.Translate(1, 0);
         t.Scale(2, 2);
       },
       true},
  };
  for (const Case& c : cases) {
    Transform t;
    c.steps(t);
    EXPECT_EQ(t.mComplex, c.complex) << c.name;
  }
}

TEST(Transform, AComplexTransformIsItsMatrix) {
  Transform t;
  t.Translate(5, 0);
  t.Rotate(0.5f);
  t.Scale(2, 3);
  t.Translate(1, 1);
  Matrix3 expected = Translation(5, 0);
  expected.Rotate(0.5f);
  expected.Scale(2, 3);
  expected.Translate(1, 1);
  ExpectNear(t.GetMatrix(), expected);

  Transform mirrored;
  mirrored.Scale(-1, 1);
  EXPECT_EQ(mirrored.mScaleX, -1);
  EXPECT_EQ(mirrored.GetMatrix().TransformPoint(Vector2(2, 3)), Vector2(-2, 3));
}

}  // namespace
}  // namespace Lark
