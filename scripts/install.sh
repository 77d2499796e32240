#!/usr/bin/env bash
# Installs the system packages, builds everything in Release, installs the
# VST3 and LV2 bundles for the current user and renders a demo through the
# plug-in. Prints the path of the rendered demo.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
scripts/build.sh

artefacts=$root/build/plugin/Corvane_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Corvane.vst3" "$HOME/.lv2/Corvane.lv2"
cp -R "$artefacts/VST3/Corvane.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Corvane.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Corvane.vst3"
echo "Installed $HOME/.lv2/Corvane.lv2"
echo "Standalone app: $artefacts/Standalone/Corvane"

demo=$root/build/demo
mkdir -p "$demo"
build/tools/corvane-demo-input "$demo/demo-dry.wav"
build/tools/corvane-render "$demo/demo-dry.wav" "$demo/corvane-demo.wav" --set decay=40 --set effectMode=Echo-2 \
    --set t1=375 --set t2=250 --set k1=0.35 --set k2=0.3 --set delayMix=0.5
echo "Demo rendered: $demo/corvane-demo.wav"
