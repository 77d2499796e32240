/*
 * Turns keys, drags and typed text into Outcomes, changing only its own state and not the
 * parameters. Digits gather in entry until enter, which spends them on an armed memory action
 * first and otherwise on the selected page, then clears them. Typing over a display starts with
 * beginTypedEntry and ends through returnTypedEntry in the same enter. displayTexts reads that
 * state back for the panel.
 */
#include "DataEntry.h"

#include "EngineParams.h"
#include "MemorySlots.h"

namespace corvane
{
namespace
{
    // A memory number is one digit.
    constexpr int memoryNumberLength = 1;
    // A single digit reaches slots 0 to 9, so an eleventh could not be keyed in.
    static_assert (memories::kNumSlots <= 10);
} // namespace

Display DataEntry::displaySlot() const
{
    const auto* page = findPage (selected);
    return page != nullptr ? page->displaySlot : levelDisplay;
}

void DataEntry::selectPage (std::optional<Param> param, float step)
{
    selected = param;
    selectedStep = step;
    entry.clear();
}

void DataEntry::armMemoryAction (MemoryAction newAction)
{
    action = newAction;
    entry.clear();
}

void DataEntry::appendEntry (juce::juce_wchar c)
{
    const bool memoryNumber = action != MemoryAction::none;
    // A second point is dropped, so 1.2.5 keys in as 1.25; a memory number takes no point at all.
    const bool rejectedPoint = c == '.' && (entry.containsChar ('.') || memoryNumber);

    if (! rejectedPoint && entry.length() < (memoryNumber ? memoryNumberLength : maxEntryLength))
        entry += juce::String::charToString (c);
}

DataEntry::Outcome DataEntry::enter()
{
    using Kind = Outcome::Kind;
    Outcome outcome;

    if (action != MemoryAction::none)
    {
        // An empty entry reads as 0 and picks the first slot; a digit past the last slot is held
        // to the last.
        const int slot = juce::jlimit (0, memories::kNumSlots - 1, entry.getIntValue());
        outcome = { action == MemoryAction::write ? Kind::nameMemory : Kind::readMemory, {}, 0.0f, slot };
        action = MemoryAction::none;
    }
    else if (entry.isNotEmpty())
    {
        float value = entry.getFloatValue();

        if (displaySlot() == secDisplay)
            value = secondsToDecay (value); // the parameter clamps it to 0 ... 100

        outcome = { Kind::setParameter, selected, value };
    }

    entry.clear();
    return outcome;
}

DataEntry::Outcome DataEntry::nudge (int direction)
{
    // A blank page has nothing to move, so the LEVEL display's own parameter becomes the
    // selection.
    if (! selected)
        selected = displayParameters[levelDisplay];

    return { Outcome::Kind::moveParameter, selected, (float) direction * nudgeStep (selected, selectedStep) };
}

DataEntry::Outcome DataEntry::drag (const ParameterPage& page, float steps)
{
    // selectPage clears the entry, so a drag on the page already selected skips it and keeps the
    // digits.
    if (selected != page.paramId)
        selectPage (page.paramId, page.step());

    return { Outcome::Kind::moveParameter, page.paramId, steps * nudgeStep (page.paramId, page.step()) };
}

DataEntry::Selection DataEntry::typedEntryFor (Display display) const
{
    const auto* page = findPage (selected);

    if (display == levelDisplay && (page == nullptr || page->displaySlot == levelDisplay))
        return { selected, selectedStep };

    if (display == delayDisplay && page != nullptr && page->displaySlot == delayDisplay)
        return { selected, page->step() };

    // Each display's own parameter must have a page, since findPage gives null otherwise.
    const auto& own = *findPage (displayParameters[(size_t) display]);
    return { own.paramId, own.step() };
}

juce::String DataEntry::beginTypedEntry (const Selection& target, float value)
{
    // The selection comes first because displaySlot below reads it to choose the format.
    selectPage (target.param, target.step);
    typedPage = target.param;

    switch (displaySlot())
    {
        case secDisplay: return withDecimals (decayToSeconds (value), 1);
        case levelDisplay: return pageValueText (value, target.step);
        case delayDisplay:
        case dryWetDisplay: break;
    }

    return roundedText (value);
}

DataEntry::Outcome DataEntry::returnTypedEntry (const juce::String& text)
{
    // enter takes both the target and the unit from selected, so the field's page has to be back
    // in place before it runs.
    selected = typedPage;
    entry = text;
    return enter();
}

std::array<juce::String, 4> DataEntry::displayTexts (const std::function<float (Param)>& valueOf) const
{
    // The digits show only on the selected page's display, and a memory number does too, as it
    // shares entry.
    const auto slot = displaySlot();
    const bool keying = entry.isNotEmpty();
    // A blank page holds nothing and shows zero.
    const auto pageText = keying ? entry : pageValueText (selected ? valueOf (*selected) : 0.0f, selectedStep);

    return { slot == secDisplay && keying ? entry : withDecimals (decayToSeconds (valueOf (displayParameters[secDisplay])), 1),
             slot == levelDisplay ? pageText : withDecimals (valueOf (displayParameters[levelDisplay]), 2),
             paddedTo3 (slot == delayDisplay ? pageText : roundedText (valueOf (displayParameters[delayDisplay]))),
             slot == dryWetDisplay && keying ? entry : roundedText (valueOf (displayParameters[dryWetDisplay])) };
}
} // namespace corvane
