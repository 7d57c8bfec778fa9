#!/usr/bin/env bash
# The figure view on real graphics terminals in a private X server: xterm as a VT340
# (sixel) and kitty (its own graphics). A wrong answer to T6C08 ("What is component 9 in
# figure T-2?") is due for review; F shows T-2 and + zooms to 2x. figure-shot measures the
# window's screenshots: at 1x the drawing fills the view's width and its labels are strokes
# a learner can read. Exits 77 (skipped) where there is no X server or no xterm; a kitty
# that is missing or does not start is left out with a note.
# FIGURE_SHOTS_DIR=DIR keeps the screenshots there.
# Usage: test_figure_terminals.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
shot_tool="$(dirname "$praxo")/figure-shot"
[[ -x "$shot_tool" ]] || { echo "FAIL: $shot_tool not built" >&2; exit 1; }
terminal=""
for tool in Xvfb xterm xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
TIMEOUT="${E2E_TIMEOUT:-20}"

work="$(mktemp -d "${TMPDIR:-/tmp}/praxo-figure.XXXXXX")"
xvfb_pid=""
term_pid=""
stop_terminal() {
  if [[ -n "$term_pid" ]]; then
    # praxo first, so that the terminal is there to collect it.
    local child deadline=$((SECONDS + 3))
    for child in $(pgrep -P "$term_pid" 2>/dev/null); do kill "$child" 2>/dev/null || true; done
    while pgrep -P "$term_pid" >/dev/null 2>&1 && ((SECONDS < deadline)); do sleep 0.1; done
    kill "$term_pid" 2>/dev/null || true
    wait "$term_pid" 2>/dev/null || true
    term_pid=""
  fi
}
cleanup() {
  stop_terminal
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + 10))
until [[ -s "$work/display" ]]; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null || ((SECONDS > deadline)); then
    echo "SKIP: no X server starts: $(tail -3 "$work/xvfb.log")"
    exit 77
  fi
  sleep 0.1
done
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/.xdg-data" XDG_CONFIG_HOME="$work/.config" XENVIRONMENT=/dev/null


# shoot NAME: a screenshot of the terminal's window to $work/NAME.xwd.
shoot() { xwd -id "$window" -silent >"$work/$1.xwd" 2>/dev/null; }

# wait_screen NAME SCREENS [UNLIKE]: waits until the window shows one of SCREENS (figure-shot
# screen) in two screenshots in a row that are the same (the picture drawn in full) and,
# when given, unlike the screenshot UNLIKE. Keeps it as $work/NAME.xwd.
wait_screen() {
  local name="$1" want="$2" unlike="${3:-}" seen="" deadline=$((SECONDS + TIMEOUT))
  while ((SECONDS <= deadline)); do
    sleep 0.3
    shoot "$name.new" || continue
    if [[ -f "$work/$name.xwd" ]] && cmp -s "$work/$name.new.xwd" "$work/$name.xwd" &&
      { [[ -z "$unlike" ]] || ! cmp -s "$work/$name.xwd" "$work/$unlike.xwd"; }; then
      seen="$("$shot_tool" screen "$work/$name.xwd" | tail -1)"
      [[ " $want " == *" $seen "* ]] && return 0
    fi
    mv "$work/$name.new.xwd" "$work/$name.xwd"
  done
  echo "FAIL: $terminal: no $name screen ($want) within ${TIMEOUT}s (last seen: ${seen:-changing})" >&2
  keep_shots
  exit 4
}

keep_shots() {
  [[ -n "${FIGURE_SHOTS_DIR:-}" ]] || return 0
  mkdir -p "$FIGURE_SHOTS_DIR"
  local shot
  for shot in title entry question 1x 2x; do
    if [[ -f "$work/$shot.xwd" ]]; then cp "$work/$shot.xwd" "$FIGURE_SHOTS_DIR/$terminal-$shot.xwd"; fi
  done
  return 0
}

fail() {
  echo "FAIL: $*" >&2
  [[ -z "${terminal:-}" ]] || keep_shots
  exit 1
}

# check_terminal NAME COMMAND...: COMMAND starts the terminal with the title praxo-$NAME,
# running praxo tech in a fresh study folder. Returns 3 when no window appears.
check_terminal() {
  terminal="$1"
  shift
  local study="$work/$terminal"
  mkdir -p "$study"
  cp "$src"/data/TECH.* "$src"/data/T-*.pic "$src"/data/T-*.png "$study/" || fail "no Technician pool in $src/data"
  echo "2026-12-21T09:15:02.125Z study HAM T6C08 A C first" >"$study/TECH.hst" || fail "cannot write $study"
  rm -f "$work"/*.xwd
  (cd "$study" && exec "$@" "$praxo" tech) >"$work/$terminal.log" 2>&1 &
  term_pid=$!
  window=""
  local deadline=$((SECONDS + TIMEOUT))
  until window="$(xdotool search --name "^praxo-$terminal\$" 2>/dev/null | head -1)" && [[ -n "$window" ]]; do
    if ! kill -0 "$term_pid" 2>/dev/null || ((SECONDS > deadline)); then
      echo "note: $terminal shows no window: $(tail -3 "$work/$terminal.log")"
      stop_terminal
      return 3
    fi
    sleep 0.2
  done
  # Keys go to the focused window (xterm ignores keys sent to a window directly).
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

  wait_screen title title
  xdotool key space
  wait_screen entry other title
  xdotool type d
  wait_screen question question entry
  xdotool type f
  # Whatever the view shows, figure-shot check tells what is wrong with it.
  wait_screen 1x "figure other question" question
  local row25=()
  if [[ -n "${KITTY_SOCKET:-}" ]]; then
    # kitty under software rendering leaves blank cells on the window as they were drawn
    # before an image came up (the question's last row here), while its own screen holds
    # what praxo sent: the rows below the picture are read from kitty itself.
    local text
    text="$(kitty @ --to "unix:$KITTY_SOCKET" get-text 2>&1)" || fail "kitty @ get-text: $text"
    [[ "$(sed -n 23p <<<"$text")" == "   Press any key to return to question" ]] ||
      fail "kitty's row 23: $(sed -n 23p <<<"$text")"
    [[ -z "$(sed -n 25p <<<"$text" | tr -d ' ')" ]] || fail "kitty's row 25 is not empty: $(sed -n 25p <<<"$text")"
    row25=(--no-row-25)
  fi
  xdotool type +
  wait_screen 2x "figure other question" 1x
  keep_shots
  stop_terminal

  echo "$terminal at 1x:"
  local status=0
  "$shot_tool" check "$work/1x.xwd" "$src/data/T-2.png" "${row25[@]}" || status=$?
  echo "$terminal at 2x, parts of digit size:"
  "$shot_tool" parts "$work/2x.xwd"
  case $status in
    0) echo "ok: $terminal shows T-2 at 1x across the view, labels drawn in strokes" ;;
    1) fail "$terminal: the figure at 1x fails the checks above" ;;
    *) fail "$terminal: the screenshot could not be measured" ;;
  esac
}

# Each terminal in a subshell: a failure ends its check, then the next terminal is checked.
# check NAME COMMAND...: check_terminal in a subshell of its own (a failure ends it, then
# the next terminal is checked), started a second time when no window came (xterm, run as
# root, now and then ends at once with an X toolkit error it does not spell out) or a
# screen did not come in time (a loaded machine). 0 passed, 3 no window, else failed.
check() {
  local attempt status
  for attempt in 1 2; do
    status=0
    [[ -z "${KITTY_SOCKET:-}" ]] || rm -f -- "$KITTY_SOCKET"
    (trap stop_terminal EXIT; check_terminal "$@") || status=$?
    ((status == 3 || status == 4)) || break
    ((attempt == 2)) || echo "note: $1 started again"
  done
  return "$status"
}

failed=0
status=0
check xterm xterm -ti vt340 -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x25 -title praxo-xterm -e || status=$?
case $status in
  0) ;;
  3) echo "FAIL: xterm shows no window" >&2; failed=1 ;;
  *) failed=1 ;;
esac
if command -v kitty >/dev/null; then
  # No user configuration, the first window 80 x 25 cells, a cursor that keeps still between
  # screenshots; software rendering where no GPU is.
  status=0
  KITTY_SOCKET="$work/kitty.sock" LIBGL_ALWAYS_SOFTWARE=1 check kitty kitty \
    --config NONE --title praxo-kitty -o allow_remote_control=yes --listen-on "unix:$work/kitty.sock" \
    -o initial_window_width=80c -o initial_window_height=25c -o font_size=12 \
    -o remember_window_size=no -o cursor_blink_interval=0 || status=$?
  ((status == 0 || status == 3)) || failed=1
else
  echo "note: kitty is not installed, only xterm checked"
fi
exit "$failed"
