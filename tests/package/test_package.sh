#!/usr/bin/env bash
# The Debian packages as a learner or a club gets them: praxo and praxo-tools built with
# cpack from this build tree, each with its own files and Depends, unpacked into a scratch
# root, their programs run from there, their manual pages rendered, the desktop entry and
# AppStream data validated and both packages checked by lintian.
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
arch="$(dpkg --print-architecture)"
deb="$tmp/out/praxo_${version}_${arch}.deb"
tools_deb="$tmp/out/praxo-tools_${version}_${arch}.deb"
for d in "$deb" "$tools_deb"; do [[ -f "$d" ]] || fail "no $(basename "$d"): $(ls "$tmp/out")"; done
files() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort; }
files "$deb" >"$tmp/praxo.files"
files "$tools_deb" >"$tmp/tools.files"

# The learner's package: the program, praxo-print and their pages; the importer's PDF and
# OCR libraries stay out of its Depends.
for f in /usr/bin/praxo /usr/bin/praxo-print /usr/share/man/man1/praxo.1.gz /usr/share/man/man1/praxo-print.1.gz; do
  grep -qx "$f" "$tmp/praxo.files" || fail "praxo lacks $f"
done
for f in /usr/bin/praxo-pool /usr/bin/praxo-pic /usr/bin/praxo /usr/share/man/man1/praxo-pool.1.gz \
  /usr/share/man/man1/praxo-pic.1.gz; do
  if [[ "$f" == /usr/bin/praxo ]]; then
    grep -qx "$f" "$tmp/tools.files" && fail "praxo-tools holds $f"
  else
    grep -qx "$f" "$tmp/tools.files" || fail "praxo-tools lacks $f"
    grep -qx "$f" "$tmp/praxo.files" && fail "praxo holds $f"
  fi
done
both="$(comm -12 "$tmp/praxo.files" "$tmp/tools.files")"
[[ -z "$both" ]] || fail "files in both packages: $both"

depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libc6 libstdc++6 libsixel1 libpng16; do
  [[ "$depends" == *"$dep"* ]] || fail "praxo Depends lacks $dep: $depends"
done
# praxo-print writes its PDF itself, in the PDF readers' standard fonts.
for dep in poppler tesseract praxo-tools cairo fontconfig freetype fonts-; do
  [[ "$depends" != *"$dep"* ]] || fail "praxo Depends has $dep: $depends"
done
echo "ok: $(basename "$deb"), Depends: $depends"

tools_depends="$(dpkg-deb -f "$tools_deb" Depends)"
for dep in "praxo (= $version)" libpoppler-cpp libtesseract libpng16; do
  [[ "$tools_depends" == *"$dep"* ]] || fail "praxo-tools Depends lacks $dep: $tools_depends"
done
# Its programs were in praxo up to 0.1.0: an upgrade moves them over.
for field in Breaks Replaces; do
  [[ "$(dpkg-deb -f "$tools_deb" "$field")" == "praxo (<< 0.2.0)" ]] ||
    fail "praxo-tools $field: $(dpkg-deb -f "$tools_deb" "$field")"
done
echo "ok: $(basename "$tools_deb"), Depends: $tools_depends"

root="$tmp/root"
dpkg -x "$deb" "$root"
dpkg -x "$tools_deb" "$root"
[[ "$("$root/usr/bin/praxo" --version)" == "praxo $version" ]] || fail "installed praxo --version"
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

# The release's date: the calendar day written in the changelog's top entry, in its own
# time zone. The manual pages carry it too, or SOURCE_DATE_EPOCH's where a build sets it.
day="$(sed -nE 's/^ -- .*>  [A-Z][a-z]{2}, ([0-9]+ [A-Z][a-z]{2} [0-9]{4}) .*/\1/p' "$source_dir/packaging/changelog" | head -1)"
release_date="$(date -u -d "$day" +%Y-%m-%d)"
man_date="$release_date"
[[ -z "${SOURCE_DATE_EPOCH:-}" ]] || man_date="$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)"
pages=0
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings="$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)"
  [[ -z "$warnings" ]] || fail "$(basename "$page") renders with warnings: $warnings"
  zcat "$page" | grep -qE "@[A-Z_]+@" && fail "$(basename "$page") still has a @NAME@ to fill in"
  # The header carries the version and the release's date, not the time of the build.
  zcat "$page" | head -1 | grep -qE "^\.TH [^ ]+ 1 \"$man_date\" \"praxo $version\" " ||
    fail "$(basename "$page") header lacks date $man_date or version $version: $(zcat "$page" | head -1)"
  pages=$((pages + 1))
done
((pages == 4)) || fail "$pages manual pages, not 4"
echo "ok: 4 manual pages render without warnings"

desktop-file-validate "$root/usr/share/applications/praxo.desktop" || fail "desktop-file-validate"
echo "ok: desktop entry valid"

# The AppStream data a software centre lists: valid without a warning, naming the desktop
# entry installed beside it and this version as its release.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
((${#metainfo[@]} == 1)) || fail "${#metainfo[@]} AppStream files in /usr/share/metainfo"
status=0
report="$(appstreamcli validate --no-net "${metainfo[0]}" 2>&1)" || status=$?
((status == 0)) || fail "appstreamcli validate: $report"
! grep -qE "^[EW]: " <<<"$report" || fail "appstreamcli validate warns: $report"
grep -qF "<release version=\"$version\" date=\"$release_date\"" "${metainfo[0]}" ||
  fail "AppStream release is not $version of $release_date"
launchable="$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "${metainfo[0]}")"
[[ -f "$root/usr/share/applications/$launchable" ]] || fail "AppStream launchable '$launchable' is not installed"
echo "ok: AppStream data valid: $(tail -1 <<<"$report")"

# The top entry of the changelog is this version.
zcat "$root/usr/share/doc/praxo/changelog.gz" | head -1 | grep -qF "praxo ($version)" ||
  fail "packaging/changelog does not start with version $version"
[[ -f "$root/usr/share/doc/praxo/copyright" && -f "$root/usr/share/doc/praxo/README.md" ]] ||
  fail "copyright or README missing"
for f in copyright changelog.gz; do
  cmp -s "$root/usr/share/doc/praxo/$f" "$root/usr/share/doc/praxo-tools/$f" || fail "praxo-tools lacks doc $f"
done

for d in "$deb" "$tools_deb"; do
  status=0
  lintian --fail-on error "$d" >"$tmp/lintian.log" 2>&1 || status=$?
  grep -v "running with root privileges" "$tmp/lintian.log" || true
  ((status == 0)) || fail "lintian reports errors in $(basename "$d") (status $status)"
done
echo "ok: lintian reports no error in either package"
