#pragma once

#include <optional>

// The front panel's geometry in canvas units: the artwork, the children's
// bounds, the overlays and the display hit test all read it from here.
namespace corvane_panel::layout
{
// A rectangle worked out at compile time.
struct Box
{
    int x, y, width, height;

    constexpr int right() const { return x + width; }
    constexpr Box translated (int dx, int dy) const { return { x + dx, y + dy, width, height }; }
    constexpr Box reduced (int inset) const { return { x + inset, y + inset, width - 2 * inset, height - 2 * inset }; }
    // A box of the given size with its top left at (dx, dy) in this one.
    constexpr Box inner (int dx, int dy, int w, int h) const { return { x + dx, y + dy, w, h }; }
    // A strip as wide as this box, top units down.
    constexpr Box strip (int top, int h) const { return { x, y + top, width, h }; }
    // The next box in a row, a gap to the right.
    constexpr Box after (int gap, int w) const { return { right() + gap, y, w, height }; }
    constexpr Box centred (int w, int h) const { return { x + (width - w) / 2, y + (height - h) / 2, w, h }; }
    constexpr bool contains (int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Equal cells in rows and columns.
struct Grid
{
    Box first;
    int columnPitch;
    int rowPitch = 0;

    constexpr Box cell (int column, int row = 0) const { return first.translated (column * columnPitch, row * rowPitch); }
    // Neighbouring cells of a row taken as one.
    constexpr Box span (int column, int row, int columns) const
    {
        const auto start = cell (column, row);
        return { start.x, start.y, (columns - 1) * columnPitch + first.width, first.height };
    }
};

inline constexpr Box canvas { 0, 0, 1344, 672 };
// The editor's widths, from half the canvas to one and a half times it; the height is half the width.
inline constexpr int smallestWidth = canvas.width / 2, largestWidth = canvas.width * 3 / 2;

// The header strip: maker and product, meters, headroom lamps, circuit DNA, BUZZER.
inline constexpr Box headerPlate { 24, 24, 1296, 48 };
inline constexpr int headerRow = headerPlate.y + 8;
inline constexpr Box wordmark { 40, 31, 55, 20 };
inline constexpr Box productLegend { 40, 54, 220, 11 };
inline constexpr Grid meters { { 168, headerRow, 110, 16 }, 120 }; // IN, OUT
inline constexpr Grid headroomLamps { { 504, headerRow, 16, 16 }, 32 };
inline constexpr Box headroomLegend { headroomLamps.first.x - 8 - 130, headerRow, 130, 16 }; // ends just left of the lamps
inline constexpr Box dnaLabel { 632, headerRow, 552, 16 };
inline constexpr Box buzzerKey { headerPlate.right() - 8 - 112, headerRow, 112, 32 };

// SEC, LEVEL, DELAY, DRY / WET: a plate each with its legend, the window and the digits in it.
inline constexpr Grid displayPlates { { 40, 88, 152, 88 }, 160 };
constexpr Box displayLegend (int i) { return displayPlates.cell (i).strip (4, 16); }
constexpr Box displayWindow (int i) { return displayPlates.cell (i).inner (4, 20, 144, 48); }
constexpr Box display (int i) { return displayWindow (i).reduced (4); }

// LOW CUT and HIGH CUT, then RT LOW and RT HIGH FREQ RANGE below them: four keys each.
inline constexpr Grid filterPlates { { 24, 192, 328, 88 }, 336, 104 };
constexpr Box filterPlate (int section) { return filterPlates.cell (section % 2, section / 2); }
constexpr Box filterLegend (int section) { return filterPlate (section).inner (16, 6, 296, 16); }
constexpr Grid filterKeys (int section) { return { filterPlate (section).inner (8, 32, 72, 48), 80 }; }

// PARAMETER: three rows of eight page keys.
inline constexpr Box parameterPlate { 24, 400, 664, 248 };
inline constexpr Box parameterLegend = parameterPlate.inner (16, 8, 200, 16);
inline constexpr Box parameterHint = parameterPlate.inner (parameterPlate.width - 16 - 280, 8, 280, 16);
inline constexpr int pageKeysPerRow = 8;
inline constexpr Grid pageKeys { parameterPlate.inner (16, 32, 72, 64), 80, 72 };

// PRESET LIBRARY: the name field and its keys in a row, the status above them.
inline constexpr Box presetPlate { 720, 88, 600, 88 };
inline constexpr Box presetLegend = presetPlate.inner (24, 8, 288, 16);
inline constexpr Box presetStatus { 1040, presetLegend.y, 168, 16 };
inline constexpr Box presetNameField = presetPlate.inner (24, 32, 216, 48);
inline constexpr Box browseKey = presetNameField.after (8, 80);
inline constexpr Box prevKey = browseKey.after (8, 72);
inline constexpr Box nextKey = prevKey.after (8, 72);
inline constexpr Box saveKey = nextKey.after (8, 80);

// PROGRAM, ECHO / DLY and MEMORY: a column of four keys under each legend.
inline constexpr Box programPlate { 744, 192, 288, 352 };
inline constexpr Grid programLegends { programPlate.inner (0, 8, 96, 16), 96 };
inline constexpr Grid programKeys { programPlate.inner (8, 32, 80, 72), 96, 80 };

// DATA ENTRY: 7 8 9, 4 5 6, 1 2 3, then a double-width 0 and the point, then ENTER across.
inline constexpr Box dataEntryPlate { 1040, 192, 256, 352 };
inline constexpr Box dataEntryLegend = dataEntryPlate.strip (8, 16);
inline constexpr Grid keypad { dataEntryPlate.inner (8, 32, 80, 56), 80, 64 };
inline constexpr int keypadDigits[3][3] { { 7, 8, 9 }, { 4, 5, 6 }, { 1, 2, 3 } };
inline constexpr Box zeroKey = keypad.span (0, 3, 2);
inline constexpr Box pointKey = keypad.cell (2, 3);
inline constexpr Box enterKey = keypad.span (0, 4, 3);

// VINTAGE OUT, DELAY SYNC and PING-PONG in a row, CURVES below the first.
inline constexpr Box togglePlate { 720, 560, 600, 88 };
inline constexpr Grid toggleKeys { togglePlate.inner (32, 8, 168, 32), 184, 40 };

// The preset browser and the curve panel.
inline constexpr Box overlay = canvas.centred (680, 440);

// The readout under a point: 0 to 3 the displays, 4 and 5 the IN and OUT meters.
inline constexpr int displayCount = 4, inMeterReadout = displayCount;
constexpr std::optional<int> readoutAt (int px, int py)
{
    for (int i = 0; i < displayCount; ++i)
        if (display (i).contains (px, py))
            return i;
    for (int i = 0; i < 2; ++i)
        if (meters.cell (i).contains (px, py))
            return displayCount + i;
    return std::nullopt;
}
} // namespace corvane_panel::layout
