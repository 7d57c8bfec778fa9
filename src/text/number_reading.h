#pragma once
// Reading text as a number.
#include <string_view>

namespace praxo {

// The plain reading: leading blanks skipped, then digits with at most one decimal point,
// up to the first other character. "1/2" reads 1, "1.2.3" reads 1.2; empty or non-numeric
// text reads 0.
double readNumber(std::string_view text);

// The reading of numbers as the program writes them: like readNumber, but also a leading
// "+" or "-" and an exponent "E" or "D" (either case) with an optional sign, so " -2",
// "1E+20" and "1.5D-07" read back as written. An exponent letter without digits ends the
// number. A value too large for double precision is an overflow (failure 6).
double readSignedNumber(std::string_view text);

}  // namespace praxo
