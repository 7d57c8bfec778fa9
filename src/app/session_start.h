#pragma once
// Naming a new session, resuming a saved one, the continuation options.
#include <string>
#include <string_view>

#include "app/program.h"

namespace praxo {

// The name rule: every character a digit or of code 60 to 90 or 97 to 122 ("<=>?@", A-Z,
// a-z), so "ham1" is a name; blanks, hyphens and other signs stay out of file names.
// `name` is taken with its leading blanks already removed; an empty name passes.
bool isLegalSessionName(std::string_view name);

// Asks for the session's name until it is legal ("NONAME" when none was typed), forms
// sessionFileName as name + ".SC" + poolLetter, and runs the question loop.
void nameNewSession(Program& p);

// True when the pool has a session file to resume.
bool poolHasSessions(const Program& p);

// Lets the learner pick a session file of the pool ("*.sc" + poolLetter), loads it, offers
// the continuation options (not for auto-weighted study) and runs the question loop: true.
// The list starts on the session used last, the newest file.
// Without any session file of the pool: menuMessage "No files available" and false.
bool resumeSession(Program& p);

// Continue / ReTry / Quit for a resumed session; a saved test restarts its walk at once.
void showContinuationOptions(Program& p);

}  // namespace praxo
