#pragma once

#include "ParameterPages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace corvane
{
// The DATA ENTRY keys without the panel: the selected parameter page, the
// digits keyed in so far and an armed memory action. A key that acts returns
// an Outcome; the editor carries it out and refreshes the panel.
class DataEntry
{
public:
    enum class MemoryAction
    {
        none,
        write,
        read
    };

    struct Outcome
    {
        enum class Kind
        {
            nothing,
            setParameter,
            moveParameter,
            nameMemory, // open the naming dialog, which writes the memory
            readMemory
        };

        Kind kind = Kind::nothing;
        std::optional<Param> param;
        float value = 0.0f; // the new value, or what to move the value by
        int slot = 0;
    };

    // A page to select, with the step it is selected at.
    struct Selection
    {
        std::optional<Param> param;
        float step;
    };

    // Characters an entry holds, keyed or typed into the field over a display.
    static constexpr int maxEntryLength = 6;

    std::optional<Param> selectedPage() const noexcept { return selected; }
    float pageStep() const noexcept { return selectedStep; }
    const juce::String& entryText() const noexcept { return entry; }
    MemoryAction memoryAction() const noexcept { return action; }
    // Where the selected page shows its value: LEVEL when it has no page.
    Display displaySlot() const;

    // Drops the digits keyed in; an armed memory action stays.
    void selectPage (std::optional<Param> param, float step);
    // WRITE and READ: one digit then picks the memory and ENTER runs the action.
    void armMemoryAction (MemoryAction newAction);
    void appendEntry (juce::juce_wchar c);
    Outcome enter();
    // UP (+1) and DOWN (-1); digits keyed in stay until ENTER.
    Outcome nudge (int direction);
    // Whole drag steps on a page key, which selects its page first.
    Outcome drag (const ParameterPage& page, float steps);

    // The page a double-click on a display types into: LEVEL and DELAY take
    // the selected page where it shows there, each display otherwise its own.
    Selection typedEntryFor (Display display) const;
    // Selects the page and returns the text the field opens with.
    juce::String beginTypedEntry (const Selection& target, float value);
    // Return in the field: the text is keyed in for the page the field was opened for.
    Outcome returnTypedEntry (const juce::String& text);
    // Escape in the field.
    void discardEntry() { entry.clear(); }
    // Backspace: the last character keyed in.
    void deleteLastCharacter() { entry = entry.dropLastCharacters (1); }

    // What the four displays show, given a parameter's current value.
    std::array<juce::String, 4> displayTexts (const std::function<float (Param)>& valueOf) const;

private:
    std::optional<Param> selected { Param::decay };
    float selectedStep = 1.0f;
    juce::String entry;
    MemoryAction action = MemoryAction::none;
    std::optional<Param> typedPage;
};
} // namespace corvane
