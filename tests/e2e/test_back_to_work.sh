#!/usr/bin/env bash
# The short way back to study with the bundled pools: "praxo tech" opens the pool, the
# title says what to do, the entry screen names the pool and starts where the learner is,
# and Enter on each screen leads back to the next unanswered question. The chooser names
# the pools and starts on the one used last; a word that names no pool is said so.
# Usage: test_back_to_work.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

# Started in a directory without pools: the run works in the study directory.
home="$E2E_DIR/home"
mkdir "$home"
study="$XDG_DATA_HOME/praxo"

# expect_row N TEXT: row N of the screen holds TEXT.
expect_row() {
  e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 does not hold \"$2\""
}

# 1. "praxo tech": no chooser; the title's last row says what to do; the entry screen
#    names the pool and, with no session yet, starts on N. A session named with a digit.
e2e_start_shown "$praxo" "$home" tech
e2e_wait_title_picture
e2e_screen | grep -qF "Select Exam Class" && e2e_fail "the chooser was shown for a pool named on the command line"
e2e_wait_for "Press any key to begin - H for help"
expect_row 25 "Press any key to begin - H for help"
LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' <<<"$(e2e_row 25)" && e2e_fail "the picture reaches row 25"
e2e_keys Enter
e2e_wait_for "Entry Screen for The Praxo"
expect_row 3 "Exam pool: TECH  Technician 2026-2030"
e2e_expect_screen "ENTER SELECTION -> N"
e2e_keys Enter
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type "ham1"
e2e_keys Enter
e2e_wait_for "T1A01"
e2e_keys c
e2e_wait_for "You are Correct"
e2e_keys Enter
e2e_wait_for "T1A02"
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
[[ -f "$study/ham1.SCT" ]] || e2e_fail "the session ham1 was not saved"
[[ "$(cat "$study/lastpool.dat")" == TECH ]] || e2e_fail "lastpool.dat does not hold TECH"
echo "ok: praxo tech opens the pool; the title and entry screen say where the learner is"

# 2. Back to work: an older session beside it, so the list is shown. Enter on the title,
#    the entry screen (now on R), the list (on the newest session) and the continuation
#    options (on C) gives the question that was on the screen.
cp "$study/ham1.SCT" "$study/AAA.SCT"
touch -d "2 days ago" "$study/AAA.SCT"
e2e_start_shown "$praxo" "$home" TECH
e2e_wait_for "Press any key to begin - H for help"
e2e_keys Enter
e2e_wait_for "Entry Screen for The Praxo"
e2e_expect_screen "ENTER SELECTION -> R"
e2e_keys Enter
e2e_wait_for "Select Previous Session"
e2e_expect_screen "B - ham1"
e2e_expect_screen "ENTER SELECTION -> B"
e2e_keys Enter
e2e_wait_for "Continuation Options"
e2e_expect_screen "ENTER SELECTION -> C"
e2e_keys Enter
e2e_wait_for "T1A02"
e2e_expect_screen "ham1"
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: praxo TECH and four Enters are back at the next question"

# 3. The chooser names class and years and starts on the pool used last.
e2e_start_shown "$praxo" "$home"
e2e_wait_for "Select Exam Class"
e2e_expect_screen "A - EXTRA  Extra 2024-2028"
e2e_expect_screen "B - GENERAL  General 2023-2027"
e2e_expect_screen "C - SAMPLE  Sample"
e2e_expect_screen "D - TECH  Technician 2026-2030"
e2e_expect_screen "ENTER SELECTION -> D"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: the chooser names the pools and starts on the one used last"

# 4. A word that names no pool: the chooser with its message, a note on standard error
#    once the terminal is back.
err="$E2E_DIR/stderr"
e2e_start "$home" bash -c '"$0" tehc 2>"$1"; echo "EXIT:$?"; exec sleep 600' "$praxo" "$err"
e2e_wait_for "Select Exam Class"
e2e_expect_screen "No pool named 'tehc' here"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
[[ "$(cat "$err")" == "praxo: no pool named 'tehc' here; pools: EXTRA GENERAL SAMPLE TECH" ]] ||
  e2e_fail "standard error: $(cat "$err")"
echo "ok: an unknown word shows the chooser and a note"

# 5. "praxo general" opens General: its G is no switch, so the title picture is drawn.
e2e_start_shown "$praxo" "$home" general
e2e_wait_title_picture
e2e_screen | grep -qF "CGA Graphics support" && e2e_fail "general was read as the switch G"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
expect_row 3 "Exam pool: GENERAL  General 2023-2027"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: praxo general opens the General pool with pictures"
