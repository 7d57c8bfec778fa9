#!/usr/bin/env bash
# The learner's progress with the real program: `praxo --progress` without a terminal
# before and after some study (and three days later, under faketime), and the progress
# screen opened from the entry screen after a few answers, with its "Study next" key.
# Usage: test_progress.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

dir="$E2E_DIR/study"
e2e_copy_pool "$src" SAMPLE "$dir"

# progress [faketime offset]: `praxo --progress sample` with no standard input and its output
# in a pipe; fails unless it exits 0 and writes plain text.
progress() {
  local out status
  if [[ -n "${1:-}" ]]; then
    out="$(cd "$dir" && faketime -f "$1" "$praxo" --progress sample </dev/null | cat; exit "${PIPESTATUS[0]}")" || status=$?
  else
    out="$(cd "$dir" && "$praxo" --progress sample </dev/null | cat; exit "${PIPESTATUS[0]}")" || status=$?
  fi
  [[ "${status:-0}" == 0 ]] || e2e_fail "--progress: exit status $status"
  LC_ALL=C grep -q $'\e' <<<"$out" && e2e_fail "--progress wrote an escape sequence"
  echo "$out"
}
expect_line() { grep -qxF -- "$2" <<<"$1" || e2e_fail "no line \"$2\" in: $1"; }

before="$(progress)"
expect_line "$before" "Seen 0 of 70 questions"
expect_line "$before" "Chance of passing today: <1 %"
expect_line "$before" "No answers yet in SAMPLE.hst"

status=0
err="$(cd "$dir" && "$praxo" --progress NOSUCH </dev/null 2>&1 >/dev/null)" || status=$?
[[ "$status" == 2 ]] || e2e_fail "an unknown pool: exit status $status, not 2"
[[ "$err" == "praxo: no exam pool NOSUCH in "*"(pools there: SAMPLE)" ]] || e2e_fail "unknown pool message: $err"

status=0
(cd "$dir" && "$praxo" --progress </dev/null 2>/dev/null) || status=$?
[[ "$status" == 2 ]] || e2e_fail "--progress without a pool: exit status $status, not 2"
(cd "$dir" && "$praxo" --progress=Sample </dev/null) | grep -qxF "Seen 0 of 70 questions" ||
  e2e_fail "--progress=POOL"

# Three answers "a" in plain study: S1A01 (key B) and S1A02 (key D) missed, S1A03 right.
e2e_start_shown "$praxo" "$dir" g
e2e_wait_for "Press any key to continue"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys n
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type ham
e2e_keys Enter
feedback_shown() { e2e_row 24 | grep -qE "Correct Answer is|You are Correct"; }
for i in 1 2 3; do
  e2e_wait_for "Enter Your Answer"
  e2e_keys a
  deadline=$((SECONDS + E2E_TIMEOUT))
  until feedback_shown; do ((SECONDS <= deadline)) || e2e_fail "no verdict"; sleep 0.05; done
  e2e_keys x
  until ! feedback_shown; do ((SECONDS <= deadline)) || e2e_fail "no next question"; sleep 0.05; done
done
e2e_wait_for "Enter Your Answer"
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys m
e2e_wait_for "Entry Screen for The Praxo"

e2e_keys p
e2e_wait_for "Progress and Readiness"
e2e_wait_for "Seen 3 of 70 questions"
e2e_expect_screen "Mastered 1"
e2e_expect_screen "Missed, not yet put right 2"
e2e_expect_screen "Chance of passing today: <1 %"
e2e_row 9 | grep -qE "S1  Rules and Regulations +3/7 +33 %" || e2e_fail "area S1: $(e2e_row 9)"
e2e_expect_screen "Due for review today: 2"
e2e_keys PageDown
e2e_wait_for "No practice exam results yet."
e2e_keys h
e2e_wait_for "How the Numbers Are Worked Out"
e2e_keys x
e2e_wait_for "Page 2 of 2"
e2e_keys PageUp
e2e_wait_for "Page 1 of 2"
# Study next names an area; S studies it after the session's name.
area="$(e2e_screen | sed -n 's/^║ Study next: S[0-9]  \(.*[^ ]\) *║$/\1/p')"
[[ -n "$area" ]] || e2e_fail "no area to study next"
e2e_keys s
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type fig
e2e_keys Enter
e2e_wait_for "Enter Your Answer"
e2e_expect_screen "$area"
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys q
e2e_expect_shown_exit 0 "the program"

after="$(progress)"
expect_line "$after" "Seen 3 of 70 questions"
expect_line "$after" "Mastered 1 question"
expect_line "$after" "Missed and not yet put right 2 questions"
expect_line "$after" "2 questions due for review today"
grep -qE "^Chance of passing today: (<1|[0-9]+) %$" <<<"$after" || e2e_fail "no chance line: $after"
# Three days on, the question answered right (its first stability 2.3 days) is due too.
later="$(progress +3d)"
expect_line "$later" "3 questions due for review today"
echo "ok"
