/*
 * Shows messages, questions and name prompts in the panel's own colours without blocking the
 * caller. Each helper at the end creates a dialog on the heap, adds its buttons and calls
 * showAsync(), which returns at once. The chosen button's number reaches a callback later, where 1
 * means accept. PanelDialog owns the look-and-feel it is drawn with, so the look lasts as long as
 * the dialog.
 */
#include "PanelDialog.h"

#include "PanelPalette.h"

namespace corvane
{
using namespace corvane_panel;

// Child components without a look of their own, such as the buttons and the text field, inherit
// this one from the dialog, so their colours are set here too.
PanelDialog::Look::Look()
{
    setColour (juce::AlertWindow::backgroundColourId, palette::plateFill);
    setColour (juce::AlertWindow::textColourId, palette::keyLegend);
    setColour (juce::AlertWindow::outlineColourId, palette::outlineGrey);
    setColour (juce::TextButton::buttonColourId, palette::keyCap);
    setColour (juce::TextButton::textColourOffId, palette::keyLegend);
    setColour (juce::TextButton::textColourOnId, palette::keyLegend);
    setColour (juce::ComboBox::outlineColourId, palette::outlineGrey);
    setColour (juce::TextEditor::backgroundColourId, palette::windowFill);
    setColour (juce::TextEditor::textColourId, palette::keyLegend);
    setColour (juce::TextEditor::outlineColourId, palette::outlineGrey);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::signalGreen);
    setColour (juce::TextEditor::highlightColourId, palette::signalGreenOff.brighter (0.6f));
    setColour (juce::ComboBox::backgroundColourId, palette::windowFill);
    setColour (juce::ComboBox::textColourId, palette::keyLegend);
    setColour (juce::PopupMenu::backgroundColourId, palette::plateFill);
    setColour (juce::PopupMenu::textColourId, palette::keyLegend);
    setColour (juce::Label::textColourId, palette::legendGrey);
}

juce::Font PanelDialog::Look::getAlertWindowTitleFont() { return sansFont (17.0f, 500); }
juce::Font PanelDialog::Look::getAlertWindowMessageFont() { return sansFont (14.0f, 300); }
juce::Font PanelDialog::Look::getAlertWindowFont() { return sansFont (13.0f, 300); }
juce::Font PanelDialog::Look::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Half the button's height, up to 14: a 24-high button gets 12, and from 28 up the size stays
    // at 14.
    return sansFont (juce::jmin (14.0f, (float) buttonHeight * 0.5f), 500);
}

// The framework's box draws a large icon that runs into the fields below the
// text; here the icon is a small mark in the top right corner, clear of the
// title and the fields.
void PanelDialog::Look::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 6.0f);

    // Stays empty for NoIcon, which skips the circle altogether.
    juce::String mark;
    juce::Colour markColour = palette::signalGreen;
    switch (alert.getAlertType())
    {
        case juce::MessageBoxIconType::QuestionIcon: mark = "?"; break;
        case juce::MessageBoxIconType::WarningIcon:
            mark = "!";
            markColour = palette::signalAmber;
            break;
        case juce::MessageBoxIconType::InfoIcon: mark = "i"; break;
        case juce::MessageBoxIconType::NoIcon: break;
    }
    if (mark.isNotEmpty())
    {
        // 16 units from the right edge: in a dialog 400 wide the circle runs from 358 to 384.
        const juce::Rectangle<float> circle (bounds.getRight() - 16.0f - 26.0f, 14.0f, 26.0f, 26.0f);
        g.setColour (markColour.withAlpha (0.85f));
        g.drawEllipse (circle, 1.5f);
        g.setFont (sansFont (17.0f, 500));
        g.drawText (mark, circle, juce::Justification::centred, false);
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // Drawn last so that neither the fill nor the text covers the outline.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);
}

PanelDialog::PanelDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon)
    : AlertWindow (title, message, icon, nullptr)
{
    setLookAndFeel (&look);
}

// The look is a member and is destroyed before the AlertWindow base, so it has to be detached here
// or the base would still refer to it while being torn down.
PanelDialog::~PanelDialog() { setLookAndFeel (nullptr); }

void PanelDialog::showAsync (std::function<void (int)> onResult, bool deleteWhenDismissed)
{
    // JUCE takes ownership of the callback object and runs it before deleting a dismissed dialog.
    // Callbacks may therefore still read the dialog, as askPanelName() does, but must not keep it.
    enterModalState (true,
                     juce::ModalCallbackFunction::create (
                         [onResult = std::move (onResult)] (int result)
                         {
                             // Callers that don't need the answer may pass null, as
                             // showPanelMessage() does.
                             if (onResult != nullptr)
                                 onResult (result);
                         }),
                     deleteWhenDismissed);
}

void showPanelMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    auto* dialog = new PanelDialog (title, message, icon);
    // Return and Escape both press the only button, so either key closes the message.
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->showAsync (nullptr);
}

void askPanelQuestion (const juce::String& title, const juce::String& message, std::function<void()> onOk)
{
    auto* dialog = new PanelDialog (title, message, juce::MessageBoxIconType::QuestionIcon);
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->showAsync (
        [onOk = std::move (onOk)] (int result)
        {
            // Cancel and Escape give 0, and the question is then dropped without telling the
            // caller.
            if (result == 1 && onOk != nullptr)
                onOk();
        });
}

void askPanelName (const juce::String& title, const juce::String& message, const juce::String& proposedName, int maxLength,
                   juce::Component& asker, std::function<void (const juce::String&)> onSave)
{
    auto* dialog = new PanelDialog (title, message, juce::MessageBoxIconType::QuestionIcon);
    dialog->addTextEditor ("name", proposedName, "Name", false);
    // With the whole proposal selected, the first key typed replaces it.
    dialog->getTextEditor ("name")->selectAll();
    // The limit applies to text entered from here on; a proposed name that is already longer isn't
    // shortened.
    dialog->getTextEditor ("name")->setInputRestrictions (maxLength);
    dialog->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->showAsync (
        [dialog, stillThere = juce::Component::SafePointer<juce::Component> (&asker), onSave = std::move (onSave)] (int result)
        {
            // The asking component may be deleted while the dialog is open. The safe pointer then
            // reads as null and the name is dropped, so onSave can rely on the asker being there.
            // The text is passed on as it stands, even when empty, so onSave has to deal with
            // that.
            if (result == 1 && stillThere != nullptr && onSave != nullptr)
                onSave (dialog->getTextEditorContents ("name"));
        });
}
} // namespace corvane
