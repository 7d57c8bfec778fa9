#!/usr/bin/env bash
# Studying, then reviewing days later, on the real program with the wall clock set by
# faketime: the due count on the entry screen, the review's first question (the miss), a
# miss asked again after three others, the summary and the answers in the pool's history.
# Usage: test_review.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init
command -v faketime >/dev/null || e2e_fail "faketime is not installed (scripts/deps)"

# A pool TECH of four questions, one in each of the areas 1 to 4, answers A to D; question 2
# has an explanation.
Q1=$'Which band is 2 meters?\v\vA- 144 to 148 MHz\vB- 50 to 54 MHz\vC- 28 to 29.7 MHz\vD- 7.0 to 7.3 MHz\v\v'
Q2=$'What does SWR measure?\v\vA- Power\vB- Impedance match\vC- Frequency\vD- Current\v\v'
Q3=$'Which layer reflects HF at night?\v\vA- D layer\vB- E layer\vC- F layer\vD- Troposphere\v\v'
Q4=$'What is the unit of capacitance?\v\vA- Ohm\vB- Henry\vC- Volt\vD- Farad\v\v'
study="$E2E_DIR/study"
mkdir "$study"
p1=1 p2=$((1 + ${#Q1})) p3=$((1 + ${#Q1} + ${#Q2})) p4=$((1 + ${#Q1} + ${#Q2} + ${#Q3}))
p5=$((p4 + ${#Q4}))
printf '%s' "$Q1$Q2$Q3$Q4" >"$study/TECH.qdb"
{
  printf 'Technician\r\n4\r\n'
  for a in 1 2 3 4 5 6 7 8 9; do printf 'T%sA Area %s topic\r\n%s\r\n' "$a" "$a" "$([[ $a -le 4 ]] && echo 1 || echo 0)"; done
  printf '%s,0,A,,1\r\n%s,1,B,,2\r\n%s,0,C,,3\r\n%s,0,D,,4\r\n%s,0,,,\r\n' "$p1" "$p2" "$p3" "$p4" "$p5"
} >"$study/TECH.qdx"
E2=$'SWR compares forward and reflected power.\v'
printf '1\r\n%s\r\n' "$((1 + ${#E2}))" >"$study/TECH.edx"
printf '%s' "$E2" >"$study/TECH.edb"

# The right letter of the question on screen.
right_answer() {
  local screen
  screen="$(e2e_screen)"
  case "$screen" in
    *"Which band is 2 meters?"*) echo a ;;
    *"What does SWR measure?"*) echo b ;;
    *"Which layer reflects HF"*) echo c ;;
    *"unit of capacitance"*) echo d ;;
    *) e2e_fail "no question of the pool on the screen" ;;
  esac
}
# The program at the entry screen, its wall clock starting at $1 (local time is UTC).
start_at() {
  e2e_start_shown env "$study" TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 faketime "$1" "$praxo" g
  e2e_wait_for "Press any key to continue"
  e2e_keys x
  e2e_wait_for "Entry Screen for The Praxo"
}
# Answers with $1 and waits for the verdict; $2 is the key that leaves it (Enter).
answer() {
  e2e_keys "$1"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until e2e_row 24 | grep -qE "You are Correct|The Correct Answer is"; do
    ((SECONDS <= deadline)) || e2e_fail "no verdict after $1"
    sleep 0.1
  done
  e2e_keys "${2:-Enter}"
}
wait_question() {
  e2e_wait_for "Enter Your Answer"
}

# 1. Day one: nothing studied, so nothing due; then plain study, Q2 missed, the rest right.
start_at "2026-12-01 10:00:00"
e2e_screen | grep -qF "due for review" && e2e_fail "a due line before any answer"
e2e_keys d
e2e_wait_for "No questions due for review - nothing studied yet"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys n
e2e_wait_for "Enter Name Under Which This Session Will Be Saved"
e2e_type FRED
e2e_keys Enter
for q in 1 2 3 4; do
  wait_question
  if [[ $q == 2 ]]; then answer a; else answer "$(right_answer)"; fi
done
wait_question
e2e_keys q
e2e_wait_for "Exit Options for The Praxo"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
grep -c "study" "$study/TECH.hst" >/dev/null || e2e_fail "no study answers in TECH.hst"
echo "ok: day one studied, nothing due before it"

# 2. Later that day: the miss is due at once, the right answers are not yet.
start_at "2026-12-01 15:00:00"
e2e_row 24 | grep -qF "1 question due for review" || e2e_fail "the miss is not due on the day"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: a miss is due the same day"

# 3. Nine days on, all four are due; the review asks the miss first and again after three.
start_at "2026-12-10 09:00:00"
e2e_row 24 | grep -qF "4 questions due for review" || e2e_fail "not all four due nine days on"
e2e_keys d
wait_question
e2e_expect_screen "What does SWR measure?"
e2e_expect_screen "REVIEW"
answer a e
e2e_wait_for "SWR compares forward and reflected power."
e2e_keys x
asked=""
for _ in 1 2 3; do
  wait_question
  e2e_screen | grep -qF "What does SWR measure?" && e2e_fail "the miss came back before three others"
  asked+="$(right_answer)"
  answer "$(right_answer)"
done
[[ "$(printf '%s\n' a c d | sort | tr -d '\n')" == "$(fold -w1 <<<"$asked" | sort | tr -d '\n')" ]] ||
  e2e_fail "the three others were not each asked once: $asked"
wait_question
e2e_expect_screen "What does SWR measure?"
answer b
e2e_wait_for "Due when the review began"
e2e_row 4 | grep -qE "review began +4 " || e2e_fail "summary: due"
e2e_row 6 | grep -qE "first answer +3 " || e2e_fail "summary: right at the first answer"
e2e_row 7 | grep -qE "put right +1 " || e2e_fail "summary: put right"
# The three right after nine days fall due weeks later; the miss, just put right, is due
# again within hours: still today.
e2e_row 8 | grep -qE "Still due today +1 " || e2e_fail "summary: still due today"
next="$(e2e_row 10 | grep -oE "3 questions fall due on [0-9-]+" | grep -oE "[0-9-]+$")" ||
  e2e_fail "summary: the next day that falls due"
[[ "$next" > "2026-12-20" ]] || e2e_fail "the three right answers fall due again too soon: $next"
e2e_keys x
e2e_wait_for "Entry Screen for The Praxo"
e2e_row 24 | grep -qF "1 question due for review" || e2e_fail "the entry screen after the review"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
[[ "$(grep -c review "$study/TECH.hst")" == 5 ]] || e2e_fail "five review answers expected in TECH.hst"
echo "ok: nine days on: four due, the miss first and again after three, summary, history"
