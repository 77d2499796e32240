/*
 * Keeps one list in which factory rows come first and user files follow, and addresses presets by
 * their index in it. Loading sends a preset's values one by one through setInGesture into the
 * shared parameter state; saving writes the current raw values to an XML file that loading can
 * read back. Saving and deleting change the folder first and then rebuild the list from it, so the
 * list mirrors the disk. A rebuild can shift user entries, which is why both set the current index
 * anew afterwards.
 */
#include "PresetManager.h"

#include "BoundedXml.h"
#include "FactoryPresets.h"
#include "Parameters.h"
#include "StoredValue.h"

namespace corvane
{
namespace
{
    // Used for files that name no category and for saves made with an empty one.
    const juce::String userCategory ("User");
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, const juce::File& folder)
    : state (stateToUse),
      userFolder (folder)
{
    rescan();
}

PresetManager::~PresetManager() = default;

// Only composes the path. The folder is created by the first savePreset that needs it.
juce::File PresetManager::getDefaultUserFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("BRENMOOR")
        .getChildFile ("Corvane")
        .getChildFile ("Presets");
}

//==============================================================================
void PresetManager::rescan()
{
    // currentIndex is left alone here, so callers that change the folder must set it themselves.
    presets.clearQuick();

    // The list is empty at this point, so each factory entry's list index equals its factoryIndex.
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        presets.add ({ factoryPresets[i].name, factoryPresets[i].category, {}, (int) i });

    if (userFolder.isDirectory())
    {
        // File-system order on purpose: the list is not sorted.
        for (const auto& file :
             userFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileExtension, juce::File::FollowSymlinks::yes))
        {
            // A file refused as too large, too deep or not a regular file is
            // listed like any unreadable one, and fails to load.
            auto category = userCategory;
            // Only the category is kept from this parse. applyUserPreset reads the file again, so
            // the values come from the file as it is when loaded.
            if (const auto xml = xml::parseFile (file))
                category = xml->getStringAttribute ("category", userCategory);

            presets.add ({ file.getFileNameWithoutExtension(), category, file, -1 });
        }
    }

    // Delivery is asynchronous, so listeners also see what a caller such as deletePreset changes
    // right after this returns.
    sendChangeMessage();
}

juce::String PresetManager::getCurrentPresetName() const
{
    // Covers both -1, when nothing is current, and an index beyond a list that has shrunk.
    if (! juce::isPositiveAndBelow (currentIndex, presets.size()))
        return "Init";
    return presets.getReference (currentIndex).name;
}

//==============================================================================
bool PresetManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, presets.size()))
        return false;

    const auto& entry = presets.getReference (index);
    if (entry.factoryIndex >= 0)
        applyFactoryPreset (entry.factoryIndex);
    else if (! applyUserPreset (entry.file))
        return false;

    // Reached only after a successful load, so a failed one keeps the previous preset current and
    // notifies nobody.
    currentIndex = index;
    sendChangeMessage();
    return true;
}

void PresetManager::applyFactoryPreset (int factoryIndex)
{
    const auto& preset = factoryPresets[(size_t) factoryIndex];
    // One gesture per parameter, so the host records each change on its own.
    for (size_t i = 0; i < factoryPresetOrder.size(); ++i)
        setInGesture (state, factoryPresetOrder[i], preset.values[i]);
}

// Fails only when the file can't be parsed, before any parameter is touched. Entries with an
// unknown id or an unusable value are skipped, and parameters the file doesn't mention keep their
// present values.
bool PresetManager::applyUserPreset (const juce::File& file)
{
    const auto xml = xml::parseFile (file);
    if (xml == nullptr)
        return false;

    for (const auto* element : xml->getChildWithTagNameIterator ("P"))
    {
        const auto param = paramFromId (element->getStringAttribute ("id").toStdString());
        const auto value = storedParameterValue (element->getDoubleAttribute ("v", 0.0));
        if (param && value)
            setInGesture (state, *param, *value);
    }
    return true;
}

// Moves by delta within the presets of one category, wrapping at both ends. The candidates are
// list indices, so the chosen one goes straight to loadPreset.
bool PresetManager::step (int delta, const juce::String& category)
{
    juce::Array<int> candidates;
    for (int i = 0; i < presets.size(); ++i)
        if (category == allCategories || presets.getReference (i).category == category)
            candidates.add (i);

    const int n = candidates.size();
    if (n == 0)
        return false;

    int position = candidates.indexOf (currentIndex);
    // When the current preset is outside the category, a step of 1 starts from -1 and reaches the
    // first candidate, while a step of -1 starts from 0 and wraps to the last.
    if (position < 0)
        position = delta > 0 ? -1 : 0;

    // The % operator keeps the sign of a negative operand, hence the added n: with n = 3, position
    // 0 and delta -1, -1 becomes 2.
    return loadPreset (candidates[((position + delta) % n + n) % n]);
}

//==============================================================================
juce::Result PresetManager::savePreset (const juce::String& name, const juce::String& category)
{
    if (name.trim().isEmpty())
        return juce::Result::fail ("A preset needs a name.");

    if (! userFolder.isDirectory() && userFolder.createDirectory().failed())
        return juce::Result::fail ("Cannot create " + userFolder.getFullPathName());

    juce::XmlElement root ("CorvanePreset");
    root.setAttribute ("category", category.isEmpty() ? userCategory : category);

    for (auto* parameter : state.processor.getParameters())
    {
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
        {
            // The raw value is in the parameter's own range, not normalised to 0..1, and
            // applyUserPreset expects the same form in "v".
            const auto* raw = state.getRawParameterValue (withId->paramID);
            auto* element = root.createNewChildElement ("P");
            element->setAttribute ("id", withId->paramID);
            element->setAttribute ("v", raw != nullptr ? (double) raw->load() : 0.0);
        }
    }

    // Saving under a name whose file already exists replaces that file.
    const auto file = userFolder.getChildFile (juce::File::createLegalFileName (name) + fileExtension);
    if (! root.writeTo (file))
        return juce::Result::fail ("Cannot write " + file.getFileName());

    // The new file must be in the list before its index can be looked up.
    rescan();

    // Searching from the start lets a factory name win; a name that lost
    // characters to the legal file name matches nothing.
    currentIndex = -1;
    for (int i = 0; i < presets.size() && currentIndex < 0; ++i)
        if (presets.getReference (i).name == name)
            currentIndex = i;

    sendChangeMessage();
    return juce::Result::ok();
}

juce::Result PresetManager::deletePreset (int index)
{
    if (! juce::isPositiveAndBelow (index, presets.size()) || presets.getReference (index).factoryIndex >= 0)
        return juce::Result::fail ("Factory presets cannot be deleted.");

    const auto file = presets.getReference (index).file;
    if (! file.deleteFile())
        return juce::Result::fail ("Cannot delete " + file.getFileName());

    rescan();
    // Cleared whichever preset was deleted, since later entries have moved up. The parameters keep
    // their values.
    currentIndex = -1;
    return juce::Result::ok();
}

// Returns list indices that loadPreset accepts. The category must match exactly, while the search
// text ignores case and may occur in the name or the category; blank text matches everything.
juce::Array<int> PresetManager::filterPresets (const juce::String& category, const juce::String& searchText) const
{
    const auto query = searchText.trim().toLowerCase();
    juce::Array<int> matches;

    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& entry = presets.getReference (i);
        if (category != allCategories && entry.category != category)
            continue;
        if (query.isNotEmpty() && ! entry.name.toLowerCase().contains (query) && ! entry.category.toLowerCase().contains (query))
            continue;
        matches.add (i);
    }
    return matches;
}
} // namespace corvane
