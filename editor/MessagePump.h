#pragma once

#include <juce_events/juce_events.h>

// One step of the framework's message loop, as runDispatchLoopUntil takes it;
// that call is only declared where modal loops are allowed, which the plug-in
// does not allow.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace corvane
{
// Runs the message loop for a while, so timers and asynchronous callbacks
// arrive. A stopped dispatch loop cannot be run again, so this takes the
// loop's single steps itself.
inline void pumpMessages (int milliseconds = 50)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace corvane
