#!/usr/bin/env bash
# Times the built Corvane LV2 against Dragonfly Hall and Calf Reverb (Debian's
# packages, installed here if missing) through JUCE's LV2 host, in one
# interleaved run; prints a Markdown table of ratios.
#   scripts/bench-peers.sh [--rounds N] [--seconds S]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh calf-plugins dragonfly-reverb-lv2 >&2

BUILD_TARGETS="Corvane_LV2 corvane-peer-bench" scripts/build.sh >/dev/null 2>&1 || { echo "the build failed; run scripts/build.sh to see why" >&2; exit 1; }
bundle=$root/build/plugin/Corvane_artefacts/Release/LV2/Corvane.lv2
uri=$(sed -n 's/^set(CORVANE_LV2_URI "\(.*\)")$/\1/p' CMakeLists.txt)

# The host searches ~/.lv2 before the system folders: a private home holds the
# bundle just built, so an installed copy of Corvane cannot stand in for it.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.lv2"
ln -s "$bundle" "$home/.lv2/Corvane.lv2"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
flags=$(grep -m1 -o -w -E 'avx512f|avx2' /proc/cpuinfo | sort -u | tr '\n' ' ')
echo "$cpu, $(nproc) cores (${flags% }), $(date -u +%Y-%m-%d)"
HOME=$home LV2_PATH=$home/.lv2:/usr/lib/lv2 build/bench/corvane-peer-bench "$@" \
  "Corvane=$uri" \
  "Calf Reverb=http://calf.sourceforge.net/plugins/Reverb" \
  "Dragonfly Hall=https://github.com/michaelwillis/dragonfly-reverb"
