#!/usr/bin/env bash
# Answers are never lost: the real program on the shipped sample pool is ended by Ctrl-C,
# by SIGTERM and by its terminal closing (SIGHUP), and each time the session file is the
# one Q would have written at that moment. A file that cannot be written there leaves the
# terminal restored and says so on standard error.
# Usage: test_session_kept.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

# A directory with the sample pool (pool letter S); the figures are found on drive B:.
new_dir() {
  local dir="$E2E_DIR/$1"
  e2e_copy_pool "$src" SAMPLE "$dir"
  echo "$dir"
}

# The program in DIR from a shell that records its standard error and, once it has ended,
# shows its exit status and the terminal's line settings.
start() {
  e2e_start "$1" bash -c '"$0" g 2>err.txt; echo "EXIT:$?"; stty -a | tr " " "\n" | grep -xE -- "-?(icanon|echo)" | tr "\n" " "; echo "SETTINGS-SHOWN"; exec sleep 600' "$praxo"
  e2e_wait_for "Press any key to continue"
  e2e_keys x
  e2e_wait_for "Entry Screen for The Praxo"
}
new_session() {
  e2e_keys n
  e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "Enter Your Answer"
}
feedback_shown() { e2e_row 24 | grep -qE "Correct Answer is|You are Correct"; }
# Answers N questions with A, each time waiting for the verdict and going on with x.
answer() {
  local i
  for ((i = 0; i < $1; i++)); do
    e2e_keys a
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until feedback_shown; do ((SECONDS <= deadline)) || e2e_fail "no verdict"; sleep 0.05; done
    e2e_keys x
    until ! feedback_shown && e2e_row 23 | grep -qF "Enter Your Answer"; do
      ((SECONDS <= deadline)) || e2e_fail "no next question"
      sleep 0.05
    done
  done
}
same_file() { cmp -s "$1" "$2" || e2e_fail "$3: $(diff <(tr -d '\r' <"$1") <(tr -d '\r' <"$2") | head -5)"; }
restored() {
  # The line settings are printed after the exit status: wait for their end, not the status.
  e2e_wait_for "SETTINGS-SHOWN"
  e2e_screen | grep -qE -- "(^|[^-])icanon echo SETTINGS-SHOWN" || e2e_fail "$1: the terminal was left in raw mode"
  [[ "$(e2e_format '#{alternate_on}')" == 0 ]] || e2e_fail "$1: the terminal is still on the alternate screen"
}

# The references: what Q writes after 5 answers (question 6 on screen) and, after
# "Resume Session", after 10 (question 11 on screen).
ref="$(new_dir ref)"
start "$ref"
new_session ref
answer 5
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
cp "$ref/ref.SCS" "$ref/five"
e2e_keys r
e2e_wait_for "Enter Your Answer"
answer 5
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
cp "$ref/ref.SCS" "$ref/ten"
e2e_keys q
e2e_wait_for "EXIT:0"
[[ "$(wc -l <"$ref/five")" == 1068 ]] || e2e_fail "the reference is not a session file"

# Ctrl-C at question 6 of a new session: status 130, the file Q would have written.
cc="$(new_dir ctrl-c)"
start "$cc"
new_session cc
answer 5
e2e_keys C-c
restored "Ctrl-C"
e2e_expect_screen "EXIT:130"
same_file "$cc/cc.SCS" "$ref/five" "Ctrl-C"
echo "ok: Ctrl-C after five answers leaves the file Q would write"

# SIGTERM at question 6: the program dies of the signal with the same file.
term="$(new_dir term)"
start "$term"
new_session term
answer 5
kill -TERM "$(e2e_child_pid)"
restored "SIGTERM"
e2e_expect_screen "EXIT:143"
same_file "$term/term.SCS" "$ref/five" "SIGTERM"
echo "ok: SIGTERM after five answers leaves the file Q would write"

# The session resumed, five more answers, and the terminal closed under it.
hup="$(new_dir hup)"
cp "$cc/cc.SCS" "$hup/hup.SCS"
start "$hup"
e2e_keys r
e2e_wait_for "Continuation Options"
e2e_keys c
e2e_wait_for "Enter Your Answer"
answer 5
pid="$(e2e_child_pid)"
e2e_tmux kill-pane -t e2e
deadline=$((SECONDS + E2E_TIMEOUT))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS <= deadline)) || e2e_fail "the program outlived its terminal"
  sleep 0.1
done
same_file "$hup/hup.SCS" "$ref/ten" "terminal closed"
echo "ok: a resumed session whose terminal closes keeps its five further answers"

# A file that cannot be written when the signal comes (a directory has taken its place):
# the terminal is back all the same, and standard error names the file.
fail="$(new_dir fail)"
start "$fail"
new_session fail
answer 1
rm "$fail/fail.SCS"
mkdir "$fail/fail.SCS"
kill -TERM "$(e2e_child_pid)"
restored "a failed save"
e2e_expect_screen "EXIT:143"
grep -qF "$fail/fail.SCS could not be saved" "$fail/err.txt" || e2e_fail "no word on standard error: $(cat "$fail/err.txt")"
echo "ok: a save that fails at SIGTERM leaves the terminal restored and says so"
