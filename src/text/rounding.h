#pragma once
// Conversion of real numbers to integers: to the nearest integer, a half to the even neighbour.
#include <cstdint>

namespace praxo {

// 12.5 gives 12, 13.5 gives 14, -2.5 gives -2. Non-finite values are an overflow (failure 6).
double roundHalfEven(double x);

// Rounded as above into a 16-bit or 32-bit integer; a result outside the type's range is
// an overflow (failure 6), never a wrapped value.
std::int16_t roundToInt16(double x);
std::int32_t roundToInt32(double x);

}  // namespace praxo
