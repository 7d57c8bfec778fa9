#pragma once
// The start-up sequence and the program's run, on any platform.
#include <string>

#include "app/program.h"

namespace praxo {

// Study state to its starting values (the pool re-entry point): indicators, areas, quotas,
// tallies, walk position, study-mode flags, menu message, test counters; the open pool file
// is closed. writtenTestActive, titlePictureShown, colours, form feeds and switches stay.
void resetStudyState(Program& p);

// Steps 1 to 7: failure handler, random seed, loading message, the command tail (a pool's
// name, switches), colours, settings.
void startUp(Program& p);

// The whole run: start-up, then round and round the pool re-entry point (pool choice, or
// on the first pass the pool the command line named; pool load, title picture on the
// first pass, entry screen). Ends only by ProgramEnd.
[[noreturn]] void runProgram(Program& p);

// runProgram with every way out turned into an exit status: ProgramEnd gives its status, a
// failure no step caught shows the error screen (status 1), and a failure while the failure
// handler itself ran gives status 1 with `report` set to one line for stderr. A report
// the error screen or a stop left for after the end, or the written test (its PDF could
// not be made), is passed on too.
int runProgramGuarded(Program& p, std::string& report);

}  // namespace praxo
