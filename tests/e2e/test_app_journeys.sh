#!/usr/bin/env bash
# A learner's journeys through the real program on a real terminal: first start with the
# title and help, a new session saved and resumed, session names, one area, auto-weighted
# study, a sample test, the utilities, the screens opened from a question, "Main Menu".
# Usage: test_app_journeys.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init


# A pool TECH (pool letter T) of four questions: two in area 1, one each in areas 2 and 3;
# question 1 has a figure, question 2 an explanation. And a second pool GENERAL, so that the chooser shows.
Q1=$'Which band is 2 meters?\v\vA- 144 to 148 MHz\vB- 50 to 54 MHz\vC- 28 to 29.7 MHz\vD- 7.0 to 7.3 MHz\v\v'
Q2=$'What does SWR measure?\v\vA- Power\vB- Impedance match\vC- Frequency\vD- Current\v\v'
Q3=$'Which layer reflects HF at night?\v\vA- D layer\vB- E layer\vC- F layer\vD- Troposphere\v\v'
Q4=$'What is the unit of capacitance?\v\vA- Ohm\vB- Henry\vC- Volt\vD- Farad\v\v'
E2=$'SWR compares forward and reflected power.\v'
make_pools() {
  local dir="$1" p1 p2 p3 p4 p5
  printf '%s' "$Q1$Q2$Q3$Q4" >"$dir/TECH.qdb"
  p1=1 p2=$((p1 + ${#Q1})) p3=$((p2 + ${#Q2})) p4=$((p3 + ${#Q3})) p5=$((p4 + ${#Q4}))
  {
    printf 'Technician\r\n4\r\n'
    for a in 1 2 3 4 5 6 7 8 9; do
      printf 'T%sA Area %s topic\r\n%s\r\n' "$a" "$a" "$([[ $a -le 3 ]] && echo 1 || echo 0)"
    done
    printf '%s,0,A,FIG1,1\r\n%s,1,B,,1\r\n%s,0,C,,2\r\n%s,0,D,,3\r\n%s,0,,,\r\n' "$p1" "$p2" "$p3" "$p4" "$p5"
  } >"$dir/TECH.qdx"
  printf '1\r\n%s\r\n' "$((1 + ${#E2}))" >"$dir/TECH.edx"
  printf '%s' "$E2" >"$dir/TECH.edb"
  for ext in qdb qdx edx edb; do cp "$dir/TECH.$ext" "$dir/GENERAL.$ext"; done
}
study="$E2E_DIR/study"
mkdir "$study"
make_pools "$study"

# Starts the program with switch G (the title notice instead of the picture), chooses TECH
# and dismisses the title with x: the entry screen.
start_at_entry() {
  e2e_start_shown "$praxo" "$study" "${1:-g}"
  e2e_wait_for "Select Exam Class"
  e2e_keys b
  e2e_wait_for "Press any key to continue"
  e2e_keys x
  e2e_wait_for "Entry Screen for The Praxo"
}
# Names a new session after the activity's key.
name_session() {
  e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "Enter Your Answer"
}
quit_from_summary() {
  e2e_wait_for "Exit Options for The Praxo"
  e2e_keys q
  e2e_expect_shown_exit 0 "Quit Program"
}

# 1. First start without config.dat: title picture (or the notice without one), H, help,
#    entry screen; the settings file exists.
if [[ -f "$src/data/PRAXO.PIC" ]]; then switch=""; else switch="g"; fi
e2e_start_shown "$praxo" "$study" $switch
e2e_wait_for "Select Exam Class"
e2e_keys b
e2e_wait_title_picture
e2e_keys h
e2e_wait_for "Technician Class License Praxo"
e2e_expect_screen "Press any key to continue"
e2e_keys Down
e2e_wait_for "Entry Screen for The Praxo"
[[ -f "$study/config.dat" ]] || e2e_fail "config.dat not written"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: first start: title, help, entry screen, config.dat"

# 2. A new plain session "ab" typed after two blanks: a wrong answer, a right one, Q.
start_at_entry
e2e_keys n
name_session "  ab"
e2e_expect_screen "Which band is 2 meters?"
e2e_keys b
e2e_wait_for "The Correct Answer is A"
# The correct choice is highlighted: its row is drawn in other colours than choice B's.
rowA="$(e2e_tmux capture-pane -p -e -t e2e | grep -F 'A- 144 to 148 MHz')"
rowB="$(e2e_tmux capture-pane -p -e -t e2e | grep -F 'B- 50 to 54 MHz')"
[[ "${rowA%%A- 144*}" != "${rowB%%B- 50*}" ]] || e2e_fail "the correct choice is not highlighted"
e2e_keys x
e2e_wait_for "What does SWR measure?"
e2e_keys b
e2e_wait_for "You are Correct"
e2e_keys Enter
e2e_wait_for "Which layer reflects HF at night?"
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_expect_screen "This Study aid contained  4"
e2e_expect_screen "You have attempted to answer  2"
e2e_expect_screen "You correctly answered 1"
[[ -f "$study/ab.SCT" ]] || e2e_fail "session file ab.SCT not written"
[[ "$(wc -l <"$study/ab.SCT")" == 1068 ]] || e2e_fail "ab.SCT is not 1068 lines"
quit_from_summary
echo "ok: new session ab saved as ab.SCT"

# 3. Resume it: Continue shows the saved question, ReTry starts again at the missed one.
start_at_entry
e2e_keys r
e2e_wait_for "Continuation Options"
e2e_expect_screen "Continue from where you left off"
e2e_keys c
e2e_wait_for "Which layer reflects HF at night?"
e2e_keys q
quit_from_summary
start_at_entry
e2e_keys r
e2e_wait_for "ReTry questions you missed"
e2e_keys r
e2e_wait_for "Which band is 2 meters?"
e2e_keys q
quit_from_summary
echo "ok: resume with Continue and with ReTry"

# 4. A name with a hyphen is refused; an empty name gives NONAME.
start_at_entry
e2e_keys n
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type "R2-D2"
e2e_keys Enter
e2e_wait_for "Illegal File Name - Try Again"
e2e_keys Enter
e2e_wait_for "Enter Your Answer"
e2e_keys q
quit_from_summary
[[ -f "$study/NONAME.SCT" ]] || e2e_fail "NONAME.SCT not written"
echo "ok: illegal name refused, empty name gives NONAME"

# 5. One area: only its question; auto-weighted study shows the weights in the score chart.
start_at_entry
e2e_keys s
e2e_wait_for "Select Specific Area to Study"
e2e_keys b
name_session "area"
e2e_expect_screen "Which layer reflects HF at night?"
e2e_keys c
e2e_wait_for "You are Correct"
e2e_keys Enter
quit_from_summary
start_at_entry
e2e_keys a
name_session "auto"
e2e_keys s
e2e_wait_for "Weight"
e2e_keys x
e2e_wait_for "Enter Your Answer"
e2e_keys q
quit_from_summary
echo "ok: specific area and auto-weighted study"

# 6. A sample test: the marker, each question once, the summary without Resume Session.
start_at_entry
e2e_keys t
name_session "test"
e2e_expect_screen "Sample Test"
seen=""
for _ in 1 2 3 4; do
  if e2e_screen | grep -qF "Exit Options for The Praxo"; then break; fi
  screen="$(e2e_screen)"
  for q in "Which band" "What does SWR" "Which layer" "What is the unit"; do
    if grep -qF "$q" <<<"$screen"; then
      [[ "$seen" == *"$q"* ]] && e2e_fail "\"$q\" asked twice in the test"
      seen="$seen|$q"
    fi
  done
  # The verdict, then the next question or the end: never a fixed wait (a loaded machine
  # may take longer, and a key typed before the verdict shows is not the one it waits for).
  e2e_keys a
  deadline=$((SECONDS + E2E_TIMEOUT))
  until e2e_screen | grep -qE "Correct Answer is|You are Correct"; do
    ((SECONDS <= deadline)) || e2e_fail "no verdict in the test"
    sleep 0.1
  done
  e2e_keys Enter
  until ! e2e_screen | grep -qE "Correct Answer is|You are Correct" &&
    e2e_screen | grep -qE "Enter Your Answer|Exit Options for The Praxo"; do
    ((SECONDS <= deadline)) || e2e_fail "no next question after the verdict"
    sleep 0.1
  done
done
e2e_wait_for "Exit Options for The Praxo"
e2e_screen | grep -qF "Resume Session" && e2e_fail "a finished test offers Resume Session"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: sample test"

# 7. Utilities: form feeds on, monochrome defaults, Save Settings; the next start uses them.
start_at_entry
e2e_keys u
e2e_wait_for "Include Form Feeds on Written Test"
e2e_keys f
e2e_wait_for "Remove Form Feeds on Written Test"
e2e_keys b
sleep 0.3
e2e_keys s
sleep 0.3
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
read -r -a values <"$study/config.dat"
[[ "${values[*]}" == "7 0 7 0 7 0 -1"* ]] || e2e_fail "config.dat holds ${values[*]}"
start_at_entry
# Monochrome: nothing on a blue background (the default Basic pair is green on blue).
if e2e_tmux capture-pane -p -e -t e2e | grep -qE $'\e\\[([0-9]+;)*44(;[0-9]+)*m'; then
  e2e_fail "the saved monochrome colours are not in use"
fi
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
rm "$study/config.dat"
echo "ok: utilities saved and used at the next start"

# 8. Calculator, help and figure (the notice, with switch G) from a question: each time the
#    same question screen again.
start_at_entry
e2e_keys n
name_session "tools"
e2e_expect_screen "Press F to View associated Figure"
before="$(e2e_screen)"
e2e_keys l
e2e_wait_for "Press L to continue"
e2e_keys 2 + 3 Enter
e2e_wait_for " 5"
e2e_keys l
e2e_wait_gone "Press L to continue"
[[ "$(e2e_screen)" == "$before" ]] || e2e_fail "the question screen changed after the calculator"
e2e_keys h
e2e_wait_for "Class License Praxo"
e2e_keys x
e2e_wait_for "Enter Your Answer"
[[ "$(e2e_screen)" == "$before" ]] || e2e_fail "the question screen changed after help"
e2e_keys f
e2e_wait_for "CGA Graphics support is necessary for this screen"
e2e_keys x
e2e_wait_for "Enter Your Answer"
[[ "$(e2e_screen)" == "$before" ]] || e2e_fail "the question screen changed after the figure"
e2e_keys q
quit_from_summary
echo "ok: calculator, help and figure opened from a question"

# 9. "Main Menu" in the exit options: the pool chooser again, then the entry screen directly.
start_at_entry
e2e_keys n
name_session "menu"
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys m
e2e_wait_for "Select Exam Class"
e2e_keys b
e2e_wait_for "Entry Screen for The Praxo"
e2e_screen | grep -qF "Press any key to continue" && e2e_fail "the title came again"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: Main Menu goes back to the pool choice"
