// Renders the front panel to PNG files: corvane-snapshot OUT_DIR writes
// panel-960x480.png and panel-1344x672.png, then at 960 x 480 the panel with a
// signal flowing (meters and headroom lamps), with the preset browser open and
// with the curves open. Needs a display (xvfb-run).

#include "CorvaneReverbAudioProcessor.h"
#include "CorvaneReverbAudioProcessorEditor.h"
#include "MessagePump.h"
#include "SingleArgument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

int main (int argc, char** argv)
{
    if (const auto exitCode = corvane::usageExitCode (argc, argv, "usage: corvane-snapshot OUT_DIR\n"))
        return *exitCode;

    // Without an application factory JUCE's X error handler ends the process
    // on a display that has no window manager.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    const juce::File outDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    outDir.createDirectory();

    CorvaneReverbAudioProcessor processor;
    std::unique_ptr<CorvaneReverbAudioProcessorEditor> editor (static_cast<CorvaneReverbAudioProcessorEditor*> (processor.createEditor()));

    auto save = [&] (const juce::String& name)
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = outDir.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << "\n";
        return true;
    };

    corvane::pumpMessages (300);
    for (auto width : { 1344, 960 })
    {
        editor->setSize (width, width / 2);
        if (! save ("panel-" + juce::String (width) + "x" + juce::String (width / 2)))
            return 1;
    }

    // A signal a little under full scale through the processor, so the
    // meters and the headroom lamps show it.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Played as in real time, so that the panel's ticks keep finding a peak.
    for (int block = 0; block < 40; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i,
                                  0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (block * blockSize + i) / rate));
        processor.processBlock (buffer, midi);
        corvane::pumpMessages (juce::roundToInt (1000.0 * blockSize / rate));
    }
    if (! save ("panel-signal"))
        return 1;

    editor->togglePresetBrowser();
    corvane::pumpMessages (150);
    if (! save ("panel-browser"))
        return 1;
    editor->togglePresetBrowser();

    editor->toggleCurvePanel();
    corvane::pumpMessages (150);
    if (! save ("panel-curves"))
        return 1;

    return 0;
}
