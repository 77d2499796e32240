// Instances loaded and unloaded hundreds of times while the plug-in's own
// message thread runs its timers: the parameter state's flush timer, armed by
// a parameter change, and an open editor's. A processor built or destroyed
// while one of them fires shows here as a crash, or as a report from the
// thread or address sanitizer builds of these tests.

#include "HostSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace corvane::host;

namespace
{
std::string formatLabel (const testing::TestParamInfo<Format>& info) { return formatName (info.param); }

class HostedLifecycle : public testing::TestWithParam<Format>
{
protected:
    // One instance's life: loaded, a parameter changed, a block processed,
    // alive for up to a flush timer period or two, optionally with its editor
    // shown for a while, then unloaded.
    void liveOnce (std::mt19937& random, bool withEditor)
    {
        auto instance = loadPlugin (GetParam());
        ASSERT_NE (instance, nullptr);

        // Parameters keep changing until the end, so the flush timer runs at
        // its fastest and has work to do when the instance goes.
        const auto parameters = hostParameters (*instance);
        const auto changeParameters = [&]
        {
            parameters[(int) (random() % (unsigned) parameters.size())]->setValueNotifyingHost (
                std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
            processSilence (*instance);
        };
        changeParameters();

        const auto lifetime = std::chrono::milliseconds (random() % 160);

        if (withEditor)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (0);
            editor->setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) lifetime.count() + 20);
            editor.reset();
            ++lives;
            return;
        }

        for (const auto end = std::chrono::steady_clock::now() + lifetime; std::chrono::steady_clock::now() < end;)
        {
            changeParameters();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        changeParameters();

        ++lives;
    }

    // Lives on a thread of its own, which stands in as the host's message thread meanwhile.
    void liveOnAnotherThread (int count, unsigned seed)
    {
        auto* messageManager = juce::MessageManager::getInstance();
        std::thread other (
            [&]
            {
                messageManager->setCurrentThreadAsMessageThread();
                std::mt19937 random (seed);
                for (int i = 0; i < count && ! HasFatalFailure(); ++i)
                    liveOnce (random, false);
            });
        other.join();
        messageManager->setCurrentThreadAsMessageThread();
    }

    int lives = 0;
};
} // namespace

TEST_P (HostedLifecycle, LoadsAndUnloadsFromTheHostThreadAndFromOthers)
{
    const auto start = std::chrono::steady_clock::now();
    std::mt19937 random (29);

    for (int i = 0; i < 100 && ! HasFatalFailure(); ++i)
        liveOnce (random, false);

    liveOnAnotherThread (50, 1);
    liveOnAnotherThread (50, 2);

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ (lives, 200);
    RecordProperty ("lives", lives);
    std::printf ("%s: %d loads and unloads in %.1f s\n", formatName (GetParam()), lives, seconds);
}

TEST_P (HostedLifecycle, LoadsAndUnloadsWithItsEditorOpenedAndClosed)
{
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "JUCE's LV2 host posts calls to the window it embeds the plug-in's editor in after that window is gone, "
                        "and crashes itself in about one run in three";

    const auto start = std::chrono::steady_clock::now();
    std::mt19937 random (30);

    for (int i = 0; i < 100 && ! HasFatalFailure(); ++i)
        liveOnce (random, true);

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ (lives, 100);
    std::printf ("%s: %d loads and unloads with the editor in %.1f s\n", formatName (GetParam()), lives, seconds);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLifecycle, testing::Values (Format::vst3, Format::lv2), formatLabel);
