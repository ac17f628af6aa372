/*
 * Reduces the left half of a 4 x 8 array to the identity while the same row steps turn the right
 * half into the inverse. The input is copied first and out is written last, so both may be the
 * same array.
 */
#include "support/GeneralInverse.h"

#include <cmath>
#include <utility>

namespace test {

bool GeneralInverse(const float in[16], float out[16]) {
  // Gauss-Jordan elimination with partial pivoting on [in | identity].
  double work[4][8] = {};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) work[row][column] = in[row * 4 + column];
    work[row][4 + row] = 1.0;
  }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      // The largest magnitude is taken as pivot to keep rounding errors small; rows above are
      // already finished and stay put.
      if (std::fabs(work[row][column]) > std::fabs(work[pivot][column])) pivot = row;
    }
    if (work[pivot][column] == 0.0) return false;
    std::swap(work[pivot], work[column]);
    const double scale = 1.0 / work[column][column];
    for (double& value : work[column]) value *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == column) continue;
      // Read before the loop, which overwrites this element with zero when k reaches column.
      const double factor = work[row][column];
      for (int k = 0; k < 8; ++k) work[row][k] -= factor * work[column][k];
    }
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) out[row * 4 + column] = static_cast<float>(work[row][4 + column]);
  }
  return true;
}

}  // namespace test
