#pragma once
// The side panel of a question screen that counts instead of charting bars (the review of
// due questions): labelled numbers and a name in the name panel.
#include <string>
#include <string_view>
#include <vector>

#include "study/study_layer.h"

namespace praxo {

struct PanelCount {
    std::string label;  // at most 9 characters
    long value = 0;
};

// The side panel's box, empty: columns 67 to 79, rows 2 to 22, in the Window pair.
void drawSidePanelBox(StudyLayer& p);

// Columns 67 to 79, rows 2 to 23, in the Window pair: the box, `name` in the name panel
// (drawNamePanel), and each count's label with its value right-aligned below it
// (Highlite), three rows apart from row 4; at most 6 counts.
void drawCountPanel(StudyLayer& p, std::string_view name, const std::vector<PanelCount>& counts);

}  // namespace praxo
