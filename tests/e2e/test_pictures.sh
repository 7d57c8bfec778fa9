#!/usr/bin/env bash
# Pictures in the real program on an 80 x 25 terminal: the title picture and a figure drawn
# in braille (found in the data directory, drive B:), the text written over the figure, the
# question screen back in full after the key; the Hercules renderer with H; the notice with G.
# Usage: test_pictures.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

# Number of braille characters (U+2800 to U+28FF) on the screen.
braille_cells() { e2e_screen | LC_ALL=C grep -o $'\xe2[\xa0-\xa3].' | wc -l; }
# wait_braille MIN: waits until at least MIN braille characters are on the screen.
wait_braille() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS <= deadline)); do
    (($(braille_cells) >= $1)) && return 0
    sleep 0.1
  done
  e2e_fail "no picture of at least $1 braille characters appeared"
}

mkdir "$E2E_DIR/study"
cp "$src"/data/SAMPLE.* "$E2E_DIR/study/"

# 1. The title picture, then a figure with its return text, then the question again.
e2e_start "$E2E_DIR/study" "$praxo"
title_before="$(e2e_format '#{pane_title}')"
wait_braille 300
e2e_screen | grep -qF "Error Encountered" && e2e_fail "the title picture failed"
# The graphics query never reaches tmux as a title.
[[ "$(e2e_format '#{pane_title}')" == "$title_before" ]] ||
  e2e_fail "the pane title became: $(e2e_format '#{pane_title}')"
e2e_keys Space
e2e_wait_for "Entry Screen for"
(($(braille_cells) == 0)) || e2e_fail "the picture stayed behind the entry screen"
e2e_keys s
e2e_wait_for "Select Specific Area to Study"
e2e_keys e
e2e_wait_for "Enter Name Under Which"
e2e_type "pics"
e2e_keys Enter
e2e_wait_for "Enter Your Answer"
for ((i = 0; i < 20; i++)); do
  e2e_screen | grep -qF "Press F to View associated Figure" && break
  e2e_keys b
  e2e_wait_for "continue"
  e2e_keys Enter
  e2e_wait_gone "continue"
  e2e_wait_for "Enter Your Answer"
done
e2e_expect_screen "In figure S-"
e2e_keys f
e2e_wait_for "Press any key to return to question"
wait_braille 200
e2e_row 23 | grep -q '^   Press any key to return to question' ||
  e2e_fail "the return text is not at row 23, column 4"
e2e_keys Space
e2e_wait_for "Enter Your Answer"
(($(braille_cells) == 0)) || e2e_fail "the question screen was not repainted in full"
e2e_expect_screen "In figure S-"
e2e_expect_screen "Press H for Help"
echo "ok: title picture and a figure in braille, the question back afterwards"

# 2. H: the Hercules renderer draws the title picture.
e2e_start "$E2E_DIR/study" "$praxo" h
wait_braille 200
e2e_keys Space
e2e_wait_for "Entry Screen for"
echo "ok: switch H draws the title picture point by point"

# 3. G: the notice instead of the picture, and the wait for a key.
e2e_start "$E2E_DIR/study" "$praxo" g
e2e_wait_for "CGA Graphics support is necessary for this screen"
e2e_row 10 | grep -q '^         CGA Graphics support' || e2e_fail "the notice is not at row 10, column 10"
e2e_expect_screen "This system is not supporting a CGA Binary Graphics load"
(($(braille_cells) == 0)) || e2e_fail "a picture was drawn with G"
e2e_keys Space
e2e_wait_for "Entry Screen for"
echo "ok: switch G shows the notice"
