#pragma once

#include "CorvaneReverbAudioProcessor.h"
#include "CorvaneReverbAudioProcessorEditor.h"
#include "ParameterPages.h"
#include "Parameters.h"
#include "ParamText.h"

// The editor's private parts for its tests, and an editor with its processor.
using Editor = CorvaneReverbAudioProcessorEditor;

struct EditorTestAccess
{
    static auto& dataEntry (Editor& e) { return e.dataEntry; }
    static auto selectedPage (Editor& e) { return e.dataEntry.selectedPage(); }
    static auto& entryText (Editor& e) { return e.dataEntry.entryText(); }
    static auto& displays (Editor& e) { return e.displays; }
    static auto& pageKeys (Editor& e) { return e.pageKeys; }
    static auto& lowCutKeys (Editor& e) { return e.lowCutKeys; }
    static auto& highCutKeys (Editor& e) { return e.highCutKeys; }
    static auto& rtLowKeys (Editor& e) { return e.rtLowKeys; }
    static auto& rtHighKeys (Editor& e) { return e.rtHighKeys; }
    static auto& reverbKeys (Editor& e) { return e.reverbKeys; }
    static auto& echoKeys (Editor& e) { return e.echoKeys; }
    static auto& digitKeys (Editor& e) { return e.digitKeys; }
    static auto& vintageKey (Editor& e) { return e.vintageKey; }
    static auto& buzzerKey (Editor& e) { return e.buzzerKey; }
    static auto& valueEntryField (Editor& e) { return e.valueEntryField; }
    static auto& canvas (Editor& e) { return e.canvas; }
    static auto& dnaLabel (Editor& e) { return e.dnaLabel; }
    static auto& prevKey (Editor& e) { return e.prevKey; }
    static auto& nextKey (Editor& e) { return e.nextKey; }
    static auto& saveKey (Editor& e) { return e.saveKey; }
    static auto& writeKey (Editor& e) { return e.writeKey; }
    static auto& readKey (Editor& e) { return e.readKey; }
    static auto& enterKey (Editor& e) { return e.enterKey; }
    static auto& presetNameField (Editor& e) { return e.presetNameField; }
    static auto& statusText (Editor& e) { return e.statusText; }
    static auto& headroomLamps (Editor& e) { return e.headroomLamps; }
    static auto& presetBrowser (Editor& e) { return e.presetBrowser; }
    static auto& curvePanel (Editor& e) { return e.curvePanel; }
    static void tick (Editor& e) { e.timerCallback(); }

    // Every child of the canvas with its expected bounds, in canvas units.
    static std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout (Editor& e)
    {
        std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> rows {
            { &e.buzzerKey, { 1200, 32, 112, 32 } },    { &e.presetNameField, { 744, 120, 216, 48 } },
            { &e.prevKey, { 1056, 120, 72, 48 } },      { &e.nextKey, { 1136, 120, 72, 48 } },
            { &e.saveKey, { 1216, 120, 80, 48 } },      { &e.curvesKey, { 752, 608, 168, 32 } },
            { &e.browseKey, { 968, 120, 80, 48 } },     { &e.writeKey, { 944, 224, 80, 72 } },
            { &e.readKey, { 944, 304, 80, 72 } },       { &e.upKey, { 944, 384, 80, 72 } },
            { &e.downKey, { 944, 464, 80, 72 } },       { &e.digitKeys[7], { 1048, 224, 80, 56 } },
            { &e.digitKeys[9], { 1208, 224, 80, 56 } }, { &e.digitKeys[5], { 1128, 288, 80, 56 } },
            { &e.digitKeys[1], { 1048, 352, 80, 56 } }, { &e.digitKeys[0], { 1048, 416, 160, 56 } },
            { &e.pointKey, { 1208, 416, 80, 56 } },     { &e.enterKey, { 1048, 480, 240, 56 } },
            { &e.dnaLabel, { 632, 32, 552, 16 } },      { &e.vintageKey, { 752, 568, 168, 32 } },
            { &e.delaySyncKey, { 936, 568, 168, 32 } }, { &e.pingPongKey, { 1120, 568, 168, 32 } },
        };

        for (int i = 0; i < 4; ++i)
        {
            rows.push_back ({ &e.displays[(size_t) i], { 48 + 160 * i, 112, 136, 40 } });
            rows.push_back ({ &e.headroomLamps[(size_t) i], { 504 + 32 * i, 32, 16, 16 } });
            rows.push_back ({ &e.lowCutKeys[(size_t) i], { 32 + 80 * i, 224, 72, 48 } });
            rows.push_back ({ &e.highCutKeys[(size_t) i], { 368 + 80 * i, 224, 72, 48 } });
            rows.push_back ({ &e.rtLowKeys[(size_t) i], { 32 + 80 * i, 328, 72, 48 } });
            rows.push_back ({ &e.rtHighKeys[(size_t) i], { 368 + 80 * i, 328, 72, 48 } });
            rows.push_back ({ &e.reverbKeys[(size_t) i], { 752, 224 + 80 * i, 80, 72 } });
            rows.push_back ({ &e.echoKeys[(size_t) i], { 848, 224 + 80 * i, 80, 72 } });
        }

        for (int i = 0; i < 24; ++i)
            rows.push_back ({ &e.pageKeys[(size_t) i], { 40 + 80 * (i % 8), 432 + 72 * (i / 8), 72, 64 } });

        return rows;
    }
};

using A = EditorTestAccess;

struct EditorRig
{
    CorvaneReverbAudioProcessor processor;
    std::unique_ptr<Editor> editor { static_cast<Editor*> (processor.createEditor()) };

    // Outside a change gesture, as a host's automation writes it.
    void setRaw (corvane::Param param, float value)
    {
        auto& parameter = corvane::parameterOf (processor.getValueTreeState(), param);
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
        editor->selectPage (page->param, page->step());
    }

    juce::StringArray displayTexts()
    {
        juce::StringArray texts;

        for (auto& display : A::displays (*editor))
            texts.add (display.getText());

        return texts;
    }

    int pageRow (corvane::Param param) { return (int) (corvane::findPage (param) - corvane::parameterPages.data()); }
    corvane_panel::PanelKey& pageKey (corvane::Param param) { return A::pageKeys (*editor)[(size_t) pageRow (param)]; }
};
