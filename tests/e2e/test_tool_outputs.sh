#!/usr/bin/env bash
# The tools' output named as /dev/stdout, where /dev/stdout is the usual link to the
# inherited descriptor: the output goes down the pipe and the link stays a link. Run in a
# private mount namespace with a /dev of its own, so needs root and unshare.
# Usage: test_tool_outputs.sh <praxo> <source dir>
set -euo pipefail
bin="$(dirname "$(realpath "$1")")"
src="$(realpath "$2")"
if [[ $(id -u) -ne 0 ]] || ! unshare -m true 2>/dev/null; then
  echo "skip: needs root and unshare -m for a private /dev"
  exit 0
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/praxo-outputs.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT
printf 'A written test\r\n' >"$work/LPT1.PRN"

# Inside the namespace: each tool writes to /dev/stdout through a pipe; then the link is
# checked and the bytes counted.
unshare -m bash -c '
  set -euo pipefail
  bin="$1" src="$2" work="$3"
  mount -t tmpfs none /dev
  ln -s /proc/self/fd/1 /dev/stdout
  ln -s /proc/self/fd /dev/fd
  : >/dev/null
  "$bin/praxo-print" "$work/LPT1.PRN" /dev/stdout 2>"$work/print.err" | head -c 5 >"$work/print.head"
  "$bin/praxo-pic" to-png "$src/data/E5-1.pic" /dev/stdout | wc -c >"$work/pic.count"
  "$bin/praxo-pic" to-pic "$src/data/E5-1.png" /dev/fd/1 | wc -c >"$work/topic.count"
  [[ -L /dev/stdout ]] && echo link >"$work/stdout.kind" || echo replaced >"$work/stdout.kind"
' ns "$bin" "$src" "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ $(cat "$work/stdout.kind") == link ]] || fail "/dev/stdout was replaced by a file"
[[ $(cat "$work/print.head") == "%PDF-" ]] || fail "praxo-print sent no PDF down the pipe: $(cat "$work/print.head")"
grep -q "/dev/stdout: 1 page" "$work/print.err" || fail "the page count did not go to stderr: $(cat "$work/print.err")"
[[ $(cat "$work/pic.count") -gt 100 ]] || fail "praxo-pic to-png sent $(cat "$work/pic.count") bytes"
[[ $(cat "$work/topic.count") -gt 100 ]] || fail "praxo-pic to-pic sent $(cat "$work/topic.count") bytes"
echo "ok"
