/*
 * Shows the manager's presets in two lists and passes the user's choices back to the manager.
 * Everything shown comes from refresh, which runs on a new search text, a new category selection
 * and the manager's change messages, and rebuilds categories and visibleIndices. The browser
 * itself is the model of the category list, and PresetModel that of the preset list. A row there
 * is a position in visibleIndices, whose value is the index the manager knows the preset by, so a
 * row must be translated before it goes to the manager.
 */
#include "PresetBrowser.h"

#include "PanelDialog.h"
#include "PanelPalette.h"

namespace corvane
{
using namespace corvane_panel;

namespace
{
    const juce::Colour kButtonFill { 0xff121616 };
    const juce::Colour kSeparator { 0xff1e2222 };
    const juce::Colour kText { 0xfff2f2f3 };

    juce::Font monospaced (float height) { return { juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain }; }

    // The highlight lies one unit inside the row on each side, so a row of 128 by 22 gets one of
    // 126 by 20. The limits at 0 keep a tiny row from getting a negative size.
    void paintRowHighlight (juce::Graphics& g, int width, int height)
    {
        g.setColour (kButtonFill);
        g.fillRoundedRectangle (juce::Rectangle<int> (1, 1, std::max (0, width - 2), std::max (0, height - 2)).toFloat(), 3.0f);
    }
} // namespace

PresetBrowser::PresetBrowser (PresetManager& managerToUse)
    : manager (managerToUse)
{
    manager.addChangeListener (this);

    searchBox.setTextToShowWhenEmpty ("SEARCH", palette::outlineGrey);
    searchBox.setFont (monospaced (12.0f));
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff121616));
    searchBox.setColour (juce::TextEditor::outlineColourId, kSeparator);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, palette::signalGreen);
    searchBox.setColour (juce::TextEditor::textColourId, kText);
    searchBox.setColour (juce::TextEditor::highlightColourId, atAlpha (palette::signalGreen, 0.25f));
    searchBox.onTextChange = [this] { refresh(); };
    addAndMakeVisible (searchBox);

    categoryList.setModel (this);
    categoryList.setRowHeight (22);
    categoryList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (categoryList);

    presetList.setModel (&presetModel);
    presetList.setRowHeight (24);
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (presetList);

    for (auto* button : { &saveAsButton, &deleteButton, &revealButton, &closeButton })
    {
        button->setColour (juce::TextButton::buttonColourId, kButtonFill);
        button->setColour (juce::TextButton::textColourOffId, kText);
        addAndMakeVisible (*button);
    }
    saveAsButton.onClick = [this] { openSaveDialog(); };
    deleteButton.onClick = [this] { confirmDeleteSelected(); };
    revealButton.onClick = [this]
    {
        // Does nothing while the user folder does not exist.
        if (const auto folder = manager.getUserFolder(); folder.isDirectory())
            folder.revealToUser();
    };
    closeButton.onClick = [this] { close(); };

    // The category rows exist only after the first refresh; selecting "All" refreshes again.
    refresh();
    categoryList.selectRow (0);
}

PresetBrowser::~PresetBrowser()
{
    // The manager lives on after the browser, so it must not keep it as a listener. The lists let
    // go of their models here because presetModel, declared after them, is destroyed before them,
    // and the category list's model is this very object.
    manager.removeChangeListener (this);
    categoryList.setModel (nullptr);
    presetList.setModel (nullptr);
}

juce::StringArray PresetBrowser::listCategories() const
{
    juce::StringArray list { PresetManager::allCategories };
    // Presets in Hall, Plate and Hall give "All", Hall, Plate. The comparison heeds case, so Hall
    // and hall would be two rows.
    for (const auto& entry : manager.getPresets())
        list.addIfNotAlreadyThere (entry.category);
    return list;
}

void PresetBrowser::refresh()
{
    categories = listCategories();
    // With no row selected the list returns -1, which becomes row 0, "All". If the list has
    // shrunk, the row is held to the last one: row 5 of what are now four categories becomes row
    // 3. The list has at least the "All" row, so the index is valid.
    const int row = juce::jlimit (0, categories.size() - 1, std::max (0, categoryList.getSelectedRow()));
    visibleIndices = manager.filterPresets (categories[row], searchBox.getText());

    // The lists ask for their row counts here, so both arrays must be up to date by now. The
    // preset list is also repainted outright, since a new filter can give other presets in the
    // same number of rows; the last repaint renews the counter.
    categoryList.updateContent();
    presetList.updateContent();
    presetList.repaint();
    repaint();
}

// Reads, for example, "3 OF 40 SHOWN": the rows that pass the filter, out of all the manager has.
juce::String PresetBrowser::counterText() const
{
    return juce::String (visibleIndices.size()) + " OF " + juce::String (manager.getPresets().size()) + " SHOWN";
}

void PresetBrowser::applyRow (int row)
{
    // With visibleIndices of 4 and 9, row 1 loads preset 9. A row of -1 or past the end is
    // ignored.
    if (juce::isPositiveAndBelow (row, visibleIndices.size()))
        manager.loadPreset (visibleIndices[row]);
}

void PresetBrowser::close()
{
    if (onClose)
        onClose();
}

void PresetBrowser::PresetModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // The preset is loaded first, because close deletes the browser and this model with it;
    // nothing may follow that call.
    browser.applyRow (row);
    browser.close();
}

//==============================================================================
void PresetBrowser::openSaveDialog()
{
    // Not owned by the browser: showAsync deletes the dialog when it is dismissed, as its second
    // argument is left at true.
    auto* dialog = new PanelDialog ("Save preset", {}, juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor ("name", manager.getCurrentPresetName(), "Name");
    auto choices = listCategories();
    // "All" is a choice of the filter and not a category to save a preset in.
    choices.removeString (PresetManager::allCategories);
    dialog->addComboBox ("cat", choices, "Category");
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The dialog may outlive the browser, and even the plug-in: it holds only a weak reference to the manager.
    juce::WeakReference<PresetManager> presets (&manager);
    // The callback reads the name and the category out of the dialog itself, so the dialog must
    // exist until the callback has returned. Nothing of the browser is captured.
    dialog->showAsync (
        [dialog, presets] (int result)
        {
            // Result 1 is the Save button or Return; Cancel and Escape give 0. The weak reference
            // turns null once the manager is gone, and the answer is then dropped.
            if (result == 1 && presets != nullptr)
            {
                const auto saved
                    = presets->savePreset (dialog->getTextEditorContents ("name"), dialog->getComboBoxComponent ("cat")->getText());
                if (saved.failed())
                    showPanelMessage (juce::MessageBoxIconType::WarningIcon, "Save failed", saved.getErrorMessage());
            }
        });
}

void PresetBrowser::confirmDeleteSelected()
{
    const int row = presetList.getSelectedRow();
    // Without a selection the row is -1, and no question is asked.
    if (! juce::isPositiveAndBelow (row, visibleIndices.size()))
        return;
    const int index = visibleIndices[row];
    const auto entry = manager.getPresets()[index];
    // A factoryIndex of 0 or more marks a factory preset, which cannot be deleted from here; only
    // user presets, with a negative one, go on to the question.
    if (entry.factoryIndex >= 0)
        return;

    juce::WeakReference<PresetManager> presets (&manager);
    // As in openSaveDialog, the callback captures the weak reference and the index but not the
    // browser, which may be closed before the answer comes.
    askPanelQuestion ("Delete preset", "Delete \"" + entry.name + "\"?",
                      [presets, index]
                      {
                          if (presets == nullptr)
                              return;
                          // A failure is reported, not passed over.
                          if (const auto deleted = presets->deletePreset (index); deleted.failed())
                              showPanelMessage (juce::MessageBoxIconType::WarningIcon, "Delete failed", deleted.getErrorMessage());
                      });
}

//==============================================================================
void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list may ask for a row beyond the end of its model's data, so the row is checked before it
    // is used.
    if (! juce::isPositiveAndBelow (row, categories.size()))
        return;
    if (selected)
        paintRowHighlight (g, width, height);
    g.setFont (monospaced (11.0f));
    g.setColour (selected ? palette::signalGreen : palette::legendGrey);
    g.drawText (categories[row].toUpperCase(), 8, 0, width - 16, height, juce::Justification::centredLeft, false);
}

void PresetBrowser::PresetModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, browser.visibleIndices.size()))
        return;
    const int index = browser.visibleIndices[row];
    const auto entry = browser.manager.getPresets()[index];
    // Compared by manager index and not by row, so the mark stays with the loaded preset however
    // the list is filtered. It is separate from the selection: a row can be current, selected,
    // both or neither.
    const bool current = index == browser.manager.getCurrentIndex();

    if (selected)
        paintRowHighlight (g, width, height);
    if (current)
    {
        g.setColour (palette::signalGreen);
        // A 4 by 4 square at mid-height, in the margin left of the name: in a row 24 high it
        // covers 10 to 14.
        g.fillRect (2, height / 2 - 2, 4, 4);
    }

    g.setFont (juce::Font (13.0f));
    g.setColour (current ? palette::signalGreen : kText);
    g.drawText (entry.name, 14, 0, width - 96, height, juce::Justification::centredLeft, false);

    g.setFont (monospaced (10.0f));
    g.setColour (palette::outlineGrey);
    // User presets show USER in place of their category. The column ends 8 units before the right
    // edge, so in a row 300 wide it runs from 210 to 292.
    g.drawText (entry.factoryIndex < 0 ? juce::String ("USER") : entry.category.toUpperCase(), width - 90, 0, 82, height,
                juce::Justification::centredRight, false);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (atAlpha (palette::panelBase, 0.98f));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (kSeparator);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    // The title and the counter share this rectangle, one aligned left and the other right.
    const juce::Rectangle<int> header (16, 12, getWidth() - 32, std::min (getHeight() - 24, 14));
    g.setFont (monospaced (12.0f));
    g.setColour (palette::signalGreen);
    g.drawText ("PRESETS", header, juce::Justification::topLeft, false);
    g.setFont (monospaced (10.0f));
    g.setColour (palette::legendGrey);
    g.drawText (counterText(), header, juce::Justification::topRight, false);

    g.setColour (kSeparator);
    // Relies on categoryListBounds from resized. The line stands in the 17-unit gap between the
    // lists, with 8 units free on either side.
    g.drawVerticalLine (categoryListBounds.getRight() + 8, (float) categoryListBounds.getY(), (float) categoryListBounds.getBottom());
}

void PresetBrowser::resized()
{
    // Cuts the area up from the outside in, so the order of the cuts is the layout. At 600 by 400
    // the search box takes y 40 to 64, the buttons 354 to 384 and the lists 74 to 344, with
    // categories at x 16 to 144 and presets at 161 to 584. The first 24 units are left free for
    // the header that paint draws.
    auto area = getLocalBounds().reduced (16);
    area.removeFromTop (24);
    searchBox.setBounds (area.removeFromTop (24));
    area.removeFromTop (10);
    auto buttons = area.removeFromBottom (30);
    area.removeFromBottom (10);

    categoryListBounds = area.removeFromLeft (128);
    categoryList.setBounds (categoryListBounds);
    area.removeFromLeft (17);
    presetList.setBounds (area);

    for (auto* button : { &saveAsButton, &deleteButton, &revealButton })
    {
        // Each button with its gap takes 94 units, so they start at x 16, 110 and 204. A cut gives
        // no more than what is left, so in a narrow browser the buttons shrink and do not overlap;
        // CLOSE takes its share last, from the right.
        button->setBounds (buttons.removeFromLeft (88));
        buttons.removeFromLeft (6);
    }
    closeButton.setBounds (buttons.removeFromRight (88));
}
} // namespace corvane
