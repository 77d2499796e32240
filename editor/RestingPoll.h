#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace corvane_panel
{
// Polls kPollHz times a second while anything moves; after a second at rest
// only kRestingPollHz times, and the first movement seen brings the full rate
// back, so a panel left alone costs next to nothing.
class RestingPoll : private juce::Timer
{
public:
    // `pollOnce` looks once and says whether anything moved.
    explicit RestingPoll (std::function<bool()> pollOnce)
        : poll (std::move (pollOnce))
    {}
    ~RestingPoll() override { stopTimer(); }

    void start() { startTimerHz (kPollHz); }

    static constexpr int kPollHz = 20, kRestingPollHz = 4, kPollsBeforeRest = kPollHz;

private:
    void timerCallback() override
    {
        quietPolls = poll() ? 0 : quietPolls + 1;
        const int rate = quietPolls >= kPollsBeforeRest ? kRestingPollHz : kPollHz;
        if (getTimerInterval() != 1000 / rate)
            startTimerHz (rate);
    }

    std::function<bool()> poll;
    int quietPolls = 0;
};
} // namespace corvane_panel
