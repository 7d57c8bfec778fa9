#!/usr/bin/env bash
# Start-up of the real program on a real terminal: the settings file written on the first
# start, the pool chooser paging through nine pools, and a pool without its question text.
# Usage: test_app_startup.sh <praxo> <source dir>
set -euo pipefail
praxo="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_init


# make_pool DIR BASE CLASS: a pool of one question in area 1 (question index, question
# texts, empty explanation files).
make_pool() {
  local dir="$1" base="$2" class="$3" rec
  rec=$'Which band is 2 meters?\v\vA- 144 to 148 MHz\vB- 50 to 54 MHz\vC- 28 to 29.7 MHz\vD- 7.0 to 7.3 MHz\v\v'
  printf '%s' "$rec" >"$dir/$base.qdb"
  {
    printf '%s\r\n1\r\n' "$class"
    for a in 1 2 3 4 5 6 7 8 9; do printf 'A%sA Area %s\r\n1\r\n' "$a" "$a"; done
    printf '1,0,A,,1\r\n%s,0,,,\r\n' "$((${#rec} + 1))"
  } >"$dir/$base.qdx"
  : >"$dir/$base.edx"
  : >"$dir/$base.edb"
}

# 1. First start without "config.dat": the pool chooser, no message, and the file exists.
mkdir "$E2E_DIR/first"
make_pool "$E2E_DIR/first" TECH Technician
make_pool "$E2E_DIR/first" GENERAL General
e2e_start_shown "$praxo" "$E2E_DIR/first"
e2e_wait_for "Select Exam Class"
e2e_expect_screen "A - GENERAL"
e2e_expect_screen "B - TECH"
e2e_screen | grep -qF "Configuration data" && e2e_fail "a message was shown for the missing settings file"
[[ -f "$E2E_DIR/first/config.dat" ]] || e2e_fail "config.dat was not written"
[[ "$(wc -c <"$E2E_DIR/first/config.dat")" == 89 ]] || e2e_fail "config.dat is not 87 characters and CR LF"
head -c 3 "$E2E_DIR/first/config.dat" | grep -qx ' 3 ' || e2e_fail "config.dat does not start with the Window foreground"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: first start writes config.dat and reaches the pool chooser"

# 2. Nine pools: eight and "More Choices ...", then the ninth with "Previous Choices".
mkdir "$E2E_DIR/nine"
for n in 1 2 3 4 5 6 7 8 9; do make_pool "$E2E_DIR/nine" "POOL$n" "Class $n"; done
e2e_start_shown "$praxo" "$E2E_DIR/nine"
e2e_wait_for "More Choices ..."
e2e_expect_screen "H - POOL8"
e2e_keys m
e2e_wait_for "Previous Choices"
e2e_expect_screen "A - POOL9"
e2e_expect_screen "Q - Quit Program"
e2e_keys p
e2e_wait_for "H - POOL8"
e2e_keys m
e2e_wait_for "A - POOL9"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: nine pools page back and forth"

# 3. A pool whose question texts are missing: the error screen, then status 1.
mkdir "$E2E_DIR/broken"
make_pool "$E2E_DIR/broken" TECH Technician
rm "$E2E_DIR/broken/TECH.qdb"
e2e_start_shown "$praxo" "$E2E_DIR/broken"
e2e_wait_for "Error Encountered"
e2e_expect_screen "Question Pool file cannot be found"
e2e_expect_screen "Error #  53 has been encountered on"
e2e_keys x
e2e_expect_shown_exit 1 "the error screen"
echo "ok: missing question texts end with the error screen and status 1"

# 4. The conventional options print and leave the screen alone.
"$praxo" --version | grep -q '^praxo [0-9]' || e2e_fail "--version"
"$praxo" --help | grep -q '^Usage: praxo' || e2e_fail "--help"
status=0
message="$("$praxo" --gb 2>&1 >/dev/null)" || status=$?
[[ "$status" == 2 && "$message" == "praxo: unknown option '--gb' (see praxo --help)" ]] ||
  e2e_fail "--gb: status $status, \"$message\""
echo "ok: --help and --version; another word beginning with -- is refused"

# 5. Started where there is no pool: the study directory under $HOME receives every bundled
# pool and figure, keeps the learner's own pool and files, and is where the settings go.
source_dir="$(realpath "$2")"
home="$E2E_DIR/home"
study="$home/.local/share/praxo"
mkdir -p "$study" "$E2E_DIR/nowhere"
make_pool "$study" MINE Mine          # the learner's own pool: two pools at least to choose from
printf 'mine\n' >"$study/S-1.pic"     # a learner's figure of a bundled name stays
e2e_start_shown env "$E2E_DIR/nowhere" -u XDG_DATA_HOME HOME="$home" "$praxo"
e2e_wait_for "Select Exam Class"
e2e_expect_screen "MINE"
shopt -s nullglob
bundled=0
for qdb in "$source_dir"/data/*.qdb; do
  base="$(basename "$qdb" .qdb)"
  e2e_expect_screen " - $base"
  for f in "$source_dir/data/$base".*; do
    cmp -s "$f" "$study/$(basename "$f")" || e2e_fail "$(basename "$f") was not copied"
  done
  bundled=$((bundled + 1))
done
((bundled > 0)) || e2e_fail "no bundled pool in $source_dir/data"
for f in "$source_dir"/data/*.pic "$source_dir"/data/*.png; do
  name="$(basename "$f")"
  [[ "$name" == PRAXO.PIC || "$name" == S-1.pic ]] && continue
  cmp -s "$f" "$study/$name" || e2e_fail "figure $name was not copied"
done
[[ "$(cat "$study/S-1.pic")" == mine ]] || e2e_fail "the learner's S-1.pic was overwritten"
[[ ! -e "$study/PRAXO.PIC" ]] || e2e_fail "the title picture was copied"
[[ -f "$study/config.dat" && ! -e "$E2E_DIR/nowhere/config.dat" ]] || e2e_fail "config.dat not in the study directory"
e2e_keys q
e2e_expect_shown_exit 0 "Quit Program"
echo "ok: a start without pools works in the prepared study directory"
