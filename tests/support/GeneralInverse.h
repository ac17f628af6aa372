#pragma once
// A general 4 x 4 inverse in double precision, independent of the engine's affine inverse: tests
// use it to invert products such as view x projection. Matrices are 16 floats, row-major.

namespace test {

// False (out untouched) when the matrix is singular.
bool GeneralInverse(const float in[16], float out[16]);

}  // namespace test
