#pragma once

#include "CorvaneLookAndFeel.h"

#include <functional>

namespace corvane
{
// The panel's dialogs in its own type and colours. Each carries its look with
// it, so it can stay open after the editor that opened it has closed.
class PanelDialog : public juce::AlertWindow
{
public:
    PanelDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon);
    ~PanelDialog() override;

    // Shown at once and deleted when dismissed; the callback gets the button's result.
    void showAsync (std::function<void (int result)> onResult, bool deleteWhenDismissed = true);

private:
    class Look : public CorvaneLookAndFeel
    {
    public:
        Look();
        juce::Font getAlertWindowTitleFont() override;
        juce::Font getAlertWindowMessageFont() override;
        juce::Font getAlertWindowFont() override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                           juce::TextLayout& textLayout) override;
    };

    Look look;
};

// A message with one OK button, such as "Save failed".
void showPanelMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

// A question with OK and Cancel; onOk runs only for OK.
void askPanelQuestion (const juce::String& title, const juce::String& message, std::function<void()> onOk);

// A name of at most maxLength characters, the proposed one selected so that
// typing replaces it. onSave runs only for SAVE, and only if `asker` still
// exists then: a host may close the editor while the dialog is open.
void askPanelName (const juce::String& title, const juce::String& message, const juce::String& proposedName, int maxLength,
                   juce::Component& asker, std::function<void (const juce::String& name)> onSave);
} // namespace corvane
