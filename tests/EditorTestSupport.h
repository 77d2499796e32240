/*
 * Gives editor tests a live processor and editor, with ways to drive and observe them. The helper
 * functions search the component tree by ID; EditorRig owns the pair and acts through the editor's
 * methods and the parameter state, and WindowRig adds a desktop window and a record of what the
 * host was told. A test sets values or presses keys through a rig, then reads displays, raw values
 * or recorded writes.
 */
#pragma once

#include "CorvaneReverbAudioProcessor.h"
#include "CorvaneReverbAudioProcessorEditor.h"
#include "ParameterPages.h"
#include "Parameters.h"
#include "PresetTestSupport.h"

#include "ParamText.h"
#include <gtest/gtest.h>

// The editor's private parts for its tests, and an editor with its processor.
using Editor = CorvaneReverbAudioProcessorEditor;

// The panel's parts as a test reaches them: keys through the key table, the
// other children by their component IDs, state through the public getters.
namespace A
{
using corvane_panel::KeyGroup;

// Searches depth first and returns the first match: a child's own ID is compared before its
// descendants, and those before the child's next sibling. The parent's own ID is not looked at,
// and no match gives null.
inline juce::Component* findChild (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* inner = findChild (*child, id))
            return inner;
    }
    return nullptr;
}

// The ID must exist and name a component of type Part. The cast gives null for a missing part and
// for one of another type alike, which jassert reports in debug builds; for a part that may be
// absent, use findChild.
template <typename Part = juce::Component> Part& part (Editor& e, const juce::String& id)
{
    auto* found = dynamic_cast<Part*> (findChild (e, id));
    jassert (found != nullptr);
    return *found;
}

inline auto& canvas (Editor& e) { return part (e, "canvas"); }
inline auto& display (Editor& e, int slot) { return part<corvane_panel::SegDisplay> (e, "displays." + juce::String (slot)); }
inline auto& headroomLamp (Editor& e, int i) { return part<corvane_panel::Lamp> (e, "headroomLamps." + juce::String (i)); }
inline auto& valueEntryField (Editor& e) { return part<juce::TextEditor> (e, "valueEntryField"); }
inline auto& presetNameField (Editor& e) { return part<juce::TextEditor> (e, "presetNameField"); }
inline auto& dnaLabel (Editor& e) { return part<juce::Label> (e, "dnaLabel"); }
// An overlay while it is open, else null.
inline juce::Component* presetBrowser (Editor& e) { return findChild (e, "presetBrowser"); }
inline juce::Component* curvePanel (Editor& e) { return findChild (e, "curvePanel"); }
inline auto selectedPage (Editor& e) { return e.getDataEntry().selectedPage(); }
inline const auto& entryText (Editor& e) { return e.getDataEntry().entryText(); }

// Every child of the canvas that the layout places, with its bounds in canvas units.
inline std::vector<std::pair<juce::String, juce::Rectangle<int>>> layout()
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> rows {
        { "buzzerKey", { 1200, 32, 112, 32 } },    { "presetNameField", { 744, 120, 216, 48 } }, { "prevKey", { 1056, 120, 72, 48 } },
        { "nextKey", { 1136, 120, 72, 48 } },      { "saveKey", { 1216, 120, 80, 48 } },         { "curvesKey", { 752, 608, 168, 32 } },
        { "browseKey", { 968, 120, 80, 48 } },     { "writeKey", { 944, 224, 80, 72 } },         { "readKey", { 944, 304, 80, 72 } },
        { "upKey", { 944, 384, 80, 72 } },         { "downKey", { 944, 464, 80, 72 } },          { "digitKeys.7", { 1048, 224, 80, 56 } },
        { "digitKeys.9", { 1208, 224, 80, 56 } },  { "digitKeys.5", { 1128, 288, 80, 56 } },     { "digitKeys.1", { 1048, 352, 80, 56 } },
        { "digitKeys.0", { 1048, 416, 160, 56 } }, { "pointKey", { 1208, 416, 80, 56 } },        { "enterKey", { 1048, 480, 240, 56 } },
        { "dnaLabel", { 632, 32, 552, 16 } },      { "vintageKey", { 752, 568, 168, 32 } },      { "delaySyncKey", { 936, 568, 168, 32 } },
        { "pingPongKey", { 1120, 568, 168, 32 } },
    };

    // Rectangles are x, y, width, height, so display 3 starts at x = 48 + 160 * 3 = 528.
    for (int i = 0; i < 4; ++i)
    {
        rows.push_back ({ "displays." + juce::String (i), { 48 + 160 * i, 112, 136, 40 } });
        rows.push_back ({ "headroomLamps." + juce::String (i), { 504 + 32 * i, 32, 16, 16 } });
        rows.push_back ({ "lowCutKeys." + juce::String (i), { 32 + 80 * i, 224, 72, 48 } });
        rows.push_back ({ "highCutKeys." + juce::String (i), { 368 + 80 * i, 224, 72, 48 } });
        rows.push_back ({ "rtLowKeys." + juce::String (i), { 32 + 80 * i, 328, 72, 48 } });
        rows.push_back ({ "rtHighKeys." + juce::String (i), { 368 + 80 * i, 328, 72, 48 } });
        rows.push_back ({ "reverbKeys." + juce::String (i), { 752, 224 + 80 * i, 80, 72 } });
        rows.push_back ({ "echoKeys." + juce::String (i), { 848, 224 + 80 * i, 80, 72 } });
    }

    // Three rows of eight: key 13 has column 13 % 8 = 5 and row 13 / 8 = 1, so it sits at x 440, y
    // 504.
    for (int i = 0; i < 24; ++i)
        rows.push_back ({ "pageKeys." + juce::String (i), { 40 + 80 * (i % 8), 432 + 72 * (i / 8), 72, 64 } });

    return rows;
}
} // namespace A

struct EditorRig
{
    // Declared before the editor so that it is destroyed after it, as the editor's destructor
    // still uses its processor.
    CorvaneReverbAudioProcessor processor;
    std::unique_ptr<Editor> editor { static_cast<Editor*> (processor.createEditor()) };

    // Outside a change gesture, as a host's automation writes it.
    void setRaw (corvane::Param param, float value)
    {
        auto& parameter = corvane::parameterOf (processor.getValueTreeState(), param);
        // The value comes in the parameter's own units, while the host-notifying setter takes the
        // normalised 0 to 1.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    float raw (corvane::Param param) { return corvane::rawValueOf (processor.getValueTreeState(), param); }

    void keys (const char* text)
    {
        for (auto c : juce::String (text))
            editor->appendEntry (c);
    }

    void clickPage (corvane::Param param)
    {
        const auto* page = corvane::findPage (param);
        editor->selectPage (page->paramId, page->step());
    }

    juce::StringArray displayTexts()
    {
        juce::StringArray texts;

        for (int slot = 0; slot < 4; ++slot)
            texts.add (A::display (*editor, slot).getText());

        return texts;
    }

    // The entry's distance from the start of parameterPages is its row, so findPage has to return
    // a pointer into that table, and the parameter must have a page. The page keys are numbered in
    // the same order, which lets pageKey use the row as its index.
    int pageRow (corvane::Param param) { return (int) (corvane::findPage (param) - corvane::parameterPages.data()); }
    corvane_panel::PanelKey& pageKey (corvane::Param param)
    {
        return (*editor).key (A::KeyGroup::pageKeys, (int) ((size_t) pageRow (param)));
    }
};

// An editor in a window on the (virtual) desktop, so clicks go through its peer.
struct WindowRig : EditorRig
{
    WindowRig()
    {
        editor->setVisible (true);
        editor->addToDesktop (0);
    }

    // The parameters the host was told of, in order, each in a gesture of its own.
    std::vector<corvane::Param> writes() const
    {
        using Kind = corvane::test::HostEventRecorder::Kind;
        std::vector<corvane::Param> ids;
        const auto& events = recorder.events;
        for (size_t i = 0; i < events.size(); i += 3)
        {
            // The length test comes first, so an incomplete triple at the end reads nothing past
            // the vector and counts as a failure.
            const bool gesture = i + 2 < events.size() && events[i].kind == Kind::begin && events[i + 1].kind == Kind::change
                && events[i + 2].kind == Kind::end && events[i].parameterIndex == events[i + 2].parameterIndex;
            // EXPECT, as ASSERT cannot be used in a function that returns a value. The break below
            // then ends the walk, because after a broken triple the steps of three no longer line
            // up.
            EXPECT_TRUE (gesture) << "event " << i;
            if (! gesture)
                break;
            // Relies on the host's parameter indices following the order of Param.
            ids.push_back ((corvane::Param) events[i].parameterIndex);
        }
        return ids;
    }

    // Initialised after the base, so the processor it takes exists, and destroyed before it. It is
    // in place before the constructor's body opens the window.
    corvane::test::HostEventRecorder recorder { processor };
};
