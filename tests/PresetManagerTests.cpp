/*
 * Checks how the preset manager lists, loads, saves, steps through, filters and deletes presets,
 * and when it tells its listeners. The fixture gives each test a processor, a scratch folder and a
 * manager joined to both, so saved files stay out of the user's own preset folder. The list holds
 * the factory presets first and the user's files after them, and the current preset is an index
 * into it, with -1 shown as "Init". Files written by a test or by a second manager appear only
 * after a rescan, while saving and deleting bring the manager's own list up to date. The refused
 * or failed calls tested here must leave the current preset alone.
 */
#include "DamagedXml.h"
#include "FactoryPresets.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

using corvane::Param;

using namespace corvane;
using namespace corvane::test;

namespace
{
// Sets the parameters directly and not through a preset, so the manager's current preset stays as
// it was.
void resetToDefaults (CorvaneReverbAudioProcessor& processor)
{
    for (const auto& spec : kParameters)
        setValue (processor, spec.param, spec.defaultValue);
}

// A processor with only two of the parameters, for presets that name more than it has.
class TwoParameterProcessor : public juce::AudioProcessor
{
public:
    // The ids come from the same paramId table as the full processor's, which is what lets a
    // preset file written for one apply to the other.
    TwoParameterProcessor()
        : state (*this, nullptr, "PARAMETERS",
                 { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { corvane::paramId (Param::decay) }, "Decay",
                                                                juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), 58.0f),
                   std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { corvane::paramId (Param::size) }, "Size",
                                                                juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), 68.0f) })
    {}

    juce::AudioProcessorValueTreeState state;

    // What follows answers the functions the base class requires with the least that will do; the
    // tests use only the parameter state.
    const juce::String getName() const override { return "Two"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

// Members are built in the order written, and that order matters: userFolder needs scratch, and
// manager needs both the processor's state and userFolder. They are destroyed in reverse, so the
// manager goes before the parameters it refers to.
class PresetManagerTest : public ::testing::Test
{
protected:
    CorvaneReverbAudioProcessor processor;
    ScratchFolder scratch;
    // Only the path is made here. The folder itself does not exist until something is saved or
    // written, and several tests check that.
    const juce::File userFolder = scratch.get().getChildFile ("BRENMOOR").getChildFile ("Corvane").getChildFile ("Presets");
    PresetManager manager { processor.getValueTreeState(), userFolder };

    // Puts a file in the folder behind the manager's back, so a test must call rescan before the
    // manager lists it.
    juce::File writeUserFile (const juce::String& fileName, const juce::String& text)
    {
        userFolder.createDirectory();
        const auto file = userFolder.getChildFile (fileName);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Gives the first match, so a factory preset hides a user preset of the same name; -1 means no
    // entry has it.
    int indexOf (const juce::String& name) const
    {
        const auto& presets = manager.getPresets();
        for (int i = 0; i < presets.size(); ++i)
            if (presets[i].name == name)
                return i;
        return -1;
    }

    int countOf (const juce::String& name) const
    {
        int count = 0;
        for (const auto& entry : manager.getPresets())
            count += entry.name == name ? 1 : 0;
        return count;
    }
};

TEST_F (PresetManagerTest, FreshManagerListsTheFactoryPresetsAndShowsInit)
{
    const auto& presets = manager.getPresets();
    // Fatal, since the loop below uses the same index for both lists.
    ASSERT_EQ (presets.size(), (int) factoryPresets.size());
    for (int i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ (presets[i].name, juce::String (factoryPresets[(size_t) i].name));
        EXPECT_EQ (presets[i].category, juce::String (factoryPresets[(size_t) i].category));
        EXPECT_EQ (presets[i].factoryIndex, i);
        EXPECT_EQ (presets[i].file, juce::File());
    }
    EXPECT_EQ (manager.getCurrentIndex(), -1);
    EXPECT_EQ (manager.getCurrentPresetName(), "Init");

    // Only saving creates the folder.
    manager.rescan();
    // Loading, stepping and rescanning all work without the folder, and none of them may create
    // it.
    EXPECT_TRUE (manager.loadPreset (0));
    EXPECT_TRUE (manager.step (1, "All"));
    EXPECT_FALSE (manager.getUserFolder().exists());
}

TEST_F (PresetManagerTest, UserFolderIsTheInjectedOneOrTheApplicationDataFolder)
{
    EXPECT_EQ (manager.getUserFolder(), userFolder);
    EXPECT_EQ (PresetManager::getDefaultUserFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("BRENMOOR/Corvane/Presets"));

    // The processor's own manager uses the application data folder.
    EXPECT_EQ (processor.getPresetManager().getUserFolder(), PresetManager::getDefaultUserFolder());
    // A factory preset is loaded here, so the result does not depend on what the real folder
    // holds. The values are read from the processor to show that its manager is joined to its own
    // parameters.
    ASSERT_TRUE (processor.getPresetManager().loadPreset (43));
    EXPECT_EQ (rawValue (processor, Param::decay), 50.0f);
    EXPECT_EQ (rawValue (processor, Param::dryWet), 31.0f);
}

TEST_F (PresetManagerTest, UserFilesFollowTheFactoryPresets)
{
    writeUserFile ("Alpha.corvanepreset", R"(<CorvanePreset category="Mine"/>)");
    writeUserFile ("notes.txt", "not a preset");
    userFolder.getChildFile ("Sub").createDirectory();
    userFolder.getChildFile ("Sub/Deep.corvanepreset").replaceWithText (R"(<CorvanePreset/>)");
    manager.rescan();

    const auto& presets = manager.getPresets();
    // Exactly one entry more than the factory list: the text file is passed over for its
    // extension, and the preset in "Sub" because subfolders are not searched.
    ASSERT_EQ (presets.size(), (int) factoryPresets.size() + 1);
    const auto& entry = presets.getReference (presets.size() - 1);
    EXPECT_EQ (entry.name, "Alpha");
    EXPECT_EQ (entry.category, "Mine");
    EXPECT_EQ (entry.file, userFolder.getChildFile ("Alpha.corvanepreset"));
    EXPECT_EQ (entry.factoryIndex, -1);
}

//==============================================================================
TEST_F (PresetManagerTest, StepWalksACategoryAndWrapsRound)
{
    struct Case
    {
        int start; // -1: no current preset
        int delta;
        const char* category;
        bool applies;
        int expected;
    };
    // The expected numbers rest on 46 factory presets, 0 to 45, with "Vocals" at 24 to 30 and no
    // user files. From outside the category, forwards goes to its first entry and backwards to its
    // last, so 0 leads to 24 or 30. A category without entries applies nothing and keeps the
    // current preset.
    const Case cases[] {
        { -1, 1, "All", true, 0 }, // NEXT from Init: "Kit Room"
        { -1, -1, "All", true, 45 }, // PREV from Init: the last entry
        { 45, 1, "All", true, 0 }, // wraps at the end
        { 0, -1, "All", true, 45 }, // and at the start
        { 5, 1, "All", true, 6 },      { -1, 1, "Vocals", true, 24 }, { -1, -1, "Vocals", true, 30 },
        { 30, 1, "Vocals", true, 24 }, { 0, 1, "Vocals", true, 24 }, // current preset outside the category
        { 0, -1, "Vocals", true, 30 }, { 3, 1, "Nothing", false, 3 }, { -1, 1, "vocals", false, -1 }, // categories compare exactly
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " " + juce::String (c.delta) + " " + c.category);
        // A new manager for each case starts with no current preset, which the -1 rows need.
        PresetManager fresh (processor.getValueTreeState(), userFolder);
        if (c.start >= 0)
        {
            ASSERT_TRUE (fresh.loadPreset (c.start));
        }

        // Created after the starting preset is loaded, so that only what the step itself changes
        // is recorded.
        HostEventRecorder host (processor);
        EXPECT_EQ (fresh.step (c.delta, c.category), c.applies);
        EXPECT_EQ (fresh.getCurrentIndex(), c.expected);
        EXPECT_EQ (host.events.empty(), ! c.applies);
    }
}

TEST_F (PresetManagerTest, PrevFromInitGoesToTheLastUserPreset)
{
    ASSERT_TRUE (manager.savePreset ("First", "User"));
    ASSERT_TRUE (manager.savePreset ("Second", "User"));

    // A second manager finds the two files by scanning the folder and, unlike the one that saved
    // them, has no current preset.
    PresetManager fresh (processor.getValueTreeState(), userFolder);
    const int last = fresh.getPresets().size() - 1;
    // With 46 factory presets and two files the last index is 47, one more than the factory count.
    ASSERT_EQ (last, (int) factoryPresets.size() + 1);

    ASSERT_TRUE (fresh.step (-1, "All"));
    EXPECT_EQ (fresh.getCurrentIndex(), last);
    // Compared with whichever entry is last, so the test does not fix the order of the two files.
    EXPECT_EQ (fresh.getCurrentPresetName(), fresh.getPresets()[last].name);
    ASSERT_TRUE (fresh.step (1, "All"));
    EXPECT_EQ (fresh.getCurrentPresetName(), "Kit Room");
}

//==============================================================================
TEST_F (PresetManagerTest, SavedPresetRestoresEveryParameter)
{
    std::map<Param, float> saved;
    for (const auto& spec : kParameters)
    {
        // A point 37 percent into each range gives every parameter a value of its own kind. It is
        // read back before being kept, because the parameter may move it to its step grid.
        setValue (processor, spec.param, spec.minimum + 0.37f * (spec.maximum - spec.minimum));
        saved[spec.param] = rawValue (processor, spec.param);
    }

    const auto result = manager.savePreset ("Round Trip", "Mine");
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const int index = indexOf ("Round Trip");
    EXPECT_EQ (index, (int) factoryPresets.size());
    EXPECT_EQ (manager.getCurrentIndex(), index);
    EXPECT_EQ (manager.getCurrentPresetName(), "Round Trip");
    EXPECT_EQ (manager.getPresets()[index].category, "Mine");

    // One "P" per parameter, in the processor's order.
    const auto xml = juce::parseXML (userFolder.getChildFile ("Round Trip.corvanepreset"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("category"), "Mine");
    ASSERT_EQ (xml->getNumChildElements(), (int) kParameters.size());
    for (int i = 0; i < xml->getNumChildElements(); ++i)
        EXPECT_EQ (xml->getChildElement (i)->getStringAttribute ("id"),
                   juce::String (kParameters[(size_t) i].id.data(), kParameters[(size_t) i].id.size()));

    // Another preset is loaded first, so the saved values can come back only from the file.
    ASSERT_TRUE (manager.loadPreset (0));
    HostEventRecorder host (processor);
    ASSERT_TRUE (manager.loadPreset (index));
    // The total is three recorded events for each parameter, so a full load reports every one of
    // them to the host.
    EXPECT_EQ (host.events.size(), 3 * kParameters.size());
    for (const auto& [id, value] : saved)
        EXPECT_PRED2 (sameValue, rawValue (processor, id), value) << id;
}

// The exact bytes of a preset file as JUCE's XML writer lays it out by default:
// declaration, empty line, two-space indent, CR LF, doubles widened from the raw floats.
TEST_F (PresetManagerTest, SaveWritesTheExpectedBytes)
{
    // Three settings away from their defaults put a mode, a switch and a negative fraction into
    // the file.
    setValue (processor, Param::effectMode, 4.0f);
    setValue (processor, Param::pingPong, 1.0f);
    setValue (processor, Param::detune, -1.5f);
    // An empty category is written as "User", as the expected root element shows.
    ASSERT_TRUE (manager.savePreset ("Golden", ""));

    // This list fixes the order, ids and defaults of the parameters, so adding, moving or changing
    // one means changing it here as well.
    const char* lines[] {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        "",
        R"(<CorvanePreset category="User">)",
        R"(  <P id="decay" v="58.0"/>)",
        R"(  <P id="predelay" v="18.0"/>)",
        R"(  <P id="size" v="68.0"/>)",
        R"(  <P id="character" v="66.0"/>)",
        R"(  <P id="mix" v="34.0"/>)",
        R"(  <P id="dryWet" v="50.0"/>)",
        R"(  <P id="vintageConv" v="0.0"/>)",
        R"(  <P id="delaySync" v="0.0"/>)",
        R"(  <P id="preset" v="3.0"/>)",
        R"(  <P id="reverbTail" v="1.0"/>)",
        R"(  <P id="modDepth" v="42.0"/>)",
        R"(  <P id="earlyLevel" v="0.6499999761581421"/>)",
        R"(  <P id="subLevel" v="0.0"/>)",
        R"(  <P id="earlyDelay" v="28.0"/>)",
        R"(  <P id="subDelay" v="0.0"/>)",
        R"(  <P id="k1" v="0.0"/>)",
        R"(  <P id="k2" v="0.0"/>)",
        R"(  <P id="t1" v="180.0"/>)",
        R"(  <P id="t2" v="240.0"/>)",
        R"(  <P id="effectMode" v="4.0"/>)",
        R"(  <P id="lowCut" v="100.0"/>)",
        R"(  <P id="rtLow" v="1.0"/>)",
        R"(  <P id="rtHigh" v="1.0"/>)",
        R"(  <P id="outputGain" v="1.200000047683716"/>)",
        R"(  <P id="width" v="42.0"/>)",
        R"(  <P id="lfoRate" v="0.09999999403953552"/>)", // the step grid's float, not 0.1f
        R"(  <P id="detune" v="-1.5"/>)",
        R"(  <P id="inputLink" v="0.5999999642372131"/>)",
        R"(  <P id="lowTilt" v="-1.0"/>)",
        R"(  <P id="highCut" v="-1.0"/>)",
        R"(  <P id="delayMix" v="1.0"/>)",
        R"(  <P id="pingPong" v="1.0"/>)",
        R"(  <P id="routing" v="0.0"/>)",
        R"(</CorvanePreset>)",
    };
    juce::String expected;
    for (const auto* line : lines)
        expected << line << "\r\n";

    juce::MemoryBlock bytes;
    // Read as raw bytes, so that line endings are compared as they stand in the file.
    ASSERT_TRUE (userFolder.getChildFile ("Golden.corvanepreset").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
    // The length is checked as well, in case the conversion to text dropped something.
    EXPECT_EQ (bytes.getSize(), expected.getNumBytesAsUTF8());
}

TEST_F (PresetManagerTest, BlankNamesAreRefused)
{
    // Gives the manager a current preset, so a refused save that cleared it would be noticed.
    ASSERT_TRUE (manager.loadPreset (3));
    for (const char* name : { "", " ", "\t \n" })
    {
        const auto result = manager.savePreset (name, "User");
        EXPECT_EQ (result.getErrorMessage(), "A preset needs a name.");
        EXPECT_TRUE (result.failed());
    }
    // The name is refused before the folder is made, so nothing is left on disk.
    EXPECT_FALSE (userFolder.exists());
    EXPECT_EQ (manager.getCurrentIndex(), 3);
}

TEST_F (PresetManagerTest, NamesLoseWhatAFileNameCannotHold)
{
    struct Case
    {
        const char* name;
        const char* listedAs;
    };
    // Forbidden characters are removed, not replaced: "Live: Room" keeps its single space, and the
    // third name, which reads a/b\c* once the escape is resolved, becomes "abc".
    const Case cases[] { { "Live: Room", "Live Room" }, { "What?", "What" }, { "a/b\\c*", "abc" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (manager.savePreset (c.name, "User"));
        EXPECT_TRUE (userFolder.getChildFile (juce::String (c.listedAs) + ".corvanepreset").existsAsFile());
        EXPECT_EQ (countOf (c.listedAs), 1);
        EXPECT_EQ (indexOf (c.name), -1);
        // The list holds the shortened name and no entry has the one that was typed, so after such
        // a save there is no current preset and the name shown is "Init".
        EXPECT_EQ (manager.getCurrentIndex(), -1);
        EXPECT_EQ (manager.getCurrentPresetName(), "Init");
    }
}

TEST_F (PresetManagerTest, SavingAnExistingNameReplacesTheFile)
{
    setValue (processor, Param::decay, 10.0f);
    ASSERT_TRUE (manager.savePreset ("Mine", "User"));
    setValue (processor, Param::decay, 20.0f);
    // The second save differs in both value and category, so both must be taken from the newer
    // file.
    ASSERT_TRUE (manager.savePreset ("Mine", "Other"));

    EXPECT_EQ (manager.getPresets().size(), (int) factoryPresets.size() + 1);
    EXPECT_EQ (countOf ("Mine"), 1);
    EXPECT_EQ (manager.getPresets()[indexOf ("Mine")].category, "Other");

    // Moves decay off 20 first; otherwise the check after loading would pass even if the load did
    // nothing.
    setValue (processor, Param::decay, 0.0f);
    ASSERT_TRUE (manager.loadPreset (indexOf ("Mine")));
    EXPECT_EQ (rawValue (processor, Param::decay), 20.0f);
}

TEST_F (PresetManagerTest, SavingUnderAFactoryNameMakesTheFactoryPresetCurrent)
{
    // The file is written and listed at the end, but the current preset becomes the first entry of
    // that name, which is the factory one at 0.
    ASSERT_TRUE (manager.savePreset ("Kit Room", "User"));
    EXPECT_EQ (manager.getCurrentIndex(), 0);
    EXPECT_EQ (countOf ("Kit Room"), 2);
    EXPECT_EQ (manager.getPresets().getLast().factoryIndex, -1);
}

TEST_F (PresetManagerTest, SaveReportsFoldersAndFilesItCannotMake)
{
    ASSERT_TRUE (manager.loadPreset (7));

    // Something in the way of the file: a folder of the same name that is not empty.
    userFolder.getChildFile ("Blocked.corvanepreset/keep").create();
    EXPECT_EQ (manager.savePreset ("Blocked", "User").getErrorMessage(), "Cannot write Blocked.corvanepreset");

    // Something in the way of the folder: a plain file.
    userFolder.deleteRecursively();
    // create makes an ordinary file at the folder's path, so the folder can no longer be made
    // there.
    userFolder.create();
    EXPECT_EQ (manager.savePreset ("Anything", "User").getErrorMessage(), "Cannot create " + userFolder.getFullPathName());

    // Neither failure may disturb the preset loaded at the start.
    EXPECT_EQ (manager.getCurrentIndex(), 7);
}

//==============================================================================
TEST_F (PresetManagerTest, HandMadeFilesLoadWhatTheyCanAndSkipTheRest)
{
    struct Case
    {
        const char* name;
        const char* text;
        // The category the list must show. A missing attribute gives "User", but an empty one
        // stays empty, unlike an empty category passed to savePreset.
        const char* category;
        bool loads;
        // The parameters expected to differ from their defaults after the load; all others must
        // still be at them.
        std::map<Param, float> changes;
    };
    // A missing v counts as 0 and is then brought into range, so lowCut becomes 30. Values that
    // are not finite are skipped and leave the parameter alone, while finite ones are limited and
    // put on the step grid: 500 becomes 100 and 0.056 becomes 0.06. The root's name does not
    // matter, but only P elements directly below it count, so the decay inside Group is ignored.
    const Case cases[] {
        { "One", R"(<CorvanePreset category="Mine"><P id="decay" v="12"/></CorvanePreset>)", "Mine", true, { { Param::decay, 12.0f } } },
        { "Unknown Id",
          R"(<CorvanePreset><P id="nope" v="3"/><P id="size" v="90"/><P id="effectMode" v="2"/></CorvanePreset>)",
          "User",
          true,
          { { Param::size, 90.0f }, { Param::effectMode, 2.0f } } },
        { "No Value",
          R"(<CorvanePreset category=""><P id="predelay"/><P id="lowCut"/></CorvanePreset>)",
          "",
          true,
          { { Param::predelay, 0.0f }, { Param::lowCut, 30.0f } } },
        { "Not Finite",
          R"(<CorvanePreset><P id="decay" v="nan"/><P id="size" v="inf"/><P id="mix" v="-inf"/><P id="width" v="7"/></CorvanePreset>)",
          "User",
          true,
          { { Param::width, 7.0f } } },
        { "Out Of Range",
          R"(<CorvanePreset><P id="decay" v="500"/><P id="detune" v="0.04"/><P id="lfoRate" v="0.056"/><P id="t1" v="-3"/><P id="highCut" v="1e300"/></CorvanePreset>)",
          "User",
          true,
          { { Param::decay, 100.0f },
            { Param::detune, 0.0f },
            { Param::lfoRate, 0.06f },
            { Param::t1, 0.0f },
            { Param::highCut, 13000.0f } } },
        { "Nothing", R"(<CorvanePreset category="Empty"><Other id="decay" v="3"/></CorvanePreset>)", "Empty", true, {} },
        { "Nested", R"(<Other><Group><P id="decay" v="3"/></Group><P id="t2" v="99"/></Other>)", "User", true, { { Param::t2, 99.0f } } },
        { "Broken", "this is not < xml", "User", false, {} },
    };

    for (const auto& c : cases)
        writeUserFile (juce::String (c.name) + ".corvanepreset", c.text);
    manager.rescan();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int index = indexOf (c.name);
        // A file that cannot be parsed is listed all the same, so even "Broken" must have an index
        // here.
        ASSERT_GE (index, (int) factoryPresets.size());
        EXPECT_EQ (manager.getPresets()[index].category, c.category);

        // Makes 2 the current preset, the index a failed load must leave in place. The reset has
        // to come after it, because loading preset 2 changes parameters.
        ASSERT_TRUE (manager.loadPreset (2));
        resetToDefaults (processor);
        EXPECT_EQ (manager.loadPreset (index), c.loads);
        EXPECT_EQ (manager.getCurrentIndex(), c.loads ? index : 2);

        for (const auto& spec : kParameters)
        {
            const auto change = c.changes.find (spec.param);
            EXPECT_PRED2 (sameValue, rawValue (processor, spec.param), change != c.changes.end() ? change->second : spec.defaultValue)
                << spec.param;
        }
    }
}

// Files in the preset folder are outside input: none of these may crash,
// block or exhaust memory on the scan that every plug-in load runs, and each
// is listed like an unreadable file while the other presets still load.
TEST_F (PresetManagerTest, FilesThatCannotBeReadSafelyAreListedButNeverLoaded)
{
    auto repeat = [] (const char* text, int times)
    {
        juce::String result;
        // Reserves the full size up front, so that tens of thousands of appends need not keep
        // growing the string.
        result.preallocateBytes ((size_t) times * std::strlen (text));
        for (int i = 0; i < times; ++i)
            result << text;
        return result;
    };
    const juce::String good = R"(<CorvanePreset category="Mine"><P id="decay" v="12"/></CorvanePreset>)";

    writeUserFile ("Good.corvanepreset", good);
    // 30000 nested elements would take a recursive parser as many calls deep and could exhaust the
    // stack.
    writeUserFile ("Deep.corvanepreset", "<CorvanePreset>" + repeat ("<a>", 30000) + repeat ("</a>", 30000) + "</CorvanePreset>");
    // Markup the parser would take as elements, hidden from a naive scan inside a malformed tag.
    writeUserFile ("Hidden.corvanepreset", "<CorvanePreset><a \"x>" + repeat ("<a>", 30000) + "\"/></CorvanePreset>");
    // Here the run of tags stands where the name of an entity is expected.
    writeUserFile ("Entity.corvanepreset", "<CorvanePreset>&" + repeat ("<a>", 30000) + ";</CorvanePreset>");
    // The nested elements are in the entity's definition and enter the document only if the parser
    // expands &e;.
    writeUserFile ("Doctype.corvanepreset", "<!DOCTYPE x [<!ENTITY e \"<a><a></a></a>\">]><CorvanePreset>&e;</CorvanePreset>");
    // Valid, but far larger than any preset.
    writeUserFile ("Huge.corvanepreset", good.replace ("<P", "<!--" + repeat ("0123456789", 30000) + "--><P"));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ (mkfifo (userFolder.getChildFile ("Pipe.corvanepreset").getFullPathName().toRawUTF8(), 0600), 0);
    // The link leads to a device that never reaches an end, so reading until the end of the file
    // would not finish.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (userFolder.getChildFile ("Zero.corvanepreset"), true));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    manager.rescan();
    // Only the scan is timed; the loads below are outside the limit.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);

    for (const auto* name : { "Deep", "Hidden", "Entity", "Doctype", "Huge", "Pipe", "Zero" })
    {
        SCOPED_TRACE (name);
        const int index = indexOf (name);
        // Fatal, so that loadPreset below is refused for what the file holds and not for a missing
        // entry.
        ASSERT_GE (index, (int) factoryPresets.size());
        EXPECT_EQ (manager.getPresets()[index].category, "User");
        EXPECT_FALSE (manager.loadPreset (index));
    }

    // The readable preset among them must keep its category and its values, so one bad file may
    // not stop the scan.
    const int goodIndex = indexOf ("Good");
    ASSERT_GE (goodIndex, 0);
    EXPECT_EQ (manager.getPresets()[goodIndex].category, "Mine");
    EXPECT_TRUE (manager.loadPreset (goodIndex));
    EXPECT_EQ (rawValue (processor, Param::decay), 12.0f);
}

// Seeded damage to a saved preset file: each damaged file loads or fails to
// load, and never leaves a parameter non-finite or out of range.
TEST_F (PresetManagerTest, FuzzedFilesLeaveEveryParameterFiniteAndInRange)
{
    // A fixed seed makes every run damage the files in the same way, so a failure can be repeated.
    constexpr unsigned seed = 20261216;
    constexpr int numFiles = 600;
    Damage damage (seed, idsOf (kParameters));

    ASSERT_TRUE (manager.savePreset ("Base", "User").wasOk());
    const auto base = userFolder.getChildFile ("Base.corvanepreset").loadFileAsString();
    ASSERT_TRUE (writeDamagedPresetFiles (damage, userFolder, base, numFiles));
    manager.rescan();

    for (int i = 0; i < numFiles; ++i)
    {
        // The result is ignored on purpose, as a damaged file may load or not. Parameters are not
        // reset between files, so each check sees whatever all the loads so far have left.
        manager.loadPreset (indexOf ("Fuzz " + juce::String (i)));
        for (const auto& spec : kParameters)
        {
            const float value = rawValue (processor, spec.param);
            // Stops at the first bad value, and the message names the file and the seed needed to
            // find it again.
            ASSERT_TRUE (std::isfinite (value) && value >= spec.minimum && value <= spec.maximum)
                << spec.param << " is " << value << " after file " << i << " of seed " << seed;
        }
    }
}

TEST_F (PresetManagerTest, PresetsApplyToWhateverParametersTheProcessorHas)
{
    TwoParameterProcessor two;
    PresetManager small (two.state, userFolder);

    // A factory preset names more parameters than this processor has; the two it knows are applied
    // and the load still succeeds.
    ASSERT_TRUE (small.loadPreset (0));
    EXPECT_EQ (small.getCurrentIndex(), 0);
    EXPECT_EQ (corvane::rawValueOf (two.state, Param::decay), 5.0f);
    EXPECT_EQ (corvane::rawValueOf (two.state, Param::size), 55.0f);

    ASSERT_TRUE (small.savePreset ("Small", "User"));
    const auto xml = juce::parseXML (userFolder.getChildFile ("Small.corvanepreset"));
    ASSERT_NE (xml, nullptr);
    // Saving writes only the parameters the processor has, so the file has two elements.
    EXPECT_EQ (xml->getNumChildElements(), 2);

    // The big processor takes the two values and keeps the rest.
    resetToDefaults (processor);
    // The other manager wrote the file, so this one has to scan again before it can find it.
    manager.rescan();
    ASSERT_TRUE (manager.loadPreset (indexOf ("Small")));
    EXPECT_EQ (rawValue (processor, Param::decay), 5.0f);
    EXPECT_EQ (rawValue (processor, Param::size), 55.0f);
    // 18 is the default set by the reset above, so a parameter the file does not name is left
    // alone.
    EXPECT_EQ (rawValue (processor, Param::predelay), 18.0f);
}

//==============================================================================
TEST_F (PresetManagerTest, DeletingAFactoryPresetIsRefused)
{
    ASSERT_TRUE (manager.savePreset ("Mine", "User"));
    ASSERT_TRUE (manager.loadPreset (4));
    const int size = manager.getPresets().size();

    // The first and last factory presets, then one index below the list and one past its end. With
    // one user preset the size is 47, so 46 is the only index that could be deleted.
    for (int index : { 0, 45, -1, size })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (manager.deletePreset (index).getErrorMessage(), "Factory presets cannot be deleted.");
        EXPECT_EQ (manager.getPresets().size(), size);
        EXPECT_EQ (manager.getCurrentIndex(), 4);
    }
}

TEST_F (PresetManagerTest, DeletingAUserPresetClearsTheCurrentPreset)
{
    ASSERT_TRUE (manager.savePreset ("Doomed", "User"));
    ASSERT_TRUE (manager.savePreset ("Gone Already", "User"));
    ASSERT_TRUE (manager.loadPreset (3));
    // Taken while both user presets are listed, so the first deletion must leave one fewer.
    const int size = manager.getPresets().size();

    EXPECT_TRUE (manager.deletePreset (indexOf ("Doomed")).wasOk());
    EXPECT_FALSE (userFolder.getChildFile ("Doomed.corvanepreset").exists());
    EXPECT_EQ (manager.getPresets().size(), size - 1);
    EXPECT_EQ (indexOf ("Doomed"), -1);
    // Preset 3 was current and is not the one deleted, yet a deletion still leaves no current
    // preset.
    EXPECT_EQ (manager.getCurrentIndex(), -1);

    // A file that someone else removed counts as deleted.
    ASSERT_TRUE (userFolder.getChildFile ("Gone Already.corvanepreset").deleteFile());
    // The list has not been scanned since the file went, so the entry can still be found by name.
    // Deleting it succeeds and removes it from the list.
    EXPECT_TRUE (manager.deletePreset (indexOf ("Gone Already")).wasOk());
    EXPECT_EQ (manager.getPresets().size(), (int) factoryPresets.size());
}

TEST_F (PresetManagerTest, FilterMatchesCategoryExactlyAndSearchesNamesAndCategories)
{
    // Both ends are included, so range (24, 30) has seven indices.
    const auto range = [] (int first, int last)
    {
        juce::Array<int> indices;
        for (int i = first; i <= last; ++i)
            indices.add (i);
        return indices;
    };
    // The search covers names and categories, so "vocal" finds the whole category at 24 to 30 and
    // also entry 39, which lies outside it. "drum" likewise adds 41 to 0 to 9.
    auto vocal = range (24, 30);
    vocal.add (39);
    auto drum = range (0, 9);
    drum.add (41);

    struct Case
    {
        const char* category;
        const char* search;
        juce::Array<int> expected;
    };
    // The category must match in case, so "drums" finds nothing, while the search ignores case and
    // the space around it. Both conditions must hold: "snare" has matches under "Drums" but none
    // under "Keys".
    const Case cases[] {
        { "All", "", range (0, 45) },      { "Drums", "", range (0, 9) },      { "drums", "", {} },
        { "All", "kit", { 0, 1, 2 } },     { "All", "  KIT \t", { 0, 1, 2 } }, { "All", "vocal", vocal },
        { "All", "drum", drum },           { "Drums", "snare", { 4, 5, 6 } },  { "Keys", "snare", {} },
        { "All", "rev+", range (39, 42) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (manager.filterPresets (c.category, c.search), c.expected) << c.category << " / " << c.search;
}

TEST_F (PresetManagerTest, ChangesAreAnnouncedLaterAndCoalesced)
{
    ChangeCounter listener;
    manager.addChangeListener (&listener);

    // Delivers at once whatever change message is waiting, so the test needs no running message
    // loop, and returns how many times the listener was called.
    const auto delivered = [&]
    {
        listener.count = 0;
        manager.dispatchPendingMessages();
        return listener.count;
    };

    struct Step
    {
        const char* what;
        std::function<void()> run;
        int messages;
    };
    // The steps share one manager, so "delete" depends on the preset that "save" made. Saving and
    // deleting change both the list and the current preset but must still give a single message,
    // and the failed calls must give none.
    const Step steps[] {
        { "load", [&] { manager.loadPreset (1); }, 1 },
        { "step", [&] { manager.step (1, "All"); }, 1 },
        { "save", [&] { manager.savePreset ("Mine", "User"); }, 1 },
        { "delete", [&] { manager.deletePreset (indexOf ("Mine")); }, 1 },
        { "rescan", [&] { manager.rescan(); }, 1 },
        { "failed load", [&] { manager.loadPreset (-1); }, 0 },
        { "failed step", [&] { manager.step (1, "Nothing"); }, 0 },
        { "failed save", [&] { manager.savePreset (" ", "User"); }, 0 },
        { "failed delete", [&] { manager.deletePreset (0); }, 0 },
    };

    for (const auto& step : steps)
    {
        listener.count = 0;
        step.run();
        // The call itself must not reach the listener; the message has to wait until it is
        // dispatched on the next line.
        EXPECT_EQ (listener.count, 0) << step.what << " called back at once";
        EXPECT_EQ (delivered(), step.messages) << step.what;
    }

    // The listener is a local and goes before the fixture's manager does, so it must be taken off
    // the list here.
    manager.removeChangeListener (&listener);
}
