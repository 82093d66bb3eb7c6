#include "framework/transform.h"

namespace Lark {

void Transform::MakeComplex() {
  mComplex = true;
  GetMatrix();
}

void Transform::Translate(float tx, float ty) {
  if (mComplex) {
    mMatrix.Translate(tx, ty);
    return;
  }
  mNeedCalcMatrix = true;
  if (mHaveRot || mHaveScale) {
    mTransX2 += tx;
    mTransY2 += ty;
  } else {
    mTransX1 += tx;
    mTransY1 += ty;
  }
}

void Transform::Rotate(float angle) {
  if (!mComplex && mHaveScale) MakeComplex();
  if (mComplex) {
    mMatrix.Rotate(angle);
    return;
  }
  // A later rotation adds to the same angle; a post-translation given in
  // between is not rotated.
  mRot += angle;
  mNeedCalcMatrix = true;
  mHaveRot = true;
}

void Transform::Scale(float sx, float sy) {
  if (!mComplex) {
    // Only a scale without rotation or pre-translation stays simple, and
    // its x factor must stay either not negative or a pure mirror (-1).
    const bool mirror = sx < 0 && mScaleX * sx == -1.0f;
    if (!mHaveRot && mTransX1 == 0 && mTransY1 == 0 && (sx >= 0 || mirror) && sy >= 0) {
      mScaleX *= sx;
      mScaleY *= sy;
      mNeedCalcMatrix = true;
      mHaveScale = true;
      return;
    }
    MakeComplex();
  }
  mMatrix.Scale(sx, sy);
}

const Matrix3& Transform::GetMatrix() const {
  if (!mNeedCalcMatrix) return mMatrix;
  mNeedCalcMatrix = false;
  mMatrix.LoadIdentity();
  mMatrix.m[0][2] = mTransX1;
  mMatrix.m[1][2] = mTransY1;
  if (mHaveScale) {
    // The pre-translation is (0, 0) whenever there is a scale.
    mMatrix.m[0][0] = mScaleX;
    mMatrix.m[1][1] = mScaleY;
  } else if (mHaveRot) {
    mMatrix.Rotate(mRot);
  }
  if (mTransX2 != 0 || mTransY2 != 0) mMatrix.Translate(mTransX2, mTransY2);
  return mMatrix;
}

}  // namespace Lark
