#pragma once
// Print zones: items of a print list separated by commas start at the next 14-column zone,
// the way the settings line is written (values begin in columns 1, 15, 29, ...).
#include <string>
#include <vector>

namespace praxo {

inline constexpr int PRINT_ZONE_WIDTH = 14;

// The items in zones: each item after the first starts at the next zone boundary after the
// end of the one before (an item that fills its zone exactly pushes the next one a whole
// zone on). No line end is added.
std::string inPrintZones(const std::vector<std::string>& items);

// Integers in the printed standard form (" 3 ", "-1 "), in zones.
std::string integersInPrintZones(const std::vector<long long>& values);

}  // namespace praxo
