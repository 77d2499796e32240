#pragma once

#include "ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

// Loads the built bundles through JUCE's plug-in hosting, as a JUCE-based host does.
namespace corvane::host
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format);
inline void PrintTo (Format format, std::ostream* out) { *out << formatName (format); }

using test::ExpectedParameter, test::expectedParameters, test::Kind;

// Owns the plug-in formats for the whole test program. LV2 hosting searches
// ~/.lv2, so HOME is pointed at a temporary folder linking to the built bundle
// before the LV2 format exists.
class HostEnvironment
{
public:
    static HostEnvironment& get();
    static void shutdown();

    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double rate, int blockSize, juce::String& error);

    // The user preset folder the plug-in scans when it loads, under the temporary home.
    juce::File presetFolder() const;

    ~HostEnvironment();

private:
    HostEnvironment();

    juce::File fakeHome;
    std::unique_ptr<juce::AudioPluginFormat> vst3, lv2;
};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double rate = 48000.0, int blockSize = 512);

// Parameters the host lists, less a bypass parameter the plug-in format adds itself.
juce::Array<juce::AudioProcessorParameter*> hostParameters (juce::AudioPluginInstance& instance);

// The plug-in's parameters in registration order. The VST3 host keeps that order;
// JUCE's LV2 host sorts by URI, so there they are matched by identifier.
juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance, Format format);

// One silent block, which is how LV2 parameter changes reach the plug-in.
void processSilence (juce::AudioPluginInstance& instance, int samples = 64);

juce::MemoryBlock saveState (juce::AudioPluginInstance& instance);
void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);
std::vector<float> parameterValues (juce::AudioPluginInstance& instance, Format format);

// The plug-in's own state block inside a host's saved state, and a host state
// that carries another block to the plug-in instead. The VST3 host keeps it as
// base64 in XML, JUCE's LV2 host as a Turtle string literal.
juce::MemoryBlock pluginStateInside (Format format, const juce::MemoryBlock& hostState);
juce::MemoryBlock hostStateCarrying (Format format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState);

// An LV2 host state whose literal for the plug-in is the given text, which the
// LV2 client reads as "size.base64".
juce::MemoryBlock lv2HostStateWithText (const juce::MemoryBlock& hostState, const juce::String& text);

// The same host state with the plug-in's part spoiled in its first byte, so
// that the plug-in refuses it at once: restoring it takes the host's own time.
juce::MemoryBlock refusedAtOnce (Format format, const juce::MemoryBlock& hostState);

// The plug-in's own block split open: the framework's XML wrapping and, from
// the VST3 wrapper, a trailer with the wrapper's private data.
struct StateBlock
{
    juce::String xml;
    juce::MemoryBlock trailer;

    static StateBlock from (const juce::MemoryBlock& own);
    juce::MemoryBlock bytes() const;
};

// Runs a whole buffer through the instance in blocks of the given sizes (the
// list repeats) and checks what comes out.
struct RenderStats
{
    int nonFinite = 0;
    float peak = 0.0f;
    double tailRms = 0.0; // from tailStart to the end
};

RenderStats render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, const std::vector<int>& blockSizes,
                    int tailStart);
RenderStats measure (const juce::AudioBuffer<float>& audio, int tailStart);

// A noise burst of burstSeconds followed by silence, total seconds long.
juce::AudioBuffer<float> burstThenSilence (int channels, double rate, double burstSeconds, double seconds, float amplitude = 0.5f,
                                           int seed = 1);
} // namespace corvane::host
