#!/usr/bin/env bash
# Damaged pools on the real program: each ends on the error screen with the message that
# names the fault, and the program exits with status 1.
# Usage: test_pool_damaged.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init

REC=$'Which band is 2 meters?\v\vA- 144 to 148 MHz\vB- 50 to 54 MHz\vC- 28 to 29.7 MHz\vD- 7.0 to 7.3 MHz\v\v'

# make_pool DIR ENTRY CLOSING: a one-question pool whose entry and closing entry are given.
make_pool() {
  local dir="$1" entry="$2" closing="$3"
  mkdir -p "$dir"
  printf '%s' "$REC" >"$dir/TECH.qdb"
  {
    printf 'Technician\r\n1\r\n'
    for a in 1 2 3 4 5 6 7 8 9; do printf 'A%sA Area %s\r\n1\r\n' "$a" "$a"; done
    printf '%s\r\n%s\r\n' "$entry" "$closing"
  } >"$dir/TECH.qdx"
  : >"$dir/TECH.edx"
  : >"$dir/TECH.edb"
}

# expect_error DIR MESSAGE: the error screen shows MESSAGE; a key ends with status 1.
expect_error() {
  local dir="$1" message="$2"
  # A wrapper shell keeps the pane's screen readable after the program ends.
  e2e_start "$dir" bash -c "$(printf '%q' "$praxo"); echo \"exit=\$?\"; sleep 600"
  e2e_wait_for "Error Encountered"
  e2e_expect_screen "$message"
  e2e_keys Enter
  e2e_wait_for "exit=1"
  echo "ok: $message"
}

end=$((${#REC} + 1))
make_pool "$E2E_DIR/answer" "1,0,E,,1" "$end,0,,,"
expect_error "$E2E_DIR/answer" "Answer not A to D at question 1"

make_pool "$E2E_DIR/figure" "1,0,A,../../etc/passwd,1" "$end,0,,,"
expect_error "$E2E_DIR/figure" "Bad figure name at question 1"

make_pool "$E2E_DIR/past-end" "1,0,A,,1" "$((end + 500)),0,,,"
expect_error "$E2E_DIR/past-end" "Question file is shorter than its index"

make_pool "$E2E_DIR/backwards" "300,0,A,,1" "1,0,,,"
expect_error "$E2E_DIR/backwards" "Text positions decrease at question 1"
