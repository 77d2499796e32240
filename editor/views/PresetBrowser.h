#pragma once

#include "PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
// The BROWSE overlay: the manager's categories on the left, the presets that
// match the category and the search on the right, SAVE AS, DELETE, REVEAL and
// CLOSE below. It keeps no presets of its own: it works through the manager
// and follows its change messages, so PREV, NEXT and SAVE on the panel show here too.
class PresetBrowser : public juce::Component,
                      private juce::ChangeListener,
                      private juce::ListBoxModel
{
public:
    explicit PresetBrowser (PresetManager& manager);
    ~PresetBrowser() override;

    // Set by the editor; closing deletes the browser, so it is always called last.
    std::function<void()> onClose;

    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The rows the preset list shows, as manager list indices.
    const juce::Array<int>& getVisibleIndices() const noexcept { return visibleIndices; }
    const juce::StringArray& getCategories() const noexcept { return categories; }
    juce::String counterText() const;

    // What the buttons and rows do.
    void applyRow (int row);
    void openSaveDialog();
    void confirmDeleteSelected();

    juce::TextEditor searchBox;
    juce::ListBox categoryList, presetList;
    juce::TextButton saveAsButton { "SAVE AS" }, deleteButton { "DELETE" }, revealButton { "REVEAL" }, closeButton { "CLOSE" };

private:
    struct PresetModel : juce::ListBoxModel
    {
        explicit PresetModel (PresetBrowser& b)
            : browser (b)
        {}
        int getNumRows() override { return browser.visibleIndices.size(); }
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override { browser.applyRow (row); }
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        PresetBrowser& browser;
    };

    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }
    int getNumRows() override { return categories.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int) override { refresh(); }

    // "All", then every category of the list in order of first appearance.
    juce::StringArray listCategories() const;
    void close();

    PresetManager& manager;
    PresetModel presetModel { *this };
    juce::StringArray categories;
    juce::Array<int> visibleIndices;
    juce::Rectangle<int> categoryListBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace corvane
