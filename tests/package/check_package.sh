#!/usr/bin/env bash
# The Debian package made by cpack from this build's binaries: its name and version,
# dependencies, file list, desktop entry, AppStream data and lint; then the extracted
# programs run from a temporary root with a temporary home.
# usage: check_package.sh BUILD_DIR VERSION MAKE_ANALYSIS_SAMPLE
set -euo pipefail
build=$1
version=$2
make_sample=$3
work=$(mktemp -d)
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$work/out/orlimet_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orlimet ] || fail "package name"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "architecture"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libsqlcipher0 libsodium23 libzip4 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib (shlibdeps)"
done
# Nothing of the build: compilers, headers, the help compiler, the test frameworks.
if grep -Eq -- '-dev\b|\bg\+\+|\bgcc\b|clang|cmake|fp-utils|chmcmd|gtest|benchmark' <<<"$depends"; then
  fail "Depends names a build package"
fi

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/orlimet /usr/bin/orlimet-tool \
         /usr/share/orlimet/financialForm.mdb /usr/share/orlimet/help.chm /usr/share/orlimet/help2.chm \
         /usr/share/orlimet/help/manual/contents.hhc \
         /usr/share/applications/org.orlimet.Orlimet.desktop \
         /usr/share/metainfo/org.orlimet.Orlimet.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/org.orlimet.Orlimet.svg \
         /usr/share/icons/hicolor/48x48/apps/org.orlimet.Orlimet.png \
         /usr/share/icons/hicolor/256x256/apps/org.orlimet.Orlimet.png \
         /usr/share/man/man1/orlimet-tool.1.gz /usr/share/doc/orlimet/copyright \
         /usr/share/orlimet/line_meanings.txt; do
  grep -qx "$f" "$work/files" || fail "missing $f"
done
for book in "$(dirname "$0")"/../../templates/*.book; do
  name=$(basename "$book" .book)
  grep -qx "/usr/share/orlimet/$name.xlsx" "$work/files" || fail "missing template $name.xlsx"
  grep -qx "/usr/share/orlimet/$name.keys" "$work/files" || fail "missing key figures $name.keys"
done
# Only the package's own paths; no settings file with a password, no test or build files.
if grep -v -E '^/usr/(bin/orlimet(-tool)?|share/(orlimet|applications|metainfo|icons/hicolor|man/man1|doc/orlimet))(/|$)' \
     "$work/files" | grep -v -E '^/(usr/?|usr/bin/|usr/share/|usr/share/icons/|usr/share/man/|usr/share/doc/)?$'; then
  fail "files outside the package's paths (above)"
fi
grep -q -E 'orlimet\.ini|stamp$|\.hhp$' "$work/files" && fail "settings or build files in the package"
# No maintainer scripts: nothing touches users' homes at install or removal.
dpkg-deb -e "$deb" "$work/control"
for s in preinst postinst prerm postrm; do [ -e "$work/control/$s" ] && fail "maintainer script $s"; done

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.orlimet.Orlimet.desktop" || fail "desktop entry"
grep -q '^Categories=Office;Finance;$' "$root/usr/share/applications/org.orlimet.Orlimet.desktop" || fail "categories"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.orlimet.Orlimet.metainfo.xml" || fail "AppStream"
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian errors"

# The extracted tool against the extracted templates.
tool="$root/usr/bin/orlimet-tool"
[ "$("$tool" --version)" = "orlimet-tool $version" ] || fail "orlimet-tool --version"
[ "$("$root/usr/bin/orlimet" --version)" = "orlimet $version" ] || fail "orlimet --version"
for t in "$root"/usr/share/orlimet/*.xlsx; do
  "$tool" check-template "$t" >/dev/null || fail "check-template $t"
done
# 财务分析 of a stored period by the extracted tool, with the extracted key figures: a
# figure and an indicator, not "—".
"$make_sample" "$work/sample" "$root/usr/share/orlimet/report2007_1.keys" || fail "sample data file"
analysis=$("$tool" analyze "$work/sample/financialForm.mdb" --user alice --taxpayer 110105123456789) \
  || fail "orlimet-tool analyze: $analysis"
grep -qx $'营业收入\t1,000.00' <<<"$analysis" || { echo "$analysis" >&2; fail "analyze: 营业收入"; }
grep -qx $'毛利率\t40.00%' <<<"$analysis" || { echo "$analysis" >&2; fail "analyze: 毛利率"; }

# The extracted program with a fresh home: the login window comes up, and the data file
# is made in the user's data folder from the delivered one, which stays as it was.
home="$work/home"
mkdir -p "$home"
delivered_sum=$(sha256sum <"$root/usr/share/orlimet/financialForm.mdb")
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    "$1" & pid=$!
    for i in $(seq 1 100); do
      if xwininfo -root -tree 2>/dev/null | grep -q "Pashvey"; then echo up >"$2"; break; fi
      sleep 0.2
    done
    # The data file is opened (and given its key) once the window has painted: wait for it.
    for i in $(seq 1 100); do
      ls "$3"/.config/Orlimet/keys/*.key >/dev/null 2>&1 && break
      sleep 0.2
    done
    kill $pid; wait $pid 2>/dev/null || true' sh "$root/usr/bin/orlimet" "$work/window" "$home" &
app_pid=$!
wait "$app_pid" || true
app_pid=""
[ -f "$work/window" ] || fail "the login window did not come up"
data="$home/.local/share/Orlimet/financialForm.mdb"
[ -f "$data" ] || fail "no data file in the user's data folder"
[ -e "$root/usr/bin/financialForm.mdb" ] && fail "data file beside the program"
[ "$(sha256sum <"$root/usr/share/orlimet/financialForm.mdb")" = "$delivered_sum" ] || fail "delivered data file changed"
# The first start gave the user's copy a key of its own; with no keyring in this session it
# is in an owner-only key file outside the data folder. Everything of the user's is private.
[ "$(stat -c %a "$data")" = 600 ] || fail "the data file is not the owner's alone"
[ "$(stat -c %a "$(dirname "$data")")" = 700 ] || fail "the data folder is not the owner's alone"
keyfile=$(ls "$home"/.config/Orlimet/keys/*.key 2>/dev/null | head -n 1 || true)
[ -n "$keyfile" ] || fail "no key file after the first start"
[ "$(stat -c %a "$keyfile")" = 600 ] || fail "the key file is not the owner's alone"
grep -qE '^[0-9a-f]{64}$' "$keyfile" || fail "the key file does not hold 64 hex digits"
ls "$(dirname "$data")" | grep -q '\.key$' && fail "a key beside the data file"
echo "package ok: $(basename "$deb")"
