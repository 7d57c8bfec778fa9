#pragma once
// Runs one step under the failure handler and carries out its decision.
#include <utility>

#include "platform/failure.h"
#include "program.h"

namespace praxo {

// Thrown to continue the start-up at its settings re-entry point.
struct SettingsReentry {};

// Runs `step` with `site` as failureSite. Returns true when the step completed,
// false when the handler chose to continue after it. A retry runs it again.
// The site stays in force afterwards until the next step sets its own (SITE_OTHER
// is restored only by callers that need it).
template <class Step>
bool runStep(Program& p, FailureSite site, Step&& step) {
    for (;;) {
        p.shell.failureSite = site;
        try {
            step();
            return true;
        } catch (const Failure& f) {
            if (!p.failureHandler) throw;
            switch (p.failureHandler(p, f)) {
                case FailureOutcome::CONTINUE_AFTER:
                    return false;
                case FailureOutcome::RETRY:
                    continue;
                case FailureOutcome::SETTINGS_REENTRY:
                    throw SettingsReentry{};
            }
        }
    }
}

}  // namespace praxo
