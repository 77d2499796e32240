// The DATA ENTRY state without a panel: keys in, what the editor must do out.

#include "DataEntry.h"
#include "ParamText.h"

#include <gtest/gtest.h>

using corvane::Param;

using corvane::DataEntry;
using Kind = DataEntry::Outcome::Kind;

namespace
{
// Presses the keys of a line such as "size WRITE 12 ENTER": ENTER, WRITE,
// READ, UP and DOWN by name, a page by its parameter ID, and any other word
// as keypad characters. Returns the outcome of the last key.
DataEntry::Outcome press (DataEntry& entry, const char* keys)
{
    DataEntry::Outcome last;
    for (const auto& key : juce::StringArray::fromTokens (keys, false))
    {
        last = {};
        if (key == "ENTER")
            last = entry.enter();
        else if (key == "WRITE" || key == "READ")
            entry.armMemoryAction (key == "WRITE" ? DataEntry::MemoryAction::write : DataEntry::MemoryAction::read);
        else if (key == "UP" || key == "DOWN")
            last = entry.nudge (key == "UP" ? 1 : -1);
        else if (const auto param = corvane::paramFromId (key.toStdString()))
            entry.selectPage (param, corvane::findPage (param)->step());
        else
            for (auto c : key)
                entry.appendEntry (c);
    }
    return last;
}

// Presses one page key.
DataEntry::Outcome press (DataEntry& entry, Param param) { return press (entry, std::string (corvane::idOf (param)).c_str()); }

void expectOutcome (const DataEntry::Outcome& actual, Kind kind, std::optional<Param> id, float value, int slot)
{
    EXPECT_EQ (actual.kind, kind);
    EXPECT_EQ (actual.param, id);
    EXPECT_NEAR (actual.value, value, 1e-4f);
    EXPECT_EQ (actual.slot, slot);
}
} // namespace

TEST (DataEntry, KeySequences)
{
    struct Case
    {
        const char* keys;
        Kind kind;
        std::optional<Param> id;
        float value;
        int slot;
        const char* entryAfter;
    };

    const Case cases[] {
        { "3.5 ENTER", Kind::setParameter, Param::decay, 32.631579f, 0, "" }, // REVERB TIME is keyed in seconds
        { "size 1234567 ENTER", Kind::setParameter, Param::size, 123456.0f, 0, "" },
        { "outputGain 1.5.2 ENTER", Kind::setParameter, Param::outputGain, 1.52f, 0, "" },
        { "earlyLevel .5 ENTER", Kind::setParameter, Param::earlyLevel, 0.5f, 0, "" },
        { "size ENTER", Kind::nothing, std::nullopt, 0.0f, 0, "" },
        { "size 7", Kind::nothing, std::nullopt, 0.0f, 0, "7" },
        { "size 7 predelay", Kind::nothing, std::nullopt, 0.0f, 0, "" },
        { "size WRITE 12 ENTER", Kind::nameMemory, std::nullopt, 0.0f, 1, "" },
        { "READ .3", Kind::nothing, std::nullopt, 0.0f, 0, "3" },
        { "READ .3 ENTER", Kind::readMemory, std::nullopt, 0.0f, 3, "" },
        { "READ ENTER", Kind::readMemory, std::nullopt, 0.0f, 0, "" },
        { "size 45 WRITE 7 ENTER", Kind::nameMemory, std::nullopt, 0.0f, 7, "" },
        { "WRITE READ 2 ENTER", Kind::readMemory, std::nullopt, 0.0f, 2, "" },
        { "WRITE 4 predelay ENTER", Kind::nameMemory, std::nullopt, 0.0f, 0, "" },
        { "size READ 2 ENTER 5 ENTER", Kind::setParameter, Param::size, 5.0f, 0, "" },
        { "outputGain UP", Kind::moveParameter, Param::outputGain, 0.01f, 0, "" },
        { "detune DOWN", Kind::moveParameter, Param::detune, -0.1f, 0, "" },
        { "reverbTail DOWN", Kind::moveParameter, Param::reverbTail, -1.0f, 0, "" },
        { "size 7 UP", Kind::moveParameter, Param::size, 1.0f, 0, "7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        DataEntry entry;
        expectOutcome (press (entry, c.keys), c.kind, c.id, c.value, c.slot);
        EXPECT_EQ (entry.entryText(), c.entryAfter);
    }
}

TEST (DataEntry, UpWithNoPageMovesTheOutputLevelAtTheStepLeftSelected)
{
    DataEntry entry;
    entry.selectPage ({}, 1.0f);
    expectOutcome (entry.nudge (1), Kind::moveParameter, Param::outputGain, 1.0f, 0);
    EXPECT_EQ (entry.selectedPage(), Param::outputGain);
}

TEST (DataEntry, DragSelectsThePageThenMovesItsParameter)
{
    DataEntry entry;
    press (entry, "size 7");
    expectOutcome (entry.drag (*corvane::findPage (Param::predelay), 2.0f), Kind::moveParameter, Param::predelay, 2.0f, 0);
    EXPECT_EQ (entry.selectedPage(), Param::predelay);
    EXPECT_TRUE (entry.entryText().isEmpty());

    // On its own page a drag keeps the digits keyed in.
    press (entry, "4");
    expectOutcome (entry.drag (*corvane::findPage (Param::predelay), -1.0f), Kind::moveParameter, Param::predelay, -1.0f, 0);
    EXPECT_EQ (entry.entryText(), "4");
}

TEST (DataEntry, TypedEntryIsForThePageItWasOpenedFor)
{
    DataEntry entry;
    press (entry, Param::subLevel);
    const auto target = entry.typedEntryFor (corvane::levelDisplay);
    EXPECT_EQ (target.param, Param::subLevel);
    EXPECT_EQ (entry.beginTypedEntry (target, 0.3f), "0.30");

    // Selected away, Return still commits to the page the field opened for.
    press (entry, Param::size);
    expectOutcome (entry.returnTypedEntry ("0.5"), Kind::setParameter, Param::subLevel, 0.5f, 0);
    EXPECT_EQ (entry.selectedPage(), Param::subLevel);

    // The SEC field shows and takes seconds.
    EXPECT_EQ (entry.beginTypedEntry (entry.typedEntryFor (corvane::secDisplay), 58.0f), "5.9");
    expectOutcome (entry.returnTypedEntry ("2.5"), Kind::setParameter, Param::decay, 22.105263f, 0);

    // With a memory action armed the typed number picks the memory, clamped to the slots.
    press (entry, "WRITE");
    entry.beginTypedEntry (entry.typedEntryFor (corvane::dryWetDisplay), 50.0f);
    expectOutcome (entry.returnTypedEntry ("12"), Kind::nameMemory, std::nullopt, 0.0f, 9);
}
