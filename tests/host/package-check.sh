#!/usr/bin/env bash
# The Debian package, built from this build and unpacked into a temporary
# root: its files lie where a Debian system expects them, its binaries are
# stripped, the LV2 binary exports only what hosts look up, and the renderer,
# the VST3 and the LV2 plug-in all work from there.
# Arguments: the source folder, the build folder, corvane-wav-tool and the
# plug-in's LV2 URI.
set -euo pipefail

source_dir=$1
build_dir=$2
wavtool=$3
uri=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== package"
PACKAGE_SKIP_BUILD=1 BUILD_DIR=$build_dir "$source_dir/scripts/package.sh" "$work" || fail "package.sh failed"
deb=$(ls "$work"/corvane_*_*.deb)
dpkg-deb --info "$deb"

echo "== contents"
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' > "$work/files.txt"
while IFS= read -r path; do
    case "$path" in
        "" | usr/ | usr/bin/ | usr/lib/ | usr/share/ | usr/share/doc/ | usr/share/man/ | usr/share/man/man1/ \
            | usr/share/icons/ | usr/share/icons/hicolor/ | usr/share/icons/hicolor/scalable/ \
            | usr/share/icons/hicolor/scalable/apps/ | usr/share/applications/) ;;
        usr/lib/vst3/* | usr/lib/lv2/*) ;;
        usr/bin/corvane | usr/bin/corvane-render) ;;
        usr/share/applications/corvane.desktop | usr/share/icons/hicolor/scalable/apps/corvane.svg) ;;
        usr/share/man/man1/corvane.1.gz | usr/share/man/man1/corvane-render.1.gz) ;;
        usr/share/doc/corvane/ | usr/share/doc/corvane/copyright | usr/share/doc/corvane/changelog.gz) ;;
        *) fail "unexpected path in the package: $path" ;;
    esac
done < "$work/files.txt"
for expected in usr/lib/vst3/Corvane.vst3/Contents/x86_64-linux/Corvane.so usr/lib/lv2/Corvane.lv2/libCorvane.so \
    usr/lib/lv2/Corvane.lv2/manifest.ttl usr/bin/corvane usr/bin/corvane-render usr/share/doc/corvane/copyright; do
    grep -qx "$expected" "$work/files.txt" || fail "$expected is missing"
done
dpkg-deb -e "$deb" "$work/control"
(cd "$root" && md5sum --quiet -c "$work/control/md5sums") || fail "md5sums do not match the files"
grep -q "^Depends: .*libc6" "$work/control/control" || fail "Depends was not computed from the binaries"

echo "== binaries"
while IFS= read -r -d '' file; do
    if readelf -h "$file" > /dev/null 2>&1; then
        ! readelf -S "$file" | grep -q " \.symtab " || fail "${file#$root/} is not stripped"
    fi
done < <(find "$root/usr" -type f -print0)
exports=$(nm -D --defined-only "$root/usr/lib/lv2/Corvane.lv2/libCorvane.so" | awk '{ print $3 }' | sort | tr '\n' ' ')
[ "$exports" = "lv2_descriptor lv2ui_descriptor " ] || fail "the LV2 binary exports more than hosts need: $exports"

echo "== renderer"
"$wavtool" make "$work/in.wav"
"$root/usr/bin/corvane-render" "$work/in.wav" "$work/rendered.wav" --tail 0 || fail "corvane-render failed"
"$wavtool" check "$work/rendered.wav" || fail "corvane-render's output is not finite, bounded and sounding"

echo "== LV2 and VST3 through JUCE's hosts"
# JUCE's LV2 host looks in ~/.lv2, the temporary home here.
mkdir -p "$HOME/.lv2"
ln -s "$root/usr/lib/lv2/Corvane.lv2" "$HOME/.lv2/"
timeout 120 "$wavtool" lv2-render "$uri" "$work/in.wav" "$work/lv2.wav" || fail "LV2 render failed"
"$wavtool" check "$work/lv2.wav" || fail "the LV2 render is not finite, bounded and sounding"
timeout 120 "$wavtool" vst3-render "$root/usr/lib/vst3/Corvane.vst3" "$work/in.wav" "$work/vst3.wav" || fail "VST3 render failed"
"$wavtool" check "$work/vst3.wav" || fail "the VST3 render is not finite, bounded and sounding"
echo "package checks passed"
