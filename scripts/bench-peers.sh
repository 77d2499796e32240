#!/usr/bin/env bash
# Times the built Corvane LV2 against free reverbs from Debian's packages
# (installed here if missing) through JUCE's LV2 host, in one interleaved run;
# prints a Markdown table of ratios to Corvane. A peer that is missing or does
# not load is named on standard error and left out of the table.
#   scripts/bench-peers.sh [--rounds N] [--seconds S]
# CORVANE_CODE_PATH=avx2 (or avx512, baseline) runs Corvane on that code path.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The peers as NAME=URI, each with its Debian package; Corvane goes first, as
# the reference. Every one of these packages puts its bundles in /usr/lib/lv2.
peers=(
  "Calf Reverb=http://calf.sourceforge.net/plugins/Reverb"                                  # calf-plugins
  "Dragonfly Hall=https://github.com/michaelwillis/dragonfly-reverb"                        # dragonfly-reverb-lv2
  "zita-rev1=http://guitarix.sourceforge.net/plugins/gx_zita_rev1_stereo#_zita_rev1_stereo" # guitarix-lv2
  "Dragonfly Plate=urn:dragonfly:plate"                                                     # dragonfly-reverb-lv2
  "Dragonfly Room=urn:dragonfly:room"                                                       # dragonfly-reverb-lv2
  "mda Ambience=http://drobilla.net/plugins/mda/Ambience"                                   # mda-lv2
  "a-reverb=urn:ardour:a-reverb"                                                            # ardour-lv2-plugins
)
packages=(calf-plugins dragonfly-reverb-lv2 guitarix-lv2 mda-lv2 ardour-lv2-plugins)

# One apt run for all; if it fails, one each, so that a package that cannot be
# had costs only its own peers.
if ! scripts/install-deps.sh "${packages[@]}" >&2; then
  for p in "${packages[@]}"; do
    scripts/install-deps.sh "$p" >&2 || echo "bench-peers: cannot install $p; its peers will be missing" >&2
  done
fi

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
echo "$cpu, $(nproc) cores (${flags% }), $(date -u +%Y-%m-%d)${CORVANE_CODE_PATH:+, Corvane on its $CORVANE_CODE_PATH path}"
HOME=$home LV2_PATH=$home/.lv2:/usr/lib/lv2 build/bench/corvane-peer-bench "$@" "Corvane=$uri" "${peers[@]}"
