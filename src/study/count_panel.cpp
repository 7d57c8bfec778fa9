#include "study/count_panel.h"

#include "study/study.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

void drawSidePanelBox(StudyLayer& p) {
    setColor(p, p.colors.window);
    printAtUtf8(p, 2, 67, "╔" + repeatText("═", 11) + "╗");
    for (int row = 3; row <= 22; ++row) printAtUtf8(p, row, 67, "║" + std::string(11, ' ') + "║");
}

void drawCountPanel(StudyLayer& p, std::string_view name, const std::vector<PanelCount>& counts) {
    drawSidePanelBox(p);
    drawNamePanel(p, std::string(name.substr(0, 8)));
    int row = 4;
    for (const PanelCount& count : counts) {
        if (row + 1 > 22) break;
        setColor(p, p.colors.window);
        printAt(p, row, 69, count.label.substr(0, 9));
        setColor(p, p.colors.highlite);
        printAt(p, row + 1, 69, rightAligned(count.value, 9));
        row += 3;
    }
}

}  // namespace praxo
