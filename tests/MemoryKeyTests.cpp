// The ten program memories: WRITE or READ, a digit, ENTER, and the naming
// dialog, clicked through the editor's window as a user clicks them.

#include "EditorTestSupport.h"
#include "MemorySlots.h"
#include "PanelPalette.h"
#include "PanelTestSupport.h"
#include "ProcessorTestSupport.h"
#include "views/PanelDialog.h"

#include <gtest/gtest.h>

#include <map>

using corvane::Param;

using corvane_test::clickOn;

namespace
{
struct MemoryRig : EditorRig
{
    MemoryRig()
    {
        editor->setVisible (true);
        editor->addToDesktop (0);
    }

    // WRITE or READ, a digit, ENTER.
    void keyIn (corvane_panel::PanelKey& actionKey, int slot)
    {
        clickOn (actionKey);
        clickOn ((*editor).key (A::KeyGroup::digitKeys, (int) ((size_t) slot)));
        clickOn ((*editor).key (A::KeyGroup::enterKey));
    }

    void write (int slot) { keyIn ((*editor).key (A::KeyGroup::writeKey), slot); }
    void read (int slot) { keyIn ((*editor).key (A::KeyGroup::readKey), slot); }

    const juce::ValueTree& tree() { return processor.getValueTreeState().state; }
};

// The open naming dialog, if any.
juce::AlertWindow* namingDialog()
{
    corvane_test::pumpMessages (20);
    for (int i = 0; i < juce::ModalComponentManager::getInstance()->getNumModalComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (i)))
            return window;
    return nullptr;
}

// Types the name (if given) and clicks the button, then lets the dialog's callback run.
void answer (juce::AlertWindow& dialog, const char* button, const char* name = nullptr)
{
    if (name != nullptr)
        dialog.getTextEditor ("name")->setText (name);
    auto* key = corvane_test::findButton (dialog, button);
    ASSERT_NE (key, nullptr);
    clickOn (*key);
    corvane_test::pumpMessages (50);
}

// A value on the parameter's grid, a fraction f of the way through its range.
float valueAt (const corvane::ParameterSpec& spec, float f)
{
    return corvane::snappedValue (spec, spec.minimum + f * (spec.maximum - spec.minimum));
}
} // namespace

TEST (MemoryKeys, WriteThenReadBringsBackAll33Values)
{
    MemoryRig rig;
    std::map<Param, float> stored;
    for (const auto& spec : corvane::kParameters)
    {
        rig.setRaw (spec.param, valueAt (spec, spec.defaultValue > spec.minimum ? 0.0f : 1.0f));
        stored[spec.param] = rig.raw (spec.param);
    }

    rig.write (4);
    auto* dialog = namingDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Name memory slot");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Memory 4");
    answer (*dialog, "SAVE");
    EXPECT_TRUE ((bool) rig.tree().getProperty ("memory4_used"));
    EXPECT_EQ (rig.tree().getProperty ("memory4_name").toString(), "Memory 4");
    EXPECT_EQ (rig.editor->memoryName (4), "Memory 4");

    // Through a save and restore, as a host project keeps it.
    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    MemoryRig reopened;
    reopened.processor.setStateInformation (state.getData(), (int) state.getSize());
    for (const auto& spec : corvane::kParameters)
        reopened.setRaw (spec.param, spec.defaultValue);
    reopened.editor->refreshPanel();
    ASSERT_FALSE ((*reopened.editor).key (A::KeyGroup::vintageKey).getToggleState());

    reopened.read (4);
    for (const auto& [id, value] : stored)
        EXPECT_FLOAT_EQ (reopened.raw (id), value) << id;
    // The switch keys follow their parameters.
    EXPECT_TRUE ((*reopened.editor).key (A::KeyGroup::vintageKey).getToggleState());
    EXPECT_EQ ((*reopened.editor).key (A::KeyGroup::vintageKey).getUpperLegend(), "VINTAGE OUT - ON");
}

TEST (MemoryKeys, TheNamingDialogTrimsNamesAndCancelWritesNothing)
{
    struct Case
    {
        const char* name;
        const char* button;
        const char* typed;
        const char* stored; // null: nothing written
    };
    const Case cases[] {
        { "padded name", "SAVE", "  Big Snare  ", "Big Snare" },
        { "blank name", "SAVE", "   ", "Memory 2" },
        { "cancel", "CANCEL", "Never", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MemoryRig rig;
        rig.write (2);
        auto* dialog = namingDialog();
        ASSERT_NE (dialog, nullptr);
        answer (*dialog, c.button, c.typed);
        EXPECT_EQ (namingDialog(), nullptr);
        if (c.stored == nullptr)
            EXPECT_FALSE (rig.tree().hasProperty ("memory2_used"));
        else
            EXPECT_EQ (rig.tree().getProperty ("memory2_name").toString(), c.stored);
    }

    // Rewriting proposes the current name; a name starting with EMPTY proposes "Memory n".
    MemoryRig rig;
    for (const auto& [name, proposed] : { std::pair { "Kick", "Kick" }, std::pair { "EMPTY thoughts", "Memory 6" } })
    {
        rig.editor->writeMemory (6, name);
        rig.write (6);
        auto* dialog = namingDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), proposed);
        answer (*dialog, "CANCEL");
    }
}

TEST (MemoryKeys, ReadingAnUnusedSlotOrANonFiniteValueChangesNothing)
{
    MemoryRig rig;
    rig.setRaw (Param::decay, 20.0f);
    rig.read (7);
    EXPECT_EQ (rig.raw (Param::decay), 20.0f);
    EXPECT_EQ (rig.editor->memoryName (7), "EMPTY 7");

    // A damaged project: one stored value is not a number, the others are.
    rig.editor->writeMemory (3, "Damaged");
    auto& tree = rig.processor.getValueTreeState().state;
    tree.setProperty ("memory3_decay", "nan", nullptr);
    tree.setProperty ("memory3_size", 12.0, nullptr);
    tree.setProperty ("memory3_predelay", 1.0e9, nullptr);
    rig.setRaw (Param::size, 90.0f);
    rig.read (3);
    EXPECT_EQ (rig.raw (Param::decay), 20.0f);
    EXPECT_EQ (rig.raw (Param::size), 12.0f);
    EXPECT_EQ (rig.raw (Param::predelay), 255.0f); // clamped by the parameter
}

TEST (MemoryKeys, ADialogThatOutlivesItsEditorWritesNothing)
{
    {
        MemoryRig rig;
        rig.write (5);
        auto* dialog = namingDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_NE (dynamic_cast<corvane::PanelDialog*> (dialog), nullptr);
        // The host closes the editor; the processor lives on, and the dialog
        // still draws with a look of its own.
        rig.editor.reset();
        const auto picture = dialog->createComponentSnapshot (dialog->getLocalBounds());
        EXPECT_EQ (picture.getPixelAt (picture.getWidth() / 2, 4), corvane_panel::palette::plateFill);
        answer (*dialog, "SAVE");
        EXPECT_FALSE (rig.tree().hasProperty ("memory5_used"));
    }
    EXPECT_EQ (namingDialog(), nullptr);
}
