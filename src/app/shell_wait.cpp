#include "app/shell_wait.h"

namespace praxo {

void shellWaitKey(Program& p) {
    if (p.session.writtenTestActive) return;
    p.menu.lastKey = p.platform.waitKey();
}

void shellShowNoGraphicsNotice(Program& p) {
    p.screen.cls();
    p.platform.refresh();
}

}  // namespace praxo
