#pragma once

namespace corvane_panel
{
// What a panel key is for; its stripe colour and LED follow from it.
enum class KeyStyle
{
    Preset = 0,
    ReverbPage,
    EchoPage,
    ReverbProgram,
    EchoProgram,
    MemoryWrite,
    MemoryRead,
    Digit,
    Enter,
    Function,
    Buzzer
};
} // namespace corvane_panel
