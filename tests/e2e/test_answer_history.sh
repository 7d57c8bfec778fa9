#!/usr/bin/env bash
# The answer history of the real program: every answer is on disk when its verdict shows, a
# kill loses none, and a line torn by an earlier kill is ended before the next answer.
# The clock is set with faketime, in UTC.
# Usage: test_answer_history.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init
export TZ=UTC

dir="$E2E_DIR/study"
e2e_copy_pool "$src" SAMPLE "$dir"
hst="$dir/SAMPLE.hst"

start() {
  e2e_start "$dir" faketime "2027-03-14 15:00:00" "$praxo" g
  e2e_wait_for "Press any key to continue"
  e2e_keys x
  e2e_wait_for "Entry Screen for The Praxo"
}
line_form='^2027-03-14T15:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z study ham S[0-9][A-Z][0-9]{2} A [A-D] (first|repeat)$'
feedback_shown() { e2e_row 24 | grep -qE "Correct Answer is|You are Correct"; }
# The whole answer lines in the history.
lines() { if [[ -f "$hst" ]]; then grep -cE "$line_form" "$hst" || true; else echo 0; fi; }
# Answers N questions with A; at each verdict the history already holds the answer.
answer() {
  local i before
  for ((i = 0; i < $1; i++)); do
    before="$(lines)"
    e2e_keys a
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until feedback_shown; do ((SECONDS <= deadline)) || e2e_fail "no verdict"; sleep 0.05; done
    [[ "$(lines)" == $((before + 1)) ]] || e2e_fail "the verdict shows before its answer is in the history"
    e2e_keys x
    until ! feedback_shown && e2e_row 23 | grep -qF "Enter Your Answer"; do
      ((SECONDS <= deadline)) || e2e_fail "no next question"
      sleep 0.05
    done
  done
}
start
e2e_keys n
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type ham
e2e_keys Enter
e2e_wait_for "Enter Your Answer"
answer 3
kill -KILL "$(e2e_child_pid)"
[[ "$(wc -l <"$hst")" == 3 && "$(lines)" == 3 ]] || e2e_fail "a kill lost answers: $(cat "$hst")"
grep -qvE "$line_form" "$hst" && e2e_fail "a line not of the documented form: $(grep -vE "$line_form" "$hst")"
echo "ok: three answers, each on disk at its verdict, survive a kill"

# A line torn by a kill in the middle of its write: the next answer starts a line of its own.
printf '2027-03-14T15:05:00.000Z stu' >>"$hst"
start
e2e_keys r
e2e_wait_for "Continuation Options"
e2e_keys c
e2e_wait_for "Enter Your Answer"
before_torn="$(head -3 "$hst")"
answer 2
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys q
[[ "$(head -3 "$hst")" == "$before_torn" ]] || e2e_fail "the answers before the torn line changed"
[[ "$(sed -n 4p "$hst")" == "2027-03-14T15:05:00.000Z stu" ]] || e2e_fail "the torn line was not ended: $(cat "$hst")"
[[ "$(sed -n 5,6p "$hst" | grep -cE "$line_form")" == 2 ]] || e2e_fail "the answers after the torn line: $(cat "$hst")"
echo "ok: a torn last line is ended before the next answer, which is whole"
