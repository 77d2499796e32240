#include "SettingsFile.h"

#include "BoundedXml.h"
#include "StateText.h"

#include <sys/stat.h>

namespace corvane::standalone
{
namespace
{
    // The framework's settings file: VALUE children under PROPERTIES, the
    // plug-in's state among them in the text form of the clients.
    const juce::String settingsTag { "PROPERTIES" };
    const juce::String stateValueName { "filterState" };

    bool isReadableState (const juce::String& text)
    {
        juce::MemoryBlock block;
        if (! state_text::decode (text.toRawUTF8(), text.getNumBytesAsUTF8(), block))
            return false;

        const auto xml = xml::parseStateBlock (block.getData(), (int) block.getSize());
        return xml != nullptr && xml->hasTagName ("PARAMETERS");
    }

    // The settings without a damaged saved state, or nullptr when that was not the fault.
    std::unique_ptr<juce::XmlElement> withoutDamagedState (const juce::XmlElement& settings)
    {
        auto* state = settings.getChildByAttribute ("name", stateValueName);
        if (state == nullptr || isReadableState (state->getStringAttribute ("val")))
            return nullptr;

        auto rest = std::make_unique<juce::XmlElement> (settings);
        rest->removeChildElement (rest->getChildByAttribute ("name", stateValueName), true);
        return rest;
    }

    enum class Kind
    {
        none,
        regular,
        other // a folder, a pipe, a device: the framework would read it, or block on it
    };

    Kind kindOf (const juce::File& file)
    {
        struct stat info
        {};
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return Kind::none;
        return S_ISREG (info.st_mode) ? Kind::regular : Kind::other;
    }

    juce::File placeAside (const juce::File& file)
    {
        const auto aside = file.getParentDirectory().getNonexistentChildFile (file.getFileName() + ".damaged", {}, false);
        // A rename keeps every byte, and moves a folder or a pipe as it is.
        return file.moveFileTo (aside) ? aside : juce::File();
    }
} // namespace

std::optional<DamagedSettings> checkSettingsFile (const juce::File& file)
{
    const auto kind = kindOf (file);

    // An empty file holds nothing to lose.
    if (kind == Kind::none || (kind == Kind::regular && file.getSize() == 0))
        return std::nullopt;

    DamagedSettings damaged;
    std::unique_ptr<juce::XmlElement> readableRest;

    if (kind == Kind::other)
        damaged.problem = "it is not a regular file";
    else if (const auto settings = xml::parseFile (file); settings == nullptr || ! settings->hasTagName (settingsTag))
        damaged.problem = "it is not a settings file the app can read";
    else if ((readableRest = withoutDamagedState (*settings)) != nullptr)
        damaged.problem = "the plug-in state saved in it is damaged";
    else
        return std::nullopt;

    damaged.keptAs = placeAside (file);
    if (damaged.keptAs != juce::File() && readableRest != nullptr)
        damaged.partRestored = readableRest->writeTo (file);

    return damaged;
}

juce::String describe (const DamagedSettings& damaged, const juce::File& file, bool withFullPaths)
{
    const auto name = [withFullPaths] (const juce::File& f) { return withFullPaths ? f.getFullPathName() : f.getFileName(); };
    const auto text = "The settings file " + name (file) + " was damaged (" + damaged.problem + "). ";

    if (damaged.keptAs == juce::File())
        return text + "It could not be moved aside, so this run keeps its settings in memory only.";

    return text + "It was kept as " + name (damaged.keptAs)
        + (damaged.partRestored ? "; the rest was read, and the plug-in starts from its defaults." : "; the app starts from its defaults.");
}
} // namespace corvane::standalone
