#pragma once

#include "MessagePump.h"
#include "ParamText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvane_test
{
// Counts the repaint requests a visible component makes.
struct RepaintCounter : juce::CachedComponentImage
{
    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}
};

inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<int> position, juce::Point<int> pressPosition, bool shift = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                             shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier)
                                   : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, pressPosition.toFloat(), now, 1, false);
}

// Presses and releases the left button over the middle of a component that is
// on the desktop, through its window as the windowing system delivers a click:
// the same path as a user's click, mouse listeners and all.
inline void clickOn (juce::Component& target)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    const auto inPeer = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 30);
}

// Ctrl-click (Cmd-click on macOS) through the component's window, at its middle or at a point of it.
inline void commandClickOn (juce::Component& target, std::optional<juce::Point<int>> local = {})
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    const auto inPeer = peer->getComponent().getLocalPoint (&target, local.value_or (target.getLocalBounds().getCentre())).toFloat();
    const auto time = juce::Time::currentTimeMillis();
    // Events take the keyboard's modifiers from here, as the windowing system leaves them.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::commandModifier;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys::commandModifier,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 30);
    juce::ModifierKeys::currentModifiers = {};
}

// Presses on the middle of a component, drags the pointer up by distance in
// even moves and releases it, through its window.
inline void dragUp (juce::Component& target, int distance, int moves)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    const auto start = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time += 20);
    };
    const auto end = start.translated (0.0f, (float) -distance);
    send (start, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i <= moves; ++i)
        send (start.translated (0.0f, (float) (-distance * i / moves)), juce::ModifierKeys::leftButtonModifier);
    send (end, {});
}

// Moves the pointer over a point of a component, as the windowing system reports a move.
inline void hoverOver (juce::Component& target, juce::Point<int> local)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    // The pointer itself too: what is under it is asked of the windowing system.
    juce::Desktop::setMousePosition (target.localPointToGlobal (local));
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->getComponent().getLocalPoint (&target, local).toFloat(),
                            juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

// Wheel notches over a point of a component (up positive), shift held or not.
inline void wheelOver (juce::Component& target, juce::Point<int> local, int notches, bool shift = false)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    hoverOver (target, local);
    juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 50.0f / 256.0f * (notches > 0 ? 1.0f : -1.0f);
    for (int i = 0; i < std::abs (notches); ++i)
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                peer->getComponent().getLocalPoint (&target, local).toFloat(), juce::Time::currentTimeMillis(), wheel);
    juce::ModifierKeys::currentModifiers = {};
}

// A key typed on the computer keyboard, to whichever component has the focus; true when one took it.
inline bool typeKey (juce::Component& inWindow, const juce::KeyPress& key)
{
    auto* peer = inWindow.getPeer();
    jassert (peer != nullptr);
    return peer->handleKeyPress (key);
}

} // namespace corvane_test

namespace corvane_test
{
using corvane::pumpMessages;

// The first button below a component that shows the text, or null.
inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}

// The pixel at (x, y) of an image.
inline juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }
} // namespace corvane_test
