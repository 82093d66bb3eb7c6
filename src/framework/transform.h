// A 2-D transform kept, for the common sequences (translate, then rotate or
// scale, then translate), as fields that the drawing context can use
// without a matrix: the matrix T(post) * X * T(pre), where X is the scale,
// the rotation or nothing. Any other sequence turns it complex: the matrix
// is then the transform.
#pragma once

#include "framework/matrix3.h"

namespace Lark {

class Transform {
 public:
  Transform() = default;

  void Translate(float tx, float ty);
  void Rotate(float angle);
  void Scale(float sx, float sy);
  // Builds the matrix from the fields when they changed since.
  const Matrix3& GetMatrix() const;

  // A cache that reading may fill.
  mutable Matrix3 mMatrix;
  mutable bool mNeedCalcMatrix = true;
  bool mComplex = false;
  bool mHaveRot = false;
  bool mHaveScale = false;
  float mTransX1 = 0;  // applied first
  float mTransY1 = 0;
  float mTransX2 = 0;  // applied last
  float mTransY2 = 0;
  float mScaleX = 1;
  float mScaleY = 1;
  float mRot = 0;  // radians

 private:
  void MakeComplex();
};

}  // namespace Lark
