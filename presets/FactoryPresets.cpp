/*
 * Assembles the factory preset table at compile time. A shared list supplies the values that are
 * the same in every preset, and each table row supplies the rest in a compact column order. make
 * merges the two into one array laid out by kOrder, with positionOf turning a parameter into its
 * slot. The static assertions tie the three lists together, so a parameter added to one list has
 * to be placed in the others before the build succeeds. The finished tables are then copied into
 * the two constants that PresetManager reads.
 */
#include "FactoryPresets.h"

namespace corvane
{
namespace
{
    // The slot of a parameter in FactoryPreset::values is its position here: decay is slot 0,
    // dryWet slot 9 and preset slot 32. applyFactoryPreset walks the same array, so moving an
    // entry also changes the order in which a preset's values are applied. The rows of
    // kFactoryPresets don't depend on this order, because make looks up each slot.
    constexpr std::array<Param, numFactoryPresetValues> kOrder {
        Param::decay,      Param::predelay,    Param::size,      Param::character,  Param::earlyLevel, Param::earlyDelay, Param::subLevel,
        Param::subDelay,   Param::mix,         Param::dryWet,    Param::outputGain, Param::width,      Param::detune,     Param::lfoRate,
        Param::inputLink,  Param::lowTilt,     Param::lowCut,    Param::highCut,    Param::rtLow,      Param::rtHigh,     Param::modDepth,
        Param::reverbTail, Param::effectMode,  Param::t1,        Param::t2,         Param::k1,         Param::k2,         Param::delayMix,
        Param::routing,    Param::vintageConv, Param::delaySync, Param::pingPong,   Param::preset
    };

    // Keeping the parameter beside its value means the entries of kFixedValues can stand in any
    // order.
    struct FixedValue
    {
        Param param;
        float value;
    };

    // Every factory preset shares these.
    constexpr FixedValue kFixedValues[] { { Param::subDelay, 0.0f },   { Param::mix, 100.0f },       { Param::outputGain, 1.2f },
                                          { Param::detune, 0.0f },     { Param::lfoRate, 0.1f },     { Param::inputLink, 0.6f },
                                          { Param::preset, 3.0f },     { Param::lowTilt, -1.0f },    { Param::highCut, -1.0f },
                                          { Param::reverbTail, 1.0f }, { Param::vintageConv, 0.0f }, { Param::delaySync, 0.0f },
                                          { Param::pingPong, 0.0f } };

    // The columns of each row below.
    constexpr Param kVaryingColumns[] { Param::decay,      Param::predelay, Param::size,     Param::character,  Param::earlyLevel,
                                        Param::earlyDelay, Param::subLevel, Param::dryWet,   Param::width,      Param::lowCut,
                                        Param::rtLow,      Param::rtHigh,   Param::modDepth, Param::effectMode, Param::t1,
                                        Param::t2,         Param::k1,       Param::k2,       Param::delayMix,   Param::routing };

    // Sizes the array that make accepts, so adding a column to kVaryingColumns widens every row.
    constexpr size_t numVaryingValues = std::size (kVaryingColumns);

    // Searches kOrder from the front and returns the first match. A parameter that isn't listed
    // gives kOrder.size(), one past the last slot, so a caller must either test for that or know
    // that the parameter is present.
    constexpr size_t positionOf (Param param)
    {
        for (size_t i = 0; i < kOrder.size(); ++i)
            if (kOrder[i] == param)
                return i;
        return kOrder.size();
    }

    // Counts how often each slot of kOrder is filled by the fixed and varying lists together, and
    // accepts only exactly one use per slot. Moving a parameter from one list to the other
    // therefore means removing it from the first: width left in both would count 2 in slot 11, and
    // width left out of both would count 0.
    constexpr bool idsCoverParameterSetOnce()
    {
        std::array<int, numFactoryPresetValues> uses {};
        // An entry without a slot in kOrder is skipped here, since counting it would index past
        // the end of uses.
        for (const auto& fixed : kFixedValues)
            if (positionOf (fixed.param) < uses.size())
                ++uses[positionOf (fixed.param)];
        for (const auto param : kVaryingColumns)
            if (positionOf (param) < uses.size())
                ++uses[positionOf (param)];

        // A count of 0 would leave the preset value at zero, and a count of 2 would let the
        // varying value overwrite the fixed one in make.
        for (const int use : uses)
            if (use != 1)
                return false;
        return true;
    }

    // positionOf stops at the first match, so a parameter repeated in kOrder would leave its
    // second slot without a value.
    static_assert (namesEveryParameterOnce (kOrder));
    // 13 fixed and 20 varying entries fill the 33 slots. The usage count passes over entries that
    // have no slot, so it takes this sum to expose a surplus one.
    static_assert (std::size (kFixedValues) + numVaryingValues == numFactoryPresetValues);
    static_assert (idsCoverParameterSetOnce(), "every parameter needs exactly one fixed or per-preset value");

    // Spreads one row over the slots of kOrder. In "Kit Room", the eighth number, 48, belongs to
    // kVaryingColumns[7], which is dryWet, and lands in values[9]. Positions are used unchecked
    // because the assertions above have established that each parameter has a slot. A row with too
    // many numbers doesn't compile, but a shorter one does, with its last columns set to zero.
    constexpr FactoryPreset make (const char* name, const char* category, const float (&varying)[numVaryingValues])
    {
        // The empty braces zero all the values first; the two loops then write each slot once
        // between them, so their order doesn't matter.
        FactoryPreset preset { name, category, {} };
        for (const auto& fixed : kFixedValues)
            preset.values[positionOf (fixed.param)] = fixed.value;
        for (size_t i = 0; i < numVaryingValues; ++i)
            preset.values[positionOf (kVaryingColumns[i])] = varying[i];
        return preset;
    }

    // Row order is list order in PresetManager, so inserting a row shifts the index of every later
    // preset. The row count must agree with numFactoryPresets: extra rows don't compile, while
    // missing ones leave entries with null names. Category text is compared exactly when stepping
    // and filtering, so one category needs one spelling. Rows with effectMode 0 all end in 180,
    // 240, 0, 0, 1, 0; "Vocal Slap" instead has effectMode 1, t1 110, t2 0, k1 0.18, k2 0,
    // delayMix 0.55 and routing 0.
    constexpr std::array<FactoryPreset, numFactoryPresets> kFactoryPresets { {
        // name, category, then the values in the order of kVaryingColumns
        make ("Kit Room", "Drums", { 5, 8, 55, 60, 0.55, 22, 0, 48, 52, 90, 0.8, 0.8, 35, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Kit Big Room", "Drums", { 14, 14, 72, 66, 0.6, 30, 0, 48, 58, 80, 0.9, 0.75, 40, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Kit Tight", "Drums", { 2, 4, 42, 55, 0.5, 14, 0, 41, 46, 100, 0.7, 0.85, 28, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Kick Weight", "Drums", { 1, 0, 38, 45, 0.35, 10, 0.2, 40, 34, 60, 1.2, 0.4, 20, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Snare Plate", "Drums", { 11, 16, 60, 78, 0.45, 18, 0, 45, 56, 140, 0.6, 1, 30, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Snare Room", "Drums", { 4, 10, 50, 62, 0.55, 16, 0, 48, 50, 130, 0.7, 0.85, 32, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Snare Long", "Drums", { 21, 22, 74, 80, 0.4, 24, 0, 45, 60, 150, 0.55, 1, 34, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Toms", "Drums", { 8, 12, 58, 58, 0.55, 20, 0, 46, 54, 90, 1, 0.7, 36, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Cymbals Air", "Drums", { 13, 6, 66, 72, 0.35, 16, 0, 39, 62, 200, 0.5, 0.6, 30, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Drum Ambience", "Drums", { 27, 0, 84, 70, 0.7, 36, 0, 53, 64, 70, 1, 0.7, 45, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Electric Clean", "Guitars", { 12, 18, 62, 68, 0.55, 24, 0, 42, 56, 110, 0.9, 0.9, 40, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Electric Crunch", "Guitars", { 6, 12, 52, 58, 0.5, 18, 0, 42, 50, 120, 0.8, 0.65, 34, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Electric Lead", "Guitars", { 19, 26, 72, 74, 0.45, 30, 0, 45, 60, 120, 0.8, 0.9, 48, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Acoustic", "Guitars", { 14, 20, 64, 76, 0.5, 26, 0, 41, 58, 130, 0.85, 1, 38, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Guitar Slap", "Guitars", { 4, 8, 48, 62, 0.45, 14, 0, 46, 52, 120, 0.8, 0.85, 30, 1, 120, 240, 0.25, 0, 0.45, 0 }),
        make ("Bass Subtle", "Bass", { 2, 6, 44, 50, 0.35, 12, 0, 30, 32, 180, 0.5, 0.7, 18, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Bass Room", "Bass", { 4, 4, 48, 55, 0.45, 14, 0, 33, 36, 160, 0.6, 0.75, 22, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Bass Synth", "Bass", { 6, 10, 55, 60, 0.4, 18, 0, 34, 40, 200, 0.6, 0.8, 26, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Grand Concert", "Keys", { 23, 24, 80, 72, 0.55, 32, 0, 44, 62, 60, 1.2, 0.85, 42, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Grand Pop", "Keys", { 12, 18, 64, 68, 0.55, 24, 0, 42, 56, 90, 1, 0.9, 38, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Upright", "Keys", { 9, 14, 58, 64, 0.55, 20, 0, 45, 52, 100, 1, 0.8, 34, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Electric Piano", "Keys", { 17, 20, 70, 70, 0.5, 28, 0, 44, 58, 100, 1.1, 0.85, 46, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Organ Hall", "Keys", { 26, 16, 86, 66, 0.6, 30, 0, 47, 64, 70, 1.3, 0.8, 40, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Synth Pad", "Keys", { 40, 30, 92, 74, 0.45, 40, 0, 46, 68, 80, 1.2, 0.9, 60, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Male Lead", "Vocals", { 13, 26, 64, 70, 0.5, 26, 0, 42, 54, 120, 1, 0.85, 36, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Male Plate", "Vocals", { 18, 24, 70, 80, 0.4, 24, 0, 45, 58, 140, 0.7, 1, 32, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Male Intimate", "Vocals", { 6, 18, 52, 62, 0.5, 18, 0, 38, 46, 130, 0.9, 0.8, 30, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Female Lead", "Vocals", { 15, 28, 66, 74, 0.5, 28, 0, 41, 56, 130, 0.95, 0.95, 38, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Female Plate", "Vocals", { 20, 26, 72, 82, 0.4, 26, 0, 44, 60, 150, 0.7, 1, 34, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Female Airy", "Vocals", { 17, 30, 70, 84, 0.35, 30, 0, 43, 62, 160, 0.6, 1, 40, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Backing Wide", "Vocals", { 11, 20, 62, 72, 0.55, 22, 0, 46, 68, 140, 0.8, 0.9, 44, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Strings Section", "Strings", { 25, 22, 84, 70, 0.6, 32, 0, 47, 64, 70, 1.3, 0.85, 44, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Strings Solo", "Strings", { 19, 26, 74, 72, 0.5, 28, 0, 42, 58, 90, 1.15, 0.9, 40, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Strings Cinema", "Strings", { 36, 18, 92, 68, 0.65, 36, 0, 50, 70, 60, 1.4, 0.8, 50, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Brass Section", "Strings", { 17, 20, 72, 66, 0.55, 26, 0, 44, 58, 90, 1.1, 0.7, 36, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Horns Tight", "Strings", { 8, 14, 56, 60, 0.55, 20, 0, 43, 50, 110, 1, 0.75, 30, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Perc Tight", "Percussion", { 3, 6, 46, 60, 0.5, 12, 0, 46, 48, 120, 0.7, 0.9, 26, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Perc Wide", "Percussion", { 11, 12, 64, 70, 0.55, 22, 0, 45, 66, 110, 0.85, 0.95, 42, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Shaker Air", "Percussion", { 7, 4, 54, 78, 0.35, 14, 0, 42, 60, 200, 0.5, 0.7, 28, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Vocal Slap", "Rev+Delay", { 12, 22, 62, 72, 0.45, 22, 0, 46, 56, 130, 0.95, 0.92, 36, 1, 110, 0, 0.18, 0, 0.55, 0 }),
        make ("Guitar Dub", "Rev+Delay", { 19, 18, 70, 70, 0.45, 26, 0, 51, 60, 120, 0.9, 0.85, 44, 2, 375, 480, 0.55, 0.42, 0.7, 1 }),
        make ("Drum Echo", "Rev+Delay", { 6, 6, 52, 62, 0.5, 16, 0, 51, 52, 110, 0.8, 0.85, 30, 1, 250, 0, 0.3, 0, 0.5, 0 }),
        make ("Ambient Wash", "Rev+Delay", { 40, 24, 90, 72, 0.45, 34, 0, 55, 68, 80, 1.2, 0.88, 58, 2, 333, 499, 0.62, 0.5, 0.65, 2 }),
        make ("Init Flat", "Utility", { 50, 18, 68, 66, 0.65, 28, 0, 31, 42, 100, 1, 1, 42, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Mix Glue", "Utility", { 5, 8, 50, 60, 0.45, 16, 0, 31, 44, 120, 0.8, 0.8, 24, 0, 180, 240, 0, 0, 1, 0 }),
        make ("Long Tail", "Utility", { 59, 20, 95, 70, 0.5, 34, 0, 49, 66, 80, 1.1, 0.85, 52, 0, 180, 240, 0, 0, 1, 0 }),
    } };
} // namespace

// A const at namespace scope is normally private to its source file; the extern declaration in the
// header is what makes these two visible to others. Both are copied from constexpr data, so they
// are filled before any dynamic initialisation runs and can be read from other static
// constructors.
const std::array<Param, numFactoryPresetValues> factoryPresetOrder = kOrder;
const std::array<FactoryPreset, numFactoryPresets> factoryPresets = kFactoryPresets;
} // namespace corvane
