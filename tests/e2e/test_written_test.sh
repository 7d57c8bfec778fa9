#!/usr/bin/env bash
# A written test of the shipped sample pool made from the entry screen of the real program:
# W, Customize (every question of area 5, whose questions have the figures), Prepare, a
# session name; then the files left on disk once the program has ended on its own. And a
# test whose PDF cannot be written, and one without praxo-print.
# Usage: test_written_test.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

dir="$E2E_DIR/test"
e2e_copy_pool "$src" SAMPLE "$dir"
# The figures and the title picture are found on drive B:, the program's data directory.

e2e_start "$dir" bash -c '"$0"; echo "EXIT:$?"; exec sleep 600' "$praxo"
e2e_tmux pipe-pane -o -t e2e "cat >> $(printf '%q' "$E2E_DIR/test.bytes")"
e2e_wait_title_picture
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_expect_screen "W -       Prepare a Written Test"
e2e_keys w
e2e_wait_for "Written Test Option Screen"
e2e_expect_screen "S -     Automatic Selection of Questions"
e2e_keys c
e2e_wait_for "Enter Number of Questions to Include from each Area of Study"
# Areas 1 to 4: one question each; area 5: all eight (two of them have figure S-1);
# areas 6 to 9: none.
for count in 1 1 1 1 8 0 0 0 0; do
  e2e_type "$count"
  e2e_keys Enter
done
e2e_wait_for "Written Test Option Screen"
e2e_keys p
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type "exam"
e2e_keys Enter
# No further key: the run prints every question, answers it and ends the program.
e2e_wait_for "EXIT:" 60
e2e_screen | grep -qF "EXIT:0" || e2e_fail "the written test ended with $(e2e_screen | grep -o 'EXIT:[0-9]*')"
e2e_tmux pipe-pane -t e2e
# praxo-print, run beside the program for the PDF, wrote nothing onto its screen.
grep -aqE 'LPT1\.PDF: [0-9]+ page' "$E2E_DIR/test.bytes" && e2e_fail "praxo-print wrote on the terminal"

prn="$dir/LPT1.PRN"
hold="$dir/Score.hld"
[[ -f "$prn" ]] || e2e_fail "LPT1.PRN not written"
[[ -f "$hold" ]] || e2e_fail "Score.hld not written"
[[ -f "$dir/exam.SCS" ]] || e2e_fail "session file exam.SCS not written"
[[ "$(wc -l <"$dir/exam.SCS")" == 1068 ]] || e2e_fail "exam.SCS is not 1068 lines"

# Twelve questions: one answer letter a line in the hold file, one block line each on the
# printer, and twelve answer-sheet entries matching the hold file in order.
[[ "$(wc -l <"$hold")" == 12 ]] || e2e_fail "Score.hld holds $(wc -l <"$hold") lines, not 12"
grep -qvE $'^[ABCD]\r$' "$hold" && e2e_fail "Score.hld holds something else than answer letters"
head -c 69 "$prn" | grep -qF "$(printf '%067d' 0 | tr 0 '*')" || e2e_fail "the printed test does not start with its heading"
grep -aqF "   FCC / VEC Written Test for Sample Class License" "$prn" || e2e_fail "no class in the heading"
[[ "$(grep -ac 'Answer ->> \[    \]' "$prn")" == 12 ]] || e2e_fail "not twelve question blocks"
grep -aqF "<<<<<  Electrical Principles >>>>> " "$prn" || e2e_fail "no heading for area 5"
grep -aqF "Components" "$prn" && e2e_fail "area 6 (count 0) has a heading"
sheet="$(grep -aE '^   [ 0-9][0-9] ---------- [ABCD]'$'\r''$' "$prn" | sed -E 's/^.* ---------- //')"
[[ "$sheet" == "$(cat "$hold")" ]] || e2e_fail "the answer sheet does not list the held answers in order"
# The two figures of area 5, each as 22 bands of ESC K with 283 columns and its caption.
[[ "$(grep -aoP '\x1bK\x1b\x01' "$prn" | wc -l)" == 44 ]] || e2e_fail "the figures are not 2 x 22 bit-image bands"
[[ "$(grep -ac $'\x1b2S-1\r' "$prn")" == 2 ]] || e2e_fail "the figure captions S-1 are missing"

# The PDF beside it.
[[ "$(head -c 5 "$dir/LPT1.PDF")" == "%PDF-" ]] || e2e_fail "LPT1.PDF not written"
if command -v pdfinfo >/dev/null; then
  pages="$(pdfinfo "$dir/LPT1.PDF" | awk '/^Pages:/ {print $2}')"
  ((pages >= 2)) || e2e_fail "LPT1.PDF has $pages pages"
fi
# Once the terminal is back, standard output says what was made, with full paths.
for name in LPT1.PDF LPT1.PRN Score.hld; do
  e2e_screen | grep -qF "  $dir/$name  " || e2e_fail "standard output does not name $dir/$name"
done
e2e_expect_screen "praxo: the written test is ready:"
echo "ok: written test of the sample pool: LPT1.PRN, Score.hld, exam.SCS, LPT1.PDF, named on standard output"

# A PDF that cannot be written (a directory stands in its place): the printed test stays
# complete, and the reason is on standard error once the terminal is back.
dir2="$E2E_DIR/nopdf"
mkdir -p "$dir2/LPT1.PDF"
e2e_copy_pool "$src" SAMPLE "$dir2"
e2e_start "$dir2" bash -c '"$0" g 2>err.txt; echo "EXIT:$?"; exec sleep 600' "$praxo"
e2e_wait_for "Press any key to continue"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys w
e2e_wait_for "Written Test Option Screen"
e2e_keys p
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_keys Enter
e2e_wait_for "EXIT:" 60
e2e_screen | grep -qF "EXIT:1" || e2e_fail "a failed PDF ended with $(e2e_screen | grep -o 'EXIT:[0-9]*'), not 1"
grep -qF "LPT1.PDF was not written" "$dir2/err.txt" || e2e_fail "no reason on standard error: $(cat "$dir2/err.txt")"
grep -qF "praxo-print LPT1.PRN LPT1.PDF" "$dir2/err.txt" || e2e_fail "standard error does not say how to make the PDF"
[[ "$(grep -ac $'^   [ 0-9][0-9] ---------- [ABCD]\r$' "$dir2/LPT1.PRN")" == 18 ]] ||
  e2e_fail "LPT1.PRN does not end with the 18 entries of the answer sheet"
echo "ok: a PDF that cannot be written leaves LPT1.PRN complete and says why on standard error"

# The program alone, with no praxo-print beside it or on the PATH: the same ending as a
# PDF that cannot be written.
dir4="$E2E_DIR/noprint"
mkdir -p "$dir4/bin" "$dir4/empty"
cp "$praxo" "$dir4/bin/praxo"
e2e_copy_pool "$src" SAMPLE "$dir4"
e2e_start "$dir4" bash -c 'PATH="$1" "$0" g 2>err.txt; echo "EXIT:$?"; exec sleep 600' "$dir4/bin/praxo" "$dir4/empty"
e2e_wait_for "Press any key to continue"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys w
e2e_wait_for "Written Test Option Screen"
e2e_keys p
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_keys Enter
e2e_wait_for "EXIT:" 60
e2e_screen | grep -qF "EXIT:1" || e2e_fail "no praxo-print ended with $(e2e_screen | grep -o 'EXIT:[0-9]*'), not 1"
[[ "$(cat "$dir4/err.txt")" == "praxo: LPT1.PDF was not written (praxo-print is neither beside the program nor on the PATH); the printed test is complete in LPT1.PRN (make the PDF with: praxo-print LPT1.PRN LPT1.PDF)" ]] ||
  e2e_fail "standard error without praxo-print: $(cat "$dir4/err.txt")"
[[ ! -e "$dir4/LPT1.PDF" ]] || e2e_fail "a PDF appeared without praxo-print"
[[ "$(grep -ac $'^   [ 0-9][0-9] ---------- [ABCD]\r$' "$dir4/LPT1.PRN")" == 18 ]] ||
  e2e_fail "without praxo-print LPT1.PRN does not end with the 18 entries of the answer sheet"
echo "ok: without praxo-print LPT1.PRN stays complete and standard error says so"

# A hold file that cannot be created (a directory stands in its place): the error screen is
# painted on the terminal although the run waits for no key, and once the terminal is back
# standard error holds its content on one line.
dir3="$E2E_DIR/nohold"
mkdir -p "$dir3/Score.hld"
e2e_copy_pool "$src" SAMPLE "$dir3"
e2e_start "$dir3" bash -c '"$0" g 2>err.txt; echo "EXIT:$?"; exec sleep 600' "$praxo"
e2e_tmux pipe-pane -o -t e2e "cat >> $(printf '%q' "$dir3/terminal.bytes")"
e2e_wait_for "Press any key to continue"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys w
e2e_wait_for "Written Test Option Screen"
e2e_keys p
e2e_wait_for "EXIT:" 30
e2e_screen | grep -qF "EXIT:1" || e2e_fail "a hold file that cannot be made ended with $(e2e_screen | grep -o 'EXIT:[0-9]*'), not 1"
e2e_tmux pipe-pane -t e2e
for text in "Error Encountered" "Cannot open Temp file"; do
  grep -aqF "$text" "$dir3/terminal.bytes" || e2e_fail "\"$text\" was never sent to the terminal"
done
[[ "$(wc -l <"$dir3/err.txt")" == 1 ]] || e2e_fail "standard error is not one line: $(cat "$dir3/err.txt")"
grep -qE '^praxo: error [0-9]+ on line 4 \(question 0\): Cannot open Temp file$' "$dir3/err.txt" ||
  e2e_fail "standard error does not hold the error screen: $(cat "$dir3/err.txt")"
echo "ok: a hold file that cannot be made shows the error screen and reports it on standard error"
