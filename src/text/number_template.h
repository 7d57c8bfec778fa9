#pragma once
// Number templates: a value laid out in a picture of digit positions.
//
//   "#"      one digit position; the number is right-aligned in the positions before
//            the point, with leading blanks (a minus sign takes one of them)
//   "."      places the decimal point; the number is rounded to the positions after it
//   ","      before the point: one more position, and thousands separators every three digits
//   "^^^^^"  after the digits: exponent form, one position reserved for the sign, the
//            significant digits filling the remaining positions, then "E" (single) or
//            "D" (double), a sign and three digits ("^^^^" gives two exponent digits)
//   other    copied as it stands, before and after the number
//
// A number that does not fit is written in full with "%" in front: "##" with 100 gives "%100".
// Halves at the last position go to the even neighbour, like every rounding of the program.
// Single precision rounds the value to float first.
#include <string>
#include <string_view>

namespace praxo {

// The template must hold one number field; a template without one is an illegal function
// call (failure 5). Characters after the field are copied up to the start of a second field.
// A non-finite value is an overflow (failure 6).
std::string formatUsing(std::string_view numberTemplate, double value, bool isDouble = false);

}  // namespace praxo
