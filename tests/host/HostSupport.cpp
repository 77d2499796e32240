/*
 * Loads a built audio plug-in as a host would, in VST3 or LV2 form, runs audio through it and
 * takes its saved state apart. A single shared environment owns both format objects and a
 * temporary home folder; it is built on first use and lives until it is shut down. Loaded
 * instances then go to the helpers for parameters, rendering and state. State is handled in two
 * layers: the host's wrapper, which differs by format, and the plug-in's own block inside it,
 * which can be extracted, altered and put back.
 */
#include "HostSupport.h"

#include "AudioChecks.h"

#include <cmath>
#include <cstdlib>
#include <random>

namespace corvane::host
{
const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

//==============================================================================
namespace
{
    std::unique_ptr<HostEnvironment>& environmentHolder()
    {
        static std::unique_ptr<HostEnvironment> holder;
        return holder;
    }
} // namespace

// Built on the first call and reused after that. Once shutdown() has run, earlier references are
// dead, and the next call builds a new environment with a new home folder.
HostEnvironment& HostEnvironment::get()
{
    auto& holder = environmentHolder();
    if (holder == nullptr)
        holder.reset (new HostEnvironment());
    return *holder;
}

void HostEnvironment::shutdown() { environmentHolder().reset(); }

HostEnvironment::HostEnvironment()
{
    // One home per test process: CTest runs several at once, and a name merely
    // free at the time of asking could be taken by two of them.
    fakeHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-host-home-" + juce::Uuid().toString());
    const auto lv2Folder = fakeHome.getChildFile (".lv2");
    lv2Folder.createDirectory();
    // The file the call is made on is the link's target, so the temporary home holds only a link
    // to the built bundle, not a copy.
    juce::File (CORVANE_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Corvane.lv2"), true);

    // Before the LV2 format exists: it scans ~/.lv2 when it is created.
    setenv ("HOME", fakeHome.getFullPathName().toRawUTF8(), 1);

    vst3 = std::make_unique<juce::VST3PluginFormat>();
    lv2 = std::make_unique<juce::LV2PluginFormat>();
}

// The formats go first, while the folder that the LV2 one scanned still exists.
HostEnvironment::~HostEnvironment()
{
    vst3.reset();
    lv2.reset();
    // The false means symbolic links are not followed: the link to the bundle is removed, but the
    // bundle itself stays.
    fakeHome.deleteRecursively (false);
}

juce::File HostEnvironment::presetFolder() const { return fakeHome.getChildFile (".config/BRENMOOR/Corvane/Presets"); }

// VST3 is looked up by bundle path, LV2 by plug-in URI. Exactly one match is required; with none
// or several, it returns null and puts the count in error.
std::unique_ptr<juce::AudioPluginInstance> HostEnvironment::load (Format format, double rate, int blockSize, juce::String& error)
{
    auto& pluginFormat = format == Format::vst3 ? *vst3 : *lv2;
    const juce::String identifier = format == Format::vst3 ? juce::String (CORVANE_VST3_BUNDLE) : juce::String (CORVANE_LV2_URI);

    juce::OwnedArray<juce::PluginDescription> types;
    pluginFormat.findAllTypesForFile (types, identifier);

    if (types.size() != 1)
    {
        error = "expected one plug-in in " + identifier + ", found " + juce::String (types.size());
        return nullptr;
    }

    return pluginFormat.createInstanceFromDescription (*types[0], rate, blockSize, error);
}

// Prints the reason to stderr on failure and still returns null, so callers must check the result.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double rate, int blockSize)
{
    juce::String error;
    auto instance = HostEnvironment::get().load (format, rate, blockSize, error);
    if (instance == nullptr)
        std::fprintf (stderr, "could not load the %s plug-in: %s\n", formatName (format), error.toRawUTF8());
    return instance;
}

// Works on a copy of the parameter list, so the instance keeps its bypass parameter. If there is
// no bypass, nothing is removed.
juce::Array<juce::AudioProcessorParameter*> hostParameters (juce::AudioPluginInstance& instance)
{
    auto parameters = instance.getParameters();
    parameters.removeFirstMatchingValue (instance.getBypassParameter());
    return parameters;
}

// VST3 keeps the host's order. LV2 parameters are rearranged into the order of
// expectedParameters(), and those with no matching ID are left out, so the result can be shorter
// than the host's list.
juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance, Format format)
{
    const auto listed = hostParameters (instance);
    if (format == Format::vst3)
        return listed;

    juce::Array<juce::AudioProcessorParameter*> ordered;
    for (const auto& e : expectedParameters())
    {
        // The colon makes the whole ID match: ":mix" fits an ID ending in ":mix" but not one
        // ending in ":premix".
        const auto suffix = juce::String (":") + e.id;
        for (auto* p : listed)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID().endsWith (suffix))
                    ordered.add (p);
    }
    return ordered;
}

void processSilence (juce::AudioPluginInstance& instance, int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), (int) state.getSize());
}

std::vector<float> parameterValues (juce::AudioPluginInstance& instance, Format format)
{
    std::vector<float> values;
    for (auto* p : pluginParameters (instance, format))
        values.push_back (p->getValue());
    return values;
}

//==============================================================================
namespace
{
    // JUCE's LV2 client saves its block as <plugin-uri:StateString> "size.base64".
    const juce::String lv2StateKey = CORVANE_LV2_URI ":StateString> \"";

    // Returns the character range between the quotes, without the quotes themselves. It is empty
    // if the key is missing, and also if the closing quote is: the end is then -1, which
    // juce::Range raises to the start.
    juce::Range<int> lv2StateLiteral (const juce::String& text)
    {
        const int start = text.indexOf (lv2StateKey);
        if (start < 0)
            return {};
        const int from = start + lv2StateKey.length();
        return { from, text.indexOfChar (from, '"') };
    }
} // namespace

// Gives an empty block when the wrapper does not hold the plug-in's state where expected.
juce::MemoryBlock pluginStateInside (Format format, const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock block;

    if (format == Format::vst3)
    {
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* element = xml->getChildByName ("IComponent"))
                block.fromBase64Encoding (element->getAllSubText());
    }
    else
    {
        const auto text = hostState.toString();
        const auto literal = lv2StateLiteral (text);
        if (! literal.isEmpty())
            block.fromBase64Encoding (text.substring (literal.getStart(), literal.getEnd()));
    }
    return block;
}

// The reverse of pluginStateInside(): the rest of the host's wrapper is kept and only the
// plug-in's block is swapped. hostState must be a state saved in the same format.
juce::MemoryBlock hostStateCarrying (Format format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock result;

    if (format == Format::vst3)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        jassert (xml != nullptr);
        if (auto* element = xml->getChildByName ("IComponent"))
        {
            // addTextElement() appends, so without this the old and new base64 would run together.
            element->deleteAllTextElements();
            element->addTextElement (pluginState.toBase64Encoding());
        }
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
    }
    else
    {
        result = lv2HostStateWithText (hostState, pluginState.toBase64Encoding());
    }
    return result;
}

juce::MemoryBlock lv2HostStateWithText (const juce::MemoryBlock& hostState, const juce::String& text)
{
    const auto hostText = hostState.toString();
    const auto literal = lv2StateLiteral (hostText);
    jassert (! literal.isEmpty());
    const auto replaced = hostText.replaceSection (literal.getStart(), literal.getLength(), text);
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() };
}

// Damages the very start of the plug-in's block and leaves the wrapper intact. VST3 gets its first
// byte inverted; LV2 gets the first character of its text replaced, so "120.AbC" becomes
// "x20.AbC".
juce::MemoryBlock refusedAtOnce (Format format, const juce::MemoryBlock& hostState)
{
    if (format == Format::vst3)
    {
        auto own = pluginStateInside (format, hostState);
        if (own.getSize() > 0)
            own[0] = (char) ~own[0];
        return hostStateCarrying (format, hostState, own);
    }

    const auto text = hostState.toString();
    const auto literal = lv2StateLiteral (text);
    return lv2HostStateWithText (hostState, "x" + text.substring (literal.getStart() + 1, literal.getEnd()));
}

// Layout: four bytes that are skipped, a little-endian text length, the text, one zero byte, then
// the trailer. Fewer than 9 bytes cannot hold this and give an empty result.
StateBlock StateBlock::from (const juce::MemoryBlock& own)
{
    StateBlock block;
    if (own.getSize() < 9)
        return block;
    const auto* bytes = static_cast<const char*> (own.getData());
    // The stored length is capped so that the reads stay inside the block. With 20 bytes, a length
    // of 5 leaves a 6-byte trailer from offset 14; a length of 100 is cut to 11 and leaves no
    // trailer.
    const auto length = std::min ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), own.getSize() - 9);
    block.xml = juce::String::fromUTF8 (bytes + 8, (int) length);
    block.trailer.append (bytes + 8 + length + 1, own.getSize() - 8 - length - 1);
    return block;
}

// Writes the layout that from() reads, with the length recomputed, so xml can be edited freely.
// The first four bytes are fixed, not carried over from the block that was read.
juce::MemoryBlock StateBlock::bytes() const
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out << xml;
    out.writeByte (0);
    out << trailer;
    return out.getMemoryBlock();
}

//==============================================================================
RenderStats measure (const juce::AudioBuffer<float>& audio, int tailStart)
{
    RenderStats stats;
    double sumSquares = 0.0;
    const int tailLength = audio.getNumSamples() - tailStart;

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const float* data = audio.getReadPointer (c);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float x = data[i];
            if (! std::isfinite (x))
            {
                ++stats.nonFinite;
                // One NaN added to the sum would make the RMS NaN too, so such samples are only
                // counted.
                continue;
            }
            stats.peak = std::max (stats.peak, std::abs (x));
            if (i >= tailStart)
                sumSquares += (double) x * x;
        }
    }

    if (tailLength > 0 && audio.getNumChannels() > 0)
        stats.tailRms = std::sqrt (sumSquares / ((double) tailLength * audio.getNumChannels()));
    return stats;
}

// Cycles through blockSizes until the audio is used up, cutting the last block to fit: 600 samples
// with sizes 64, 1, 512 run as 64, 1, 512, 23. The list must not be empty and its sizes must be
// positive, or the loop cannot advance.
RenderStats render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, const std::vector<int>& blockSizes, int tailStart)
{
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int start = 0; start < audio.getNumSamples();)
    {
        const int n = std::min (blockSizes[next], audio.getNumSamples() - start);
        next = (next + 1) % blockSizes.size();

        // Refers to the caller's samples without copying, so the plug-in's output replaces the
        // input in audio.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        instance.processBlock (block, midi);
        start += n;
    }

    return measure (audio, tailStart);
}

juce::AudioBuffer<float> burstThenSilence (int channels, double rate, double burstSeconds, double seconds, float amplitude, int seed)
{
    juce::AudioBuffer<float> audio (channels, (int) std::lround (seconds * rate));
    // A new AudioBuffer is not zeroed, and the part after the burst has to be silent.
    audio.clear();
    // Capped so a burst longer than the buffer cannot be copied past its end. At 48000 Hz, 0.5 s
    // of burst in 2 s gives 24000 noise samples out of 96000.
    const int burst = std::min (audio.getNumSamples(), (int) std::lround (burstSeconds * rate));
    const auto noise = corvane::test::noiseBuffer (channels, burst, (unsigned) seed, amplitude);
    for (int c = 0; c < channels; ++c)
        audio.copyFrom (c, 0, noise, c, 0, burst);
    return audio;
}
} // namespace corvane::host
