#pragma once
// Small helpers shared by the study engine's drawing code.
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "study/study_layer.h"
#include "text/number_form.h"
#include "text/number_template.h"
#include "text/rounding.h"
#include "ui/color_scheme.h"
#include "ui/draw.h"

namespace praxo::study_detail {

// The Basic pair, or 7 on 0 where a screen asks for that in monochrome.
inline ColorPair basicOrMono(const StudyLayer& p) {
    return p.switches.monochromeDisplay ? ColorPair{7, 0} : p.colors.basic;
}

// Right-aligned in `width` digit positions; one that does not fit is written with "%" in front.
inline std::string rightAligned(long value, int width) {
    return formatUsing(std::string(static_cast<std::size_t>(width), '#'), static_cast<double>(value));
}

// To the nearest integer, halves to the even neighbour.
inline int roundEven(float value) { return static_cast<int>(roundHalfEven(value)); }

// Stops the program with `message` on the status row (row 23, column 10, in the Question
// pair), inside the frame wherever the cursor stood.
[[noreturn]] void stopOnStatusRow(StudyLayer& p, std::string_view message);

}  // namespace praxo::study_detail
