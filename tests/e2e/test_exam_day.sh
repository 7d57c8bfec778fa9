#!/usr/bin/env bash
# Exam day practice on the real program with the shipped Technician pool: one whole exam of
# 35 answered (with a change, a skip and a return), finished, recorded and reviewed miss by
# miss; then an exam killed after 12 answers and continued by the next X.
# Usage: test_exam_day.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
src="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

dir="$E2E_DIR/tech"
e2e_copy_pool "$src" TECH "$dir"

# The program (switch G: the title notice) at its entry screen, then X.
start_exam() {
  e2e_start_shown "$praxo" "$dir" g
  e2e_wait_for "Press any key to continue"
  e2e_keys x
  e2e_wait_for "Entry Screen for The Praxo"
  e2e_keys x
}
# The key of the Nth question (from 1) of the exam in progress, from TECH.exm and the
# pool's index (entry lines follow the 20 head lines).
key_of() {
  local number
  number="$(sed -n "$(($1 + 1))p" "$dir/TECH.exm" | cut -d' ' -f1)"
  sed -n "$((number + 20))p" "$dir/TECH.qdx" | cut -d, -f3 | tr -d '"\r' | tr 'A-D' 'a-d'
}
wrong_of() { [[ "$(key_of "$1")" == a ]] && echo b || echo a; }
on_question() { e2e_wait_for "Question $1 of 35 ("; }
# Answers question N with KEY and waits for the letter in the echo cell.
answer() {
  e2e_keys "$2"
  local want="${2^^}" deadline=$((SECONDS + E2E_TIMEOUT))
  until e2e_row 23 | grep -qE -- "-> +$want"; do
    ((SECONDS <= deadline)) || e2e_fail "answer $2 to question $1 not shown"
    sleep 0.05
  done
}
exm_answers() { tail -n +2 "$dir/TECH.exm" | cut -d' ' -f3 | tr -d '\r' | grep -c '[A-D]' || true; }

# ---- One whole exam ----------------------------------------------------------------
start_exam
on_question 1
e2e_expect_screen "EXAM"
e2e_expect_screen "Exam Day Practice"
[[ -f "$dir/TECH.exm" ]] || e2e_fail "no exam in progress written"
# Question 1 wrong first, then changed to the key; question 2 skipped and answered last.
answer 1 "$(wrong_of 1)"
answer 1 "$(key_of 1)"
e2e_keys Enter
on_question 2
e2e_keys Right
on_question 3
# Questions 3 to 30 right, 31 to 35 wrong: 29 of 35 with question 2.
for ((i = 3; i <= 35; i++)); do
  on_question "$i"
  if ((i <= 30)); then answer "$i" "$(key_of "$i")"; else answer "$i" "$(wrong_of "$i")"; fi
  ((i < 35)) && e2e_keys Enter
done
[[ "$(exm_answers)" == 34 ]] || e2e_fail "TECH.exm holds $(exm_answers) answers, not 34"
e2e_keys q
e2e_wait_for "1 question unanswered - finish the exam? (Y/N)"
e2e_keys n
e2e_keys u
on_question 2
answer 2 "$(key_of 2)"
e2e_keys Left
on_question 1
e2e_keys q
e2e_wait_for "You answered 30 of 35 correctly (86 %)"
e2e_expect_screen "Passing is 26 of 35: you would PASS"
e2e_expect_screen "T1  COMMISSION'S RULES"
e2e_expect_screen "5 questions missed"
[[ ! -e "$dir/TECH.exm" ]] || e2e_fail "TECH.exm left behind after the exam was finished"
[[ "$(wc -l <"$dir/TECH.exh")" -ge 1 ]] || e2e_fail "no result in TECH.exh"
[[ "$(grep -c exam "$dir/TECH.hst")" == 35 ]] || e2e_fail "the answer history has not 35 exam answers"
# The review: the five misses in turn, the last one stays; back one; leave with Esc.
for m in 1 2 3 4 5; do
  e2e_keys Enter
  e2e_wait_for "Miss $m of 5: your answer"
done
e2e_keys PageDown
e2e_wait_for "Miss 5 of 5"
e2e_keys PageUp
e2e_wait_for "Miss 4 of 5"
e2e_keys Escape
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"

# ---- Killed and continued ----------------------------------------------------------
start_exam
on_question 1
for ((i = 1; i <= 12; i++)); do
  on_question "$i"
  answer "$i" "$(key_of "$i")"
  e2e_keys Enter
done
on_question 13
[[ "$(exm_answers)" == 12 ]] || e2e_fail "TECH.exm holds $(exm_answers) answers before the kill"
kill -KILL "$(e2e_child_pid)"
e2e_wait_for "EXIT:137"
start_exam
e2e_wait_for "Continue the exam you started on $(date +%Y-%m-%d) (12 of 35 answered)? (Y/N)"
e2e_keys y
on_question 12
for ((i = 13; i <= 35; i++)); do
  e2e_keys Enter
  on_question "$i"
  answer "$i" "$(key_of "$i")"
done
e2e_keys q
e2e_wait_for "You answered 35 of 35 correctly (100 %)"
e2e_expect_screen "No question missed."
e2e_keys q
e2e_wait_for "Entry Screen for The Praxo"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
[[ "$(wc -l <"$dir/TECH.exh")" == 2 ]] || e2e_fail "TECH.exh has not the two results"
echo "exam day: ok"
