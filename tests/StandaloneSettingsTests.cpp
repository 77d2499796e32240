/*
 * Checks how a standalone settings file is judged before use and how the state text inside it is
 * decoded. The helpers build a settings document around a real processor's saved state, then
 * falsify its size or replace the content altogether. The result goes into a temporary folder and
 * through standalone::checkSettingsFile, which returns no value when there is nothing to do and
 * otherwise tells where the old file went and whether part of it was restored. The tests compare
 * that answer with what is left on disk.
 */
#include "ProcessorTestSupport.h"

#include "SettingsFile.h"
#include "StateText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvane;

namespace
{
juce::String encodedState (CorvaneReverbAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block.toBase64Encoding();
}

// A settings file as the framework writes it: the audio device, the window's
// place and the plug-in's state.
juce::String settingsText (const juce::String& stateText)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<PROPERTIES>\n"
           "  <VALUE name=\"audioSetup\">\n"
           "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\" audioDeviceRate=\"48000.0\"/>\n"
           "  </VALUE>\n"
           "  <VALUE name=\"windowX\" val=\"120\"/>\n"
           "  <VALUE name=\"filterState\" val=\""
        + stateText + "\"/>\n</PROPERTIES>\n";
}

// Swaps the byte count before the first dot and keeps the dot and the data, so only the size is
// false: "13.abc" with "-1" becomes "-1.abc".
juce::String withStateSize (const juce::String& stateText, const juce::String& size)
{
    return size + stateText.fromFirstOccurrenceOf (".", true, false);
}

// Owns a folder for the length of one test or case: the constructor makes it and the destructor
// removes it with whatever the check left inside. The path of settings is derived from folder,
// which must therefore be declared first.
class SettingsFolder
{
public:
    SettingsFolder() { folder.createDirectory(); }
    ~SettingsFolder() { folder.deleteRecursively(); }

    // createTempFile only picks a free name, so nothing exists on disk until the constructor
    // creates the directory.
    const juce::File folder = juce::File::createTempFile ("corvane-settings");
    const juce::File settings = folder.getChildFile ("Corvane.settings");
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST (StateText, TheSizeInFrontIsCheckedBeforeAnythingIsDecoded)
{
    const juce::MemoryBlock original ("Corvane state", 13);
    const auto good = original.toBase64Encoding();
    ASSERT_TRUE (good.startsWith ("13."));

    struct Case
    {
        const char* what;
        juce::String text;
        bool decodes;
    };
    // The refused sizes catch different slips in reading a number: 4294967295 is -1 in a signed
    // 32-bit integer, 18446744073709551617 is 2^64 + 1 and wraps to 1 in 64 bits, and "+13" would
    // pass a lenient reader. For "14", the 13 bytes take 18 characters of 6 bits, 108 bits in all,
    // while 14 bytes need 112.
    const Case cases[] = {
        { "as written", good, true },
        { "with more text after it", good + "AAAA", true },
        { "nothing", "0.", true },
        { "negative", withStateSize (good, "-1"), false },
        { "past 2^32", withStateSize (good, "4294967295"), false },
        { "past 2^64", withStateSize (good, "18446744073709551617"), false },
        { "past the bound", withStateSize (good, juce::String (state_text::kMaxStateBytes + 1)), false },
        { "more than the text holds", withStateSize (good, "14"), false },
        { "no size", good.fromFirstOccurrenceOf (".", true, false), false },
        { "no dot", "13", false },
        { "a sign", withStateSize (good, "+13"), false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock block ("untouched", 9);
        const auto decoded = state_text::decode (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8(), block);
        EXPECT_EQ (decoded, c.decodes) << c.what;
        // Only the first case equals the good text; the other two accepted ones are checked for
        // the verdict alone.
        if (c.text == good)
        {
            EXPECT_EQ (block, original) << c.what;
        }
        else if (! decoded)
        {
            EXPECT_EQ (block, juce::MemoryBlock ("untouched", 9)) << c.what;
        }
    }
}

TEST (StandaloneSettings, ASoundFileOrNoneIsLeftAlone)
{
    CorvaneReverbAudioProcessor processor;
    SettingsFolder home;

    EXPECT_FALSE (standalone::checkSettingsFile (home.settings).has_value()) << "no file";

    home.settings.create();
    EXPECT_FALSE (standalone::checkSettingsFile (home.settings).has_value()) << "an empty file";

    const auto sound = settingsText (encodedState (processor));
    home.settings.replaceWithData (sound.toRawUTF8(), sound.getNumBytesAsUTF8());
    EXPECT_FALSE (standalone::checkSettingsFile (home.settings).has_value()) << "a sound file";
    EXPECT_EQ (home.settings.loadFileAsString(), sound);
    // One entry in the folder means that no copy was set aside.
    EXPECT_EQ (home.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Every damaged file is kept, byte for byte, beside the new one; the rest of a
// file whose only fault is the saved state is read back.
TEST (StandaloneSettings, ADamagedFileIsKeptAsideAndWhatReadsSafelyStays)
{
    CorvaneReverbAudioProcessor processor;
    const auto state = encodedState (processor);
    const auto sound = settingsText (state);

    // About 1.7 million bytes with every name different, so the text is too large rather than
    // malformed.
    std::string manyAttributes = "<PROPERTIES";
    for (int i = 0; i < 150000; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"1\"";
    manyAttributes += "/>";

    // None of these elements is closed; a parser that recurses once per level would go 100000
    // calls deep.
    std::string deepNesting = "<PROPERTIES>";
    for (int i = 0; i < 100000; ++i)
        deepNesting += "<VALUE>";

    juce::MemoryBlock randomBytes (4096);
    juce::Random random (29);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool restPreserved;
    };
    const auto text = [] (const std::string& s) { return juce::MemoryBlock (s.data(), s.size()); };
    // The first three are readable documents whose fault lies in the filterState value alone, so
    // the rest can be kept. "<x/>" carries its true size of 4 and decodes, but is not a state
    // block.
    const Case cases[] = {
        { "a state size past 2^32", text (settingsText (withStateSize (state, "4294967295")).toStdString()), true },
        { "a negative state size", text (settingsText (withStateSize (state, "-1")).toStdString()), true },
        { "a state that is not the plug-in's", text (settingsText (juce::MemoryBlock ("<x/>", 4).toBase64Encoding()).toStdString()), true },
        { "cut in half", text (sound.substring (0, sound.length() / 2).toStdString()), false },
        { "random bytes", randomBytes, false },
        { "megabytes of attributes", text (manyAttributes), false },
        { "deep nesting", text (deepNesting), false },
        { "another document", text ("<CorvanePreset/>"), false },
    };

    for (const auto& c : cases)
    {
        // A new folder for each case keeps the name Corvane.settings.damaged free, which the exact
        // comparison below needs.
        SettingsFolder home;
        home.settings.replaceWithData (c.bytes.getData(), c.bytes.getSize());

        const auto damaged = standalone::checkSettingsFile (home.settings);
        ASSERT_TRUE (damaged.has_value()) << c.what;
        EXPECT_EQ (damaged->keptAs, home.folder.getChildFile ("Corvane.settings.damaged")) << c.what;
        EXPECT_EQ (bytesOf (damaged->keptAs), c.bytes) << c.what;
        EXPECT_EQ (damaged->partRestored, c.restPreserved) << c.what;
        EXPECT_TRUE (standalone::describe (*damaged, home.settings).contains (damaged->keptAs.getFullPathName())) << c.what;

        if (c.restPreserved)
        {
            // The audio device and the window's place stay; the state goes.
            const auto rest = juce::parseXML (home.settings);
            ASSERT_NE (rest, nullptr) << c.what;
            EXPECT_NE (rest->getChildByAttribute ("name", "audioSetup"), nullptr) << c.what;
            EXPECT_NE (rest->getChildByAttribute ("name", "windowX"), nullptr) << c.what;
            EXPECT_EQ (rest->getChildByAttribute ("name", "filterState"), nullptr) << c.what;
            // The rewritten file must pass the check itself, or the next check would report damage
            // again.
            EXPECT_FALSE (standalone::checkSettingsFile (home.settings).has_value()) << c.what;
        }
        else
        {
            EXPECT_FALSE (home.settings.exists()) << c.what;
        }
    }
}

TEST (StandaloneSettings, AFolderOrAPipeIsMovedAsideWithoutBeingRead)
{
    for (const bool pipe : { false, true })
    {
        SettingsFolder home;
        if (pipe)
            ASSERT_EQ (::mkfifo (home.settings.getFullPathName().toRawUTF8(), 0600), 0);
        else
            home.settings.createDirectory();

        // A read would block on the pipe for ever.
        const auto damaged = standalone::checkSettingsFile (home.settings);
        ASSERT_TRUE (damaged.has_value());
        EXPECT_FALSE (home.settings.exists());
        // The keyword struct is needed because stat also names the function; that call reads the
        // type without opening the pipe.
        struct stat info
        {};
        ASSERT_EQ (::stat (damaged->keptAs.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (pipe ? S_ISFIFO (info.st_mode) : S_ISDIR (info.st_mode), true);
    }
}

// Neither text is a settings document, so both get moved. The first check frees the path for the
// second file, and the two kept names must differ.
TEST (StandaloneSettings, AnEarlierDamagedFileIsNeverOverwritten)
{
    SettingsFolder home;
    home.settings.replaceWithText ("first");
    const auto first = standalone::checkSettingsFile (home.settings);
    home.settings.replaceWithText ("second");
    const auto second = standalone::checkSettingsFile (home.settings);

    ASSERT_TRUE (first.has_value() && second.has_value());
    EXPECT_NE (first->keptAs, second->keptAs);
    EXPECT_EQ (first->keptAs.loadFileAsString(), "first");
    EXPECT_EQ (second->keptAs.loadFileAsString(), "second");
}
