#include "app/help_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ui/draw.h"
#include "ui/pause.h"

namespace praxo {

namespace {

struct HelpPainter {
    Program& p;
    void put(int row, int column, int foreground, std::string_view utf8) {
        p.screen.locate(row, column);
        p.screen.color(foreground, p.colors.basic.background);
        p.screen.printUtf8(utf8);
    }
    // Pool text (code page 437 as read), kept left of column 80 so the frame stays whole.
    void putPoolText(int row, int column, int foreground, std::string_view bytes) {
        p.screen.locate(row, column);
        p.screen.color(foreground, p.colors.basic.background);
        p.screen.print(bytes.substr(0, static_cast<std::size_t>(std::max(0, SCREEN_COLUMNS - column))));
    }
};

}  // namespace

void showHelp(Program& p) {
    const int frame = p.colors.window.foreground;
    const int body = p.colors.question.foreground;
    const int high = p.colors.highlite.foreground;
    const int plain = p.colors.basic.foreground;
    HelpPainter h{p};

    p.screen.color(p.colors.basic.foreground, p.colors.basic.background);
    p.screen.cls();

    const std::string& className = p.pool.index.className;
    std::string trimmed = className.substr(std::min(className.find_first_not_of(' '), className.size()));

    h.put(1, 1, frame, "╔" + repeatText("═", 78) + "╗");
    h.put(2, 1, frame, "║       ");
    h.putPoolText(2, 20, high, className + " Class License Praxo   ");
    h.put(2, 80, frame, "║");
    h.put(3, 1, frame, "╠" + repeatText("═", 78) + "╣");
    h.put(4, 2, body, "This package was designed to assist you in studying to pass the ");
    h.putPoolText(4, 66, high, trimmed);
    h.put(5, 2, body, "class radio examination.  The program will cycle through each of the");
    h.put(6, 2, body, "questions in the pool used to prepare the exam and record your response,");
    h.put(7, 2, body, "calculating your current percentages.  If you fail to answer any question");
    h.put(8, 2, body, "correctly on the first attempt you will be required to answer it correctly");
    h.put(9, 2, body, "two subsequent times to receive credit. ");
    h.put(10, 1, frame, "╟" + repeatText("─", 78) + "╢");
    h.put(11, 2, body, "When you start the program you will be asked if you wish to ");
    h.put(11, 62, high, "Resume ");
    h.put(11, 69, body, "or ");
    h.put(11, 72, high, "Start");
    h.put(12, 2, body, "new. If you resume you will start where you left off last time. Starting new  ");
    h.put(13, 2, body, "will of course do just that. Either way you will be asked for a file name to ");
    h.put(14, 2, body, "store your score in. You may enter any word up to eight characters long. When");
    h.put(15, 2, body, "using the Resume option, you will be asked to pick from a previous session    ");
    h.put(16, 2, body, "name stored on disk." + std::string(36, ' '));
    h.put(17, 1, frame, "╟" + repeatText("─", 50));
    h.put(17, 72, frame, repeatText("─", 8) + "╢");
    h.put(18, 2, body, "Have fun with the Praxo and Gud Luck on the test.       ");
    h.put(19, 4, plain, "Questions, feedback and contacts: see the");
    h.put(20, 4, plain, "README.md file that comes with Praxo.");
    h.put(21, 1, frame, "╟" + repeatText("─", 55));
    h.put(21, 71, frame, repeatText("─", 9) + "║");
    h.put(22, 2, body, "You may stop at any time by answering Q to a question and your position will");
    h.put(23, 2, body, "be stored so that you can pick up where you left off at a later time. ");
    h.put(24, 1, frame, "╚" + repeatText("═", 16) + "╡Press any key to continue╞" + repeatText("═", 35) + "╝");
    for (int row : {4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 20, 22, 23}) {
        h.put(row, 1, frame, "║");
        h.put(row, 80, frame, "║");
    }

    // The emblem: the digits 7 and 3.
    h.put(17, 55, plain, "╒════╕");
    h.put(17, 63, plain, "╒════╕");
    h.put(18, 60, plain, "│");
    h.put(18, 68, plain, "│");
    h.put(19, 60, plain, "│");
    h.put(19, 65, plain, "═══╡");
    h.put(20, 60, plain, "│");
    h.put(20, 68, plain, "│");
    h.put(21, 60, plain, "│");
    h.put(21, 63, plain, "╘════╛");

    timedPause(p, 0);
    p.screen.color(p.colors.basic.foreground, p.colors.basic.background);
    p.screen.cls();
}

}  // namespace praxo
