// The Standalone app: the framework's own, but for its settings file, which is
// checked before the framework reads it, and a notice bar above the panel that
// says when a damaged one was put aside.

#include "SettingsFile.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdio>

namespace corvane::standalone
{
namespace
{
    // A strip between the title bar and the panel, with an OK that closes it.
    class NoticeBar : public juce::Component
    {
    public:
        // AppWindow uses this for the border, the bar's bounds and both size changes, which must
        // agree for the panel to keep its size.
        static constexpr int height = 30;

        NoticeBar (const juce::String& text, const juce::String& detail, std::function<void()> onDismiss)
        {
            message.setText (text, juce::dontSendNotification);
            message.setColour (juce::Label::textColourId, juce::Colours::black);
            // A long text is squeezed to 80% of its width before it is cut short; the tooltip
            // carries the longer version.
            message.setMinimumHorizontalScale (0.8f);
            message.setTooltip (detail);
            addAndMakeVisible (message);

            dismiss.onClick = std::move (onDismiss);
            addAndMakeVisible (dismiss);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightgoldenrodyellow); }

        void resized() override
        {
            // Of the 30 pixels of height, 22 remain after the margins. The button takes 60 at the
            // right, and the label gets the rest less a gap of 6.
            auto area = getLocalBounds().reduced (6, 4);
            dismiss.setBounds (area.removeFromRight (60));
            message.setBounds (area.withTrimmedRight (6));
        }

    private:
        juce::Label message;
        juce::TextButton dismiss { "OK" };
    };

    class AppWindow : public juce::StandaloneFilterWindow
    {
    public:
        AppWindow (const juce::String& title, juce::PropertySet* settings, bool ownsSettings, const juce::String& notice,
                   const juce::String& noticeDetail)
            : StandaloneFilterWindow (title,
                                      juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                      settings, ownsSettings)
        {
            // Without a notice noticeBar stays null, and the overrides below give the framework's
            // own layout.
            if (notice.isEmpty())
                return;

            // The bar must exist before setSize, because the layout that follows asks for the
            // border. Capturing this is fine as the window owns the bar.
            noticeBar = std::make_unique<NoticeBar> (notice, noticeDetail, [this] { closeNotice(); });
            // Qualified because ResizableWindow manages its own children and objects, in debug
            // builds, to components added through its own version.
            Component::addAndMakeVisible (*noticeBar);
            // The window grows by the bar, so the panel keeps its size.
            setSize (getWidth(), getHeight() + NoticeBar::height);
        }

        // Reserves the strip for the bar above the content: a top border of 26 becomes 56. While
        // the base constructor runs, its calls reach the base version, so noticeBar is not read
        // before it is constructed.
        juce::BorderSize<int> getContentComponentBorder() override
        {
            auto border = StandaloneFilterWindow::getContentComponentBorder();
            if (noticeBar != nullptr)
                border.setTop (border.getTop() + NoticeBar::height);
            return border;
        }

        void resized() override
        {
            StandaloneFilterWindow::resized();

            if (noticeBar != nullptr)
            {
                const auto border = getContentComponentBorder();
                // The border already includes the bar, so its top less the height is where the bar
                // starts: 56 - 30 = 26.
                noticeBar->setBounds (border.getLeft(), border.getTop() - NoticeBar::height, getWidth() - border.getLeftAndRight(),
                                      NoticeBar::height);
            }
        }

    private:
        void closeNotice()
        {
            // Deleted after its own click has returned.
            juce::MessageManager::callAsync (
                [safe = juce::Component::SafePointer<AppWindow> (this)]
                {
                    // The window may have closed before this runs, which clears the safe pointer.
                    // A second click queued before the first was handled finds the bar already
                    // gone, so the window shrinks only once.
                    if (safe == nullptr || safe->noticeBar == nullptr)
                        return;
                    // Removed before the resize, so that the new layout no longer reserves the
                    // strip.
                    safe->noticeBar.reset();
                    safe->setSize (safe->getWidth(), safe->getHeight() - NoticeBar::height);
                });
        }

        std::unique_ptr<NoticeBar> noticeBar;
    };

    class StandaloneApp : public juce::JUCEApplication
    {
    public:
        // Sets only where the settings live; initialise needs this to work out the file's path. No
        // file is opened here.
        StandaloneApp()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
            options.folderName = "~/.config";
#endif
            appProperties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            // This only computes the path. The check has to come before getUserSettings, which
            // opens and reads the file.
            const auto settingsFile = appProperties.getStorageParameters().getDefaultFile();
            const auto damaged = checkSettingsFile (settingsFile);

            juce::String notice, noticeDetail;
            if (damaged.has_value())
            {
                // The bar shows file names only; its tooltip and standard error get the full
                // paths.
                notice = describe (*damaged, settingsFile, false);
                noticeDetail = describe (*damaged, settingsFile);
                std::fprintf (stderr, "%s: %s\n", JucePlugin_Name, noticeDetail.toRawUTF8());
            }

            // A damaged file that could not be moved aside is never opened: the
            // framework would block on a pipe, and write over it on quitting.
            const bool inMemoryOnly = damaged.has_value() && damaged->keptAs == juce::File();
            // Ownership differs: the plain set belongs to the window, which is told so by
            // inMemoryOnly, while the user settings stay with appProperties and must not be
            // deleted by the window.
            auto* settings = inMemoryOnly ? new juce::PropertySet() : appProperties.getUserSettings();

            mainWindow = std::make_unique<AppWindow> (getApplicationName(), settings, inMemoryOnly, notice, noticeDetail);
            mainWindow->setVisible (true);
        }

        void shutdown() override
        {
            // The window goes first, since it still writes its position to the settings as it
            // closes; the save after it then includes that. In a memory-only run no file was
            // opened, so there is nothing to save.
            mainWindow = nullptr;
            appProperties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            // Saved before anything closes, while the plug-in still exists.
            if (mainWindow != nullptr)
                mainWindow->pluginHolder->savePluginState();

            // True when a modal component was open. Those need the message loop to finish closing,
            // so the quit is tried again after 100 ms, and repeats until none is left.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100,
                                             []
                                             {
                                                 if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                     app->systemRequestedQuit();
                                             });
            }
            else
            {
                quit();
            }
        }

    private:
        // Declared before the window so that it is destroyed after it: the window may hold a
        // pointer to settings owned here.
        juce::ApplicationProperties appProperties;
        std::unique_ptr<AppWindow> mainWindow;
    };
} // namespace
} // namespace corvane::standalone

// JUCE's start-up code calls this by name, so it must stay outside the namespaces with this exact
// signature. The caller takes ownership of the new object.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new corvane::standalone::StandaloneApp(); }
