#include "foundation/math/matrix4.h"

#include <cmath>
#include <utility>

namespace nurax::math {

namespace {

// Stands in for a pivot of exactly zero.
constexpr float tiny_pivot = 1.0e-20f;

}  // namespace

void inverse(const Matrix4& matrix, Matrix4& result) {
  float a[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] = matrix.m[i][j];
  }

  // Implicit pivoting compares each candidate against its row's largest value.
  float row_scale[4];
  for (int i = 0; i < 4; ++i) {
    float largest = 0.0f;
    for (int j = 0; j < 4; ++j) largest = std::fmax(largest, std::fabs(a[i][j]));
    // A row of zeros keeps its values comparable instead of becoming infinite.
    row_scale[i] = largest == 0.0f ? 1.0f : 1.0f / largest;
  }

  int permutation[4];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < j; ++i) {
      float sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    float largest = 0.0f;
    int pivot = j;
    for (int i = j; i < 4; ++i) {
      float sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      // On ties the later row wins.
      if (const float candidate = row_scale[i] * std::fabs(sum); candidate >= largest) {
        largest = candidate;
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int k = 0; k < 4; ++k) std::swap(a[pivot][k], a[j][k]);
      row_scale[pivot] = row_scale[j];
    }
    permutation[j] = pivot;
    if (a[j][j] == 0.0f) a[j][j] = tiny_pivot;
    if (j != 3) {
      const float reciprocal = 1.0f / a[j][j];
      for (int i = j + 1; i < 4; ++i) a[i][j] *= reciprocal;
    }
  }

  for (int column = 0; column < 4; ++column) {
    float b[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    b[column] = 1.0f;
    // Forward substitution with the unit lower triangle, from the first
    // nonzero value on.
    int first = -1;
    for (int i = 0; i < 4; ++i) {
      const int p = permutation[i];
      float sum = b[p];
      b[p] = b[i];
      if (first >= 0) {
        for (int k = first; k < i; ++k) sum -= a[i][k] * b[k];
      } else if (sum != 0.0f) {
        first = i;
      }
      b[i] = sum;
    }
    for (int i = 3; i >= 0; --i) {
      float sum = b[i];
      for (int k = i + 1; k < 4; ++k) sum -= a[i][k] * b[k];
      b[i] = sum / a[i][i];
    }
    for (int i = 0; i < 4; ++i) result.m[i][column] = b[i];
  }
}

}  // namespace nurax::math
