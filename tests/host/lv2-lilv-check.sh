#!/usr/bin/env bash
# The LV2 bundle through Debian's lilv tools and JUCE's lilv-based LV2 host:
# listed, described, and used to render a file. Arguments: the bundle folder,
# corvane-wav-tool and the plug-in's URI.
set -euo pipefail

bundle=$1
wavtool=$2
uri=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the built bundle: nothing installed elsewhere may answer for the URI.
export LV2_PATH=$(dirname "$bundle")
export HOME=$work

fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== lv2ls"
lv2ls | tee "$work/ls.txt"
grep -qx "$uri" "$work/ls.txt" || fail "lv2ls does not list $uri"

echo "== lv2info"
lv2info "$uri" > "$work/info.txt" || fail "lv2info failed"
cat "$work/info.txt"
grep -q "Name: *Corvane$" "$work/info.txt" || fail "name is not Corvane"
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    grep -q "Symbol: *$symbol$" "$work/info.txt" || fail "no port $symbol"
done
[ "$(grep -c 'lv2core#AudioPort' "$work/info.txt")" -eq 4 ] || fail "expected four audio ports"
! grep -q 'midi#MidiEvent' "$work/info.txt" || fail "MIDI port on an effect without MIDI"

echo "== lv2apply"
"$wavtool" make "$work/in.wav"
# lv2apply drives audio and control ports only. Every JUCE LV2 plug-in has
# atom ports for parameters and time, so this lilv refuses it outright; a
# lilv that can host it must also render a good file.
if timeout 120 lv2apply -i "$work/in.wav" -o "$work/out-lv2apply.wav" "$uri" 2> "$work/lv2apply.err"; then
    "$wavtool" check "$work/out-lv2apply.wav" || fail "lv2apply's render is not finite, bounded and sounding"
else
    cat "$work/lv2apply.err"
    grep -q "unsupported type" "$work/lv2apply.err" || fail "lv2apply failed for another reason"
    echo "lv2apply cannot host atom ports; rendering through JUCE's LV2 host instead"
fi

echo "== render through JUCE's LV2 host"
mkdir -p "$work/.lv2"
ln -s "$bundle" "$work/.lv2/"
timeout 120 "$wavtool" lv2-render "$uri" "$work/in.wav" "$work/out.wav" || fail "render failed"
"$wavtool" check "$work/out.wav" || fail "rendered file is not finite, bounded and sounding"
echo "LV2 checks passed"
