#pragma once
// The screens of other subsystems that the study engine opens.
#include "app/help_screen.h"
#include "pool/explanations.h"
#include "pool/picture.h"
#include "pool/question_reader.h"
#include "text/number_form.h"
#include "text/rounding.h"
#include "ui/draw.h"
#include "ui/menu.h"
#include "ui/pause.h"
#include "ui/screen_frame.h"
#include "writtentest/written_test.h"

#if __has_include("calculator/calculator.h")
#include "calculator/calculator.h"
#else
namespace praxo {
void runCalculator(Program& p);  // the calculator subsystem's entry (not yet in its header)
}
#endif
