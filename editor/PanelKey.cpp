/*
 * One key of the panel: its setup from a table row, its mouse handling, its accessibility and its
 * drawing. showRow gives the key its fixed look, and the setters follow the plug-in's state
 * afterwards, repainting only on a real change. A press becomes a reset, a drag or an ordinary
 * click; the flags resetting and dragging, set in mouseDown and mouseDrag, tell mouseUp which it
 * was. Drag and wheel movement both collect fractions and hand on whole steps.
 */
#include "PanelKey.h"

#include "KeyLooks.h"
#include "PanelTips.h"
#include "ParameterPages.h"
#include "PartAccessibility.h"
#include "views/CorvaneLookAndFeel.h"

#include <cmath>

namespace corvane_panel
{
juce::Colour stripeColour (KeyStyle style)
{
    switch (style)
    {
        case KeyStyle::ReverbPage:
        case KeyStyle::EchoPage: return palette::stripeBlueGrey;
        case KeyStyle::ReverbProgram:
        case KeyStyle::MemoryWrite:
        case KeyStyle::MemoryRead: return palette::stripeLavender;
        case KeyStyle::EchoProgram: return palette::stripeTeal;
        case KeyStyle::Filter:
        case KeyStyle::Digit:
        case KeyStyle::Enter:
        case KeyStyle::Function:
        case KeyStyle::Buzzer: break;
    }

    // The styles that break out of the switch share this grey.
    return palette::legendGrey;
}

void PanelKey::showRow (const KeyRow& row)
{
    setStyle (row.style);
    // A row with a parameter is a switch: it starts with its off legend, and showSwitchState puts
    // in the right one once the toggle state is known.
    if (row.param)
        setLegends (switchLegend (row, false), {});
    else
        setLegends (row.upperLegend, row.lowerLegend);
    setTitle (corvane::keyTitle (row));
    // The button flips its own toggle state on each click, which showSwitchState then reads.
    if (row.light == KeyLight::ownState)
        setClickingTogglesState (true);
    if (row.group == KeyGroup::pageKeys)
        setSubLegend (corvane::rangeLegend (corvane::parameterPages[(size_t) row.index]));
    // Held down, the key repeats after 350 ms and then every 70 ms, about 14 times a second. The
    // minimum equals the interval, so it does not speed up.
    if (row.action == KeyAction::nudgeUp || row.action == KeyAction::nudgeDown)
        setRepeatSpeed (350, 70, 70);
    setVisible (true);
}

void PanelKey::showSwitchState (const KeyRow& row)
{
    setLegends (switchLegend (row, getToggleState()), {});
    setLit (getToggleState());
}

bool hasLed (KeyStyle style)
{
    // The list names the styles without an LED, so a style added later gets one unless it is
    // listed here.
    return ! (style == KeyStyle::MemoryWrite || style == KeyStyle::MemoryRead || style == KeyStyle::Digit || style == KeyStyle::Enter);
}

PanelKey::PanelKey()
    : juce::Button ({})
{
    // A key that took the focus would draw typed digits away from the editor, or close the typed
    // entry field in the middle of an entry.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PanelKey::setStyle (KeyStyle newStyle)
{
    if (style != newStyle)
    {
        style = newStyle;
        repaint();
    }
}

void PanelKey::setLit (bool shouldBeLit)
{
    if (lit != shouldBeLit)
    {
        lit = shouldBeLit;
        repaint();
    }
}

void PanelKey::setDimmed (bool shouldBeDimmed)
{
    if (dimmed != shouldBeDimmed)
    {
        dimmed = shouldBeDimmed;
        repaint();
    }
}

void PanelKey::setSubLegend (const juce::String& newSubLegend)
{
    if (subLegend != newSubLegend)
    {
        subLegend = newSubLegend;
        repaint();
    }
}

void PanelKey::setLegends (const juce::String& upper, const juce::String& lower)
{
    if (upperLegend != upper || lowerLegend != lower)
    {
        upperLegend = upper;
        lowerLegend = lower;
        repaint();
    }
}

//==============================================================================
void PanelKey::mouseDown (const juce::MouseEvent& e)
{
    // A dimmed key, or one with no reset handler, treats a command-click as an ordinary press.
    resetting = onResetToDefault != nullptr && e.mods.isCommandDown() && ! dimmed;
    if (resetting)
    {
        onResetToDefault();
        // Button::mouseDown is skipped, so the key never goes down and no click follows. The flag
        // stays set until the release, which makes mouseDrag and mouseUp ignore the rest of this
        // press.
        return;
    }

    pressPosition = e.getPosition();
    lastDragPosition = pressPosition;
    dragging = false;
    dragRemainder = 0.0f;
    Button::mouseDown (e);
}

void PanelKey::mouseDrag (const juce::MouseEvent& e)
{
    if (resetting)
        return;
    if (onDragSteps == nullptr || dimmed)
    {
        Button::mouseDrag (e);
        return;
    }

    const auto position = e.getPosition();

    if (! dragging)
    {
        // Movement under 3 pixels on both axes still counts as a click, so a slightly unsteady
        // press works. lastDragPosition is not moved on here, so this first travel counts once the
        // drag begins.
        if (std::abs (position.x - pressPosition.x) < 3 && std::abs (position.y - pressPosition.y) < 3)
            return;

        dragging = true;
    }

    const int dx = position.x - lastDragPosition.x;
    // Taken the other way round from dx, because y grows downwards on screen: moving up or right
    // raises the value.
    const int dy = lastDragPosition.y - position.y;
    lastDragPosition = position;

    // Only the larger movement counts, sideways on a tie: 2 right and 5 down gives -5.
    const int d = std::abs (dy) > std::abs (dx) ? dy : dx;
    // Eight pixels make a step, or 32 with shift. A move of 20 pixels is 2.5 steps: 2 are sent and
    // 0.5 waits for the next event. trunc rounds towards zero, so both directions behave alike.
    dragRemainder += (float) d / (e.mods.isShiftDown() ? 32.0f : 8.0f);

    const float whole = std::trunc (dragRemainder);

    if (whole == 0.0f)
        return;

    dragRemainder -= whole;
    onDragSteps (whole);
}

void PanelKey::mouseUp (const juce::MouseEvent& e)
{
    if (resetting)
    {
        resetting = false;
        return;
    }

    if (dragging)
    {
        // A drag adjustment never ends in a click; the key only returns to its resting look.
        dragging = false;
        // Button::mouseUp, which would set this state, is skipped because it would also fire the
        // click.
        setState (isMouseOver() ? buttonOver : buttonNormal);
        // Tells the owner that the drag is over, so it can close the change gesture the drag steps
        // belong to.
        if (onDragEnd != nullptr)
            onDragEnd();
        return;
    }

    Button::mouseUp (e);
}

void PanelKey::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Left to the base class, the wheel event goes on to the parent component.
    if (onWheelNotches == nullptr || dimmed)
    {
        Button::mouseWheelMove (e, wheel);
        return;
    }

    if (const int notches = wholeNotches (wheelRemainder, wheel); notches != 0)
        onWheelNotches (notches, e.mods.isShiftDown());
}

int wholeNotches (float& remainder, const juce::MouseWheelDetails& wheel)
{
    // One notch of a common mouse wheel is about 0.2; a touchpad sends many smaller steps.
    const float delta = std::abs (wheel.deltaY) >= std::abs (wheel.deltaX) ? wheel.deltaY : -wheel.deltaX;
    // A reversed (natural) scroll is turned back, so the same physical movement has the same
    // effect either way. With 0.75 of a notch waiting, an event worth 0.5 returns 1 and leaves
    // 0.25.
    remainder += (wheel.isReversed ? -delta : delta) / PanelKey::kWheelNotch;
    const float whole = std::trunc (remainder);
    remainder -= whole;
    return (int) whole;
}

namespace
{
    // A key for screen readers: its title, the press action, and what it holds now as its value.
    class KeyAccessibility : public juce::AccessibilityHandler
    {
    public:
        // The functions hold the key by reference, which is sound because a component owns its
        // accessibility handler. valueSource is looked up at each reading, so it may be set later;
        // without one the value is empty.
        explicit KeyAccessibility (PanelKey& keyToUse)
            : AccessibilityHandler (
                keyToUse, juce::AccessibilityRole::button,
                juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&keyToUse] { keyToUse.triggerClick(); }),
                Interfaces { std::unique_ptr<juce::AccessibilityValueInterface> (new ReadOnlyText (
                    [&keyToUse] { return keyToUse.valueSource != nullptr ? keyToUse.valueSource() : juce::String(); })) }),
              key (keyToUse)
        {}

        juce::String getHelp() const override { return key.getTooltip(); }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = AccessibilityHandler::getCurrentState();
            // Only keys that toggle are reported as checkable; the others are plain push buttons
            // to a screen reader.
            if (key.getClickingTogglesState())
            {
                state = state.withCheckable();
                if (key.getToggleState())
                    state = state.withChecked();
            }
            return state;
        }

    private:
        PanelKey& key;
    };
} // namespace

std::unique_ptr<juce::AccessibilityHandler> PanelKey::createAccessibilityHandler() { return std::make_unique<KeyAccessibility> (*this); }

//==============================================================================
juce::Rectangle<float> PanelKey::ledArea (juce::Rectangle<float> b)
{
    const float h = b.getHeight();
    // The LED is 16% of the key's height, held between 6 and 10: a height of 30 gives 6, 50 gives
    // 8 and 80 gives 10.
    const float s = h * 0.16f < 6.0f ? 6.0f : juce::jmin (h * 0.16f, 10.0f);

    // Tall keys carry the LED in the top right corner; shorter ones have it at the left, centred
    // vertically.
    if (h >= 48.0f)
        return { b.getX() + b.getWidth() - s - 6.0f, b.getY() + 5.0f, s, s };

    return { b.getX() + 6.0f, b.getY() + h / 2.0f - s / 2.0f, s, s };
}

void PanelKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    const float r = juce::jmin (h * 0.16f, 6.0f);

    g.setColour (down ? palette::keyCap.darker (0.2f) : (highlighted ? palette::keyCap.brighter (0.35f) : palette::keyCap));
    g.fillRoundedRectangle (b, r);

    // The sheen covers the top 42% of the cap and fades to nothing there. A pressed key goes
    // without it and looks sunken.
    if (! down)
    {
        g.setGradientFill (juce::ColourGradient (atAlpha (juce::Colours::white, 0.055f), x + w / 2.0f, y,
                                                 juce::Colours::white.withAlpha (0.0f), x + w / 2.0f, y + h * 0.42f, false));
        g.fillRoundedRectangle (x, y, w, juce::jmax (h - h * 0.58f, 0.0f), r);
    }

    g.setColour (palette::outlineGrey);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), r, 1.0f);

    if (! dimmed)
    {
        g.setColour (atAlpha (stripeColour (style), 0.85f));
        g.fillRect (x + 1.0f, y + h / 2.0f - h * 0.28f, 3.0f, h * 0.56f);
    }

    if (hasLed (style))
    {
        const auto led = ledArea (b);

        // A dimmed key shows its LED dark even while lit is set; the flag is kept and shows again
        // when the dimming ends.
        if (lit && ! dimmed)
        {
            g.setColour (atAlpha (palette::signalGreen, 0.35f));
            g.fillEllipse (led.expanded (2.5f));
            g.setColour (palette::signalGreen);
        }
        else
        {
            g.setColour (palette::signalGreenOff);
        }

        g.fillEllipse (led);
        g.setColour (atAlpha (juce::Colours::black, 0.45f));
        g.drawEllipse (led, 1.0f);
    }

    const auto legendColour = dimmed ? palette::outlineGrey : palette::keyLegend;
    const auto bounds = getLocalBounds();
    const int X = bounds.getX(), Y = bounds.getY(), W = bounds.getWidth(), H = bounds.getHeight();
    const int textW = juce::jmax (W - 8, 0);
    int A = juce::jmax (H - 6, 0);

    if (subLegend.isNotEmpty())
    {
        // On a key 60 high the strip is 10 and its font 9. It comes off the bottom of the 54 left
        // inside the margins, so the main legends are centred in the remaining 44.
        const int F = juce::jlimit (8, 12, H / 6);
        const int strip = juce::jmin (A, F);
        g.setFont (corvane::monoFont ((float) F - 1.0f, 400));
        g.setColour (atAlpha (legendColour, 0.7f));
        g.drawText (subLegend, X + 4, Y + 3 + A - strip, W - 8, strip, juce::Justification::centred, false);
        A -= strip;
    }

    if (upperLegend.isEmpty() && lowerLegend.isEmpty())
        return;

    const bool twoLines = lowerLegend.isNotEmpty();
    const float height = twoLines ? juce::jlimit (8.0f, 12.0f, (float) H * 0.2f) : juce::jlimit (8.0f, 13.0f, (float) H * 0.26f);
    g.setFont (corvane::sansFont (height, 600));

    const auto shadow = atAlpha (juce::Colours::black, 0.35f);

    if (twoLines)
    {
        // Integer halving: of 43 rows the upper legend gets 21 and the lower 22, so no row is
        // lost.
        const int top = A / 2;
        const juce::Rectangle<int> upperArea (X + 4, Y + 3, W - 8, top);
        const juce::Rectangle<int> lowerArea (X + 4, Y + 3 + top, W - 8, A - top);

        // Both shadows go down first, one pixel lower, so that neither falls across a legend
        // already drawn.
        g.setColour (shadow);
        g.drawText (upperLegend, upperArea.translated (0, 1), juce::Justification::centred, false);
        g.drawText (lowerLegend, lowerArea.translated (0, 1), juce::Justification::centred, false);
        g.setColour (legendColour);
        g.drawText (upperLegend, upperArea, juce::Justification::centred, false);
        g.drawText (lowerLegend, lowerArea, juce::Justification::centred, false);
    }
    else
    {
        const juce::Rectangle<int> area (X + 4, Y + 3, textW, A);
        g.setColour (shadow);
        g.drawText (upperLegend, area.translated (0, 1), juce::Justification::centred, false);
        g.setColour (legendColour);
        g.drawText (upperLegend, area, juce::Justification::centred, false);
    }
}
} // namespace corvane_panel
