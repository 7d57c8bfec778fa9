#pragma once
// The standard number form: how the program writes a number when it prints one.
//
//   sign position (blank for zero and positive, "-" for negative), the digits without
//   leading zeros (".5", not "0.5") and, for fractions, without trailing zeros, then one
//   trailing blank. Single precision shows at most 7 significant digits, double precision
//   at most 16; a value that needs more positions than that in plain form is written with
//   an exponent: "1E+07", "1.234568E+07", "1D-17" ("E" single, "D" double, a sign and at
//   least two digits).
//
// Converted to text (numberText) the trailing blank is absent: 6 gives " 6".
// Non-finite values are an overflow (failure 6): arithmetic never yields silent infinities.
#include <string>

namespace praxo {

// Printed form, with the trailing blank. Single precision rounds the value to float first.
std::string numberForm(double value, bool isDouble = false);
// Converted to text, without the trailing blank.
std::string numberText(double value, bool isDouble = false);

// The same forms for an integer variable: every digit, never an exponent.
std::string integerForm(long long value);
std::string integerText(long long value);

}  // namespace praxo
