#!/usr/bin/env bash
# The Debian package as a learner or a club gets it: built with cpack from this build
# tree, unpacked into a scratch root, its programs run from there, its manual pages
# rendered, its desktop entry validated and the whole package checked by lintian.
# Usage: test_package.sh <build dir> <version> <source dir>
set -euo pipefail
build="$(realpath "$1")"
version="$2"
source_dir="$(realpath "$3")"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/praxo-package.XXXXXX")"
trap 'rm -rf -- "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB"; }
deb="$tmp/out/praxo_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"): $(ls "$tmp/out")"
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libc6 libstdc++6 libcairo2 libpoppler-cpp fonts-dejavu-core; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
echo "ok: $(basename "$deb"), Depends: $depends"

root="$tmp/root"
dpkg -x "$deb" "$root"
[[ "$("$root/usr/bin/praxo" --version)" == "praxo $version" ]] || fail "installed praxo --version"
for tool in praxo-pool praxo-pic praxo-print; do [[ -x "$root/usr/bin/$tool" ]] || fail "$tool not installed"; done
# The program runs praxo-print beside it for a written test's PDF and loads no PDF renderer itself.
needed="$(readelf -d "$root/usr/bin/praxo" | grep NEEDED)" || fail "readelf -d praxo"
[[ "$needed" != *cairo* && "$needed" != *fontconfig* && "$needed" != *freetype* ]] ||
  fail "praxo links a PDF renderer: $needed"

# Every pool and figure file of data/ is installed, and nothing of its sources.
share="$root/usr/share/praxo"
shopt -s nullglob nocaseglob
pools=0
for f in "$source_dir"/data/*.{qdb,qdx,edx,edb,pic,png}; do
  cmp -s "$f" "$share/$(basename "$f")" || fail "data/$(basename "$f") is not installed"
done
for d in src releases figures-src; do [[ ! -e "$share/$d" ]] || fail "data/$d was installed"; done
for qdb in "$share"/*.qdb; do
  (cd "$tmp" && "$root/usr/bin/praxo-pool" check "$qdb") >"$tmp/check.log" 2>&1 ||
    { cat "$tmp/check.log" >&2; fail "praxo-pool check $(basename "$qdb")"; }
  pools=$((pools + 1))
done
((pools > 0)) || fail "no pool installed"
shopt -u nocaseglob
echo "ok: $pools installed pools pass praxo-pool check"

# Typed in a directory without pools, the installed program works in the study directory
# because it finds the pools installed beside it.
mkdir "$tmp/empty"
help="$(cd "$tmp/empty" && XDG_DATA_HOME="$tmp/xdg" "$root/usr/bin/praxo" --help)"
[[ "$help" == *"Started here, praxo works in $tmp/xdg/praxo."* ]] || fail "installed praxo --help: $help"
echo "ok: the installed program finds its pools and names the study directory"

if [[ -n "${SOURCE_DATE_EPOCH:-}" ]]; then
  changelog_date="$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)"
else
  # The calendar day written in the top entry, in its own time zone.
  day="$(sed -nE 's/^ -- .*>  [A-Z][a-z]{2}, ([0-9]+ [A-Z][a-z]{2} [0-9]{4}) .*/\1/p' "$source_dir/packaging/changelog" | head -1)"
  changelog_date="$(date -u -d "$day" +%Y-%m-%d)"
fi
pages=0
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings="$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)"
  [[ -z "$warnings" ]] || fail "$(basename "$page") renders with warnings: $warnings"
  zcat "$page" | grep -qE "@[A-Z_]+@" && fail "$(basename "$page") still has a @NAME@ to fill in"
  # The header carries the version and the changelog's date, not the time of the build.
  zcat "$page" | head -1 | grep -qE "^\.TH [^ ]+ 1 \"$changelog_date\" \"praxo $version\" " ||
    fail "$(basename "$page") header lacks date $changelog_date or version $version: $(zcat "$page" | head -1)"
  pages=$((pages + 1))
done
((pages == 4)) || fail "$pages manual pages, not 4"
echo "ok: 4 manual pages render without warnings"

desktop-file-validate "$root/usr/share/applications/praxo.desktop" || fail "desktop-file-validate"
echo "ok: desktop entry valid"

# The top entry of the changelog is this version.
zcat "$root/usr/share/doc/praxo/changelog.gz" | head -1 | grep -qF "praxo ($version)" ||
  fail "packaging/changelog does not start with version $version"
[[ -f "$root/usr/share/doc/praxo/copyright" && -f "$root/usr/share/doc/praxo/README.md" ]] ||
  fail "copyright or README missing"

status=0
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$tmp/lintian.log" || true
((status == 0)) || fail "lintian reports errors (status $status)"
echo "ok: lintian reports no error"
