#!/usr/bin/env bash
# Builds the Debian package corvane_VERSION_ARCH.deb from a Release build:
# the VST3 bundle in /usr/lib/vst3, the LV2 bundle in /usr/lib/lv2, the
# standalone app (as `corvane`) and corvane-render in /usr/bin, with a desktop
# entry, an icon, manual pages, the copyright file and the changelog.
#
#   scripts/package.sh [OUTDIR]    the package lands in OUTDIR (default: the current folder)
#
# BUILD_DIR names the build (default build/); PACKAGE_SKIP_BUILD=1 packages
# what is built there without building. Runs lintian when it is installed and
# fails on its errors and on any hardening tag.
set -euo pipefail
# The folder named (or the caller's own) takes the package; the build lies in the project.
out_dir=$(realpath -m "${1:-.}")
cd "$(dirname "$0")/.."
root=$PWD
build_dir=$(realpath -m "${BUILD_DIR:-build}")

fail() { echo "package.sh: $*" >&2; exit 1; }

if [ "${PACKAGE_SKIP_BUILD:-0}" != 1 ]; then
    BUILD_DIR=$build_dir BUILD_TARGETS="Corvane_VST3 Corvane_LV2 Corvane_Standalone corvane-render" scripts/build.sh
fi

[ -f "$build_dir/CMakeCache.txt" ] || fail "no build in $build_dir: run scripts/build.sh first"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "the build in $build_dir names no project version"
grep -q "^CMAKE_BUILD_TYPE:STRING=Release$" "$build_dir/CMakeCache.txt" || fail "$build_dir is not a Release build"
arch=$(dpkg --print-architecture)
artefacts=$build_dir/plugin/Corvane_artefacts/Release
for built in "$artefacts/VST3/Corvane.vst3" "$artefacts/LV2/Corvane.lv2" "$artefacts/Standalone/Corvane" "$build_dir/tools/corvane-render"; do
    [ -e "$built" ] || fail "$built is missing: build first"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/corvane
debian=$root/packaging/debian

# Files 644 and folders 755 whatever the umask; programs get 755 below.
umask 022
mkdir -p "$stage"/usr/{bin,lib/vst3,lib/lv2,share/applications,share/icons/hicolor/scalable/apps,share/man/man1,share/doc/corvane}
cp -R "$artefacts/VST3/Corvane.vst3" "$stage/usr/lib/vst3/"
cp -R "$artefacts/LV2/Corvane.lv2" "$stage/usr/lib/lv2/"
install -m 755 "$artefacts/Standalone/Corvane" "$stage/usr/bin/corvane"
install -m 755 "$build_dir/tools/corvane-render" "$stage/usr/bin/corvane-render"
install -m 644 "$debian/corvane.desktop" "$stage/usr/share/applications/"
install -m 644 "$debian/corvane.svg" "$stage/usr/share/icons/hicolor/scalable/apps/"
install -m 644 "$debian/copyright" "$stage/usr/share/doc/corvane/"
for page in corvane.1 corvane-render.1; do
    gzip -9n < "$debian/$page" > "$stage/usr/share/man/man1/$page.gz"
done
gzip -9n < "$debian/changelog" > "$stage/usr/share/doc/corvane/changelog.gz"
find "$stage" -type d -exec chmod 755 {} +
find "$stage/usr/lib" -type f -exec chmod 644 {} +

# Symbols and build notes go; the dynamic symbol table the hosts look up stays.
elves=()
while IFS= read -r -d '' file; do
    if readelf -h "$file" > /dev/null 2>&1; then elves+=("$file"); fi
done < <(find "$stage/usr" -type f -print0)
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${elves[@]}"

# Depends from the libraries the binaries link, as Debian's own packages do it.
mkdir -p "$work/src/debian"
printf 'Source: corvane\n\nPackage: corvane\nArchitecture: any\n' > "$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -e"${elves[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies"

mkdir -p "$stage/DEBIAN"
cat > "$stage/DEBIAN/control" <<EOF
Package: corvane
Version: $version
Architecture: $arch
Maintainer: Brenmoor <packages@brenmoor.example>
Installed-Size: $(du -sk "$stage/usr" | cut -f1)
Depends: $depends
Section: sound
Priority: optional
Homepage: https://brenmoor.example/corvane
Description: stereo reverb with echo and delay, as VST3 and LV2 plug-ins
 Corvane models a vintage digital studio reverb unit: early reflections,
 a sub reverb tap and two modulated feedback tanks with diffusion and
 detune, stereo image stages, four echo and delay programs, an optional
 vintage converter and a soft output limiter. Its editor is the unit's
 front panel.
 .
 This package holds the VST3 and LV2 plug-ins, the standalone app
 (corvane) and corvane-render, which runs audio files through the reverb.
EOF
(cd "$stage" && find usr -type f -printf '%P\0' | sort -z | xargs -0 -I{} md5sum usr/{}) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

package=$out_dir/corvane_${version}_${arch}.deb
mkdir -p "$out_dir"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "Built $package ($(du -k "$package" | cut -f1) KB)"

if command -v lintian >/dev/null; then
    status=0
    report=$(lintian --fail-on error --tag-display-limit 0 "$package") || status=$?
    [ -z "$report" ] || echo "$report"
    [ "$status" -eq 0 ] || fail "lintian reports errors in $package"
    # Its hardening tags are warnings, but every binary here is built hardened.
    if grep -q 'hardening-' <<< "$report"; then
        fail "lintian finds a binary built without Debian's hardening in $package"
    fi
fi
