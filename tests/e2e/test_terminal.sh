#!/usr/bin/env bash
# The terminal layer on a real terminal (tmux at 80 x 25): key decoding, the request to
# enlarge a small terminal, and the terminal put back on Q, Ctrl-C and SIGTERM.
# Usage: test_terminal.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
demo="$(dirname "$praxo")/terminal-demo"
[[ -x "$demo" ]] || { echo "FAIL: $demo not built" >&2; exit 1; }
e2e_init

MARKER="shell output before the program"

# Starts a program after a line of shell output, as a learner's shell would have it;
# the shell stays to show the exit status (tmux clears the screen of a dead pane).
start_after_marker() {
  e2e_start "$E2E_DIR" bash -c 'printf "%s\n" "$1"; "$0"; echo "EXIT:$?"; exec sleep 600' "$1" "$MARKER"
  [[ -z "${2:-}" ]] || e2e_wait_for "$2"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ "$(e2e_format '#{alternate_on}')" == 1 ]]; do
    ((SECONDS <= deadline)) || e2e_fail "$1 did not switch to the alternate screen"
    sleep 0.1
  done
  e2e_screen | grep -qF "$MARKER" && e2e_fail "the shell output shows through the program's screen"
  return 0
}

# The program has ended with status $1 and the terminal is as before it.
expect_restored() {
  local want="$1" what="$2"
  e2e_wait_for "EXIT:"
  e2e_expect_screen "EXIT:$want"
  [[ "$(e2e_format '#{alternate_on}')" == 0 ]] || e2e_fail "$what: still on the alternate screen"
  [[ "$(e2e_format '#{cursor_flag}')" == 1 ]] || e2e_fail "$what: cursor left hidden"
  e2e_expect_screen "$MARKER"
  echo "ok: $what"
}

# Keys arrive decoded, the lone Escape after its short wait.
start_after_marker "$demo" "Terminal demo"
e2e_expect_screen "╔══════"
e2e_expect_screen "Terminal demo ░▒▓"
for pair in "Up:00 48" "F1:00 3B" "Delete:00 53" "PageDown:00 51" "Enter:0D" "BSpace:08" "Escape:1B"; do
  e2e_keys "${pair%%:*}"
  e2e_wait_for "Key: ${pair#*:} "
done
e2e_type "é"
e2e_wait_for "Key: 82 "
echo "ok: keys decoded"

# A terminal too small for the screen asks to be enlarged, then shows the screen again.
e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_for "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
e2e_keys x  # ignored while the screen cannot be shown
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "Terminal demo"
e2e_expect_screen "Key: 82 "
echo "ok: enlarge request"

e2e_keys q
expect_restored 0 "Q"

start_after_marker "$demo" "Terminal demo"
e2e_keys C-c
expect_restored 130 "Ctrl-C"

start_after_marker "$demo" "Terminal demo"
kill -TERM "$(e2e_child_pid)"
expect_restored 143 "SIGTERM"

# Every signal that ends the program puts the terminal back first and the program still
# dies of it (the status says which).
for sig in USR1 ALRM XCPU ABRT SEGV BUS SYS STKFLT IO RTMIN RTMIN+5 RTMAX; do
  start_after_marker "$demo" "Terminal demo"
  kill -"$sig" "$(e2e_child_pid)"
  expect_restored $((128 + $(kill -l "$sig"))) "SIG$sig"
done

# Without a terminal: one line on stderr and status 2, for the demo and for praxo.
for bin in "$demo" "$praxo"; do
  set +e
  err="$("$bin" </dev/null 2>&1 >/dev/null)"
  status=$?
  set -e
  [[ $status == 2 ]] || { echo "FAIL: $bin without a terminal: status $status" >&2; exit 1; }
  [[ -n "$err" && $(printf '%s\n' "$err" | wc -l) == 1 ]] || { echo "FAIL: $bin: stderr was: $err" >&2; exit 1; }
done
echo "ok: no terminal"

# The real program: Q from the entry screen of the sample pool, Ctrl-C and SIGTERM from
# its first screen.
source_dir="$(realpath "$2")"
e2e_start "$E2E_DIR" bash -c '"$0"; echo "EXIT:$?"; exec sleep 600' "$praxo"
deadline=$((SECONDS + E2E_TIMEOUT))
until [[ "$(e2e_format '#{alternate_on}')" == 1 ]] || e2e_screen | grep -qF "EXIT:"; do
  ((SECONDS <= deadline)) || e2e_fail "praxo neither started nor ended"
  sleep 0.1
done
if e2e_screen | grep -qF "terminal layer not built yet"; then
  echo "skip: $praxo is still the placeholder without a terminal"
else
  cp "$source_dir"/data/SAMPLE.* "$E2E_DIR"/
  start_after_marker "$praxo"
  e2e_wait_title_picture
  e2e_keys Enter  # past the title picture
  e2e_wait_for "Quit Program"
  e2e_keys q
  expect_restored 0 "praxo Q"
  for way in Ctrl-C SIGTERM; do
    start_after_marker "$praxo"
    e2e_wait_title_picture
    if [[ $way == Ctrl-C ]]; then
      e2e_keys C-c
      expect_restored 130 "praxo $way"
    else
      kill -TERM "$(e2e_child_pid)"
      expect_restored 143 "praxo $way"
    fi
  done
fi
# Ctrl-Z and fg from a job-control shell: the terminal back in line mode while stopped,
# raw mode and the whole screen again on continue; SIGPIPE and SIGXFSZ do not end it.
if ! e2e_screen | grep -qF "terminal layer not built yet"; then
  e2e_start "$E2E_DIR" env -i PATH="$PATH" TERM=tmux-256color HOME="$E2E_DIR" HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i
  e2e_wait_for '$'
  e2e_type "printf '%s\\n' '$MARKER'; $(printf '%q' "$praxo")"
  e2e_keys Enter
  e2e_wait_title_picture
  e2e_keys Enter
  e2e_wait_for "Quit Program"
  e2e_keys C-z
  e2e_wait_for "Stopped"
  [[ "$(e2e_format '#{alternate_on}')" == 0 ]] || e2e_fail "stopped: still on the alternate screen"
  [[ "$(e2e_format '#{cursor_flag}')" == 1 ]] || e2e_fail "stopped: cursor left hidden"
  e2e_type "fg"
  e2e_keys Enter
  deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ "$(e2e_format '#{alternate_on}')" == 1 ]]; do
    ((SECONDS <= deadline)) || e2e_fail "continued: not back on the alternate screen"
    sleep 0.1
  done
  e2e_wait_for "Quit Program"  # repainted: the new alternate screen started empty
  e2e_expect_screen "ENTER SELECTION"
  pid="$(pgrep -n -x praxo)"
  kill -PIPE "$pid"
  kill -XFSZ "$pid"
  # Still there after both: the next key moves the highlight (from N, the pool has no session).
  e2e_keys Down
  e2e_wait_for "ENTER SELECTION -> A"
  e2e_keys q  # raw mode again: the key acts at once, without Enter
  e2e_wait_gone "Quit Program"
  # The typed line may echo before the shell reads it (a slow exit), so wait for the
  # shell's answer, which the typed text cannot match.
  e2e_type 'echo "DONE:$?"'
  e2e_keys Enter
  e2e_wait_for "DONE:0"
  [[ "$(e2e_format '#{alternate_on}')" == 0 ]] || e2e_fail "after fg and Q: still on the alternate screen"
  [[ "$(e2e_format '#{cursor_flag}')" == 1 ]] || e2e_fail "after fg and Q: cursor left hidden"
  echo "ok: praxo stopped with Ctrl-Z and continued with fg, SIGPIPE and SIGXFSZ ignored"
fi
echo "e2e terminal: all passed"
