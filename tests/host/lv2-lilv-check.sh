#!/usr/bin/env bash
# The LV2 bundle through Debian's lilv tools and JUCE's lilv-based LV2 host:
# validated against the LV2 schemas, listed, described, and used to render a
# file. Arguments: the bundle folder, corvane-wav-tool and the plug-in's URI.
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

echo "== lv2_validate"
# The choices keep lv2:enumeration, which the schema allows on ports only:
# LV2 hosts such as JUCE's read it on parameters to offer the choices' labels,
# and nothing else says it. Every other error fails.
lv2_validate "$bundle"/*.ttl > "$work/validate.txt" 2>&1 || true
cat "$work/validate.txt"
grep -q "^Found [0-9]* errors" "$work/validate.txt" || fail "lv2_validate did not run"
awk -v uri="$uri" '
    /^error: / { if (text != "") print text; text = $0; next }
    /^       / && text != "" { text = text " " $1; next }
    { if (text != "") print text; text = "" }
    END { if (text != "") print text }' "$work/validate.txt" > "$work/errors.txt"
allowed="^error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> $uri:(effectMode|routing|preset) http://lv2plug.in/ns/lv2core#portProperty http://lv2plug.in/ns/lv2core#enumeration$"
if grep -Ev "$allowed" "$work/errors.txt"; then fail "lv2_validate reports errors"; fi
[ "$(grep -c . "$work/errors.txt")" -eq 3 ] || fail "expected the three choices' enumeration markers only"

echo "== metadata"
sordi -o ntriples "$bundle/dsp.ttl" "file://$bundle/" > "$work/dsp.nt" 2> /dev/null
lv2=http://lv2plug.in/ns/lv2core
units=http://lv2plug.in/ns/extensions/units
has() { grep -qF "<$1> <$2> $3 ." "$work/dsp.nt" || fail "dsp.ttl lacks: $1 $2 $3"; }
has "$uri" http://www.w3.org/1999/02/22-rdf-syntax-ns#type "<$lv2#ReverbPlugin>"
has "$uri" http://usefulinc.com/ns/doap#license "<https://spdx.org/licenses/GPL-3.0-or-later>"
has "$uri" "$lv2#minorVersion" '"3"^^<http://www.w3.org/2001/XMLSchema#integer>'
has "$uri" "$lv2#microVersion" '"0"^^<http://www.w3.org/2001/XMLSchema#integer>'
for pair in predelay:ms dryWet:pc lowCut:hz lfoRate:hz lowTilt:db; do
    has "$uri:${pair%%:*}" "$units#unit" "<$units#${pair#*:}>"
done
for id in rtLow rtHigh outputGain; do has "$uri:$id" "$units#unit" "<$uri:factor>"; done
has "$uri:factor" "$units#render" '"x%.2f"'
has "$uri:pingPong" http://www.w3.org/2000/01/rdf-schema#range "<http://lv2plug.in/ns/ext/atom#Bool>"
[ "$(grep -c "$units#unit" "$work/dsp.nt")" -eq 14 ] || fail "expected units on 13 parameters and the latency port"
! grep -q "^<$uri:[A-Za-z0-9]*> <$lv2#portProperty> <$lv2#toggled>" "$work/dsp.nt" || fail "a parameter is still marked lv2:toggled"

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
