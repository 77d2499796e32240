#pragma once

namespace corvane_panel
{
// What a panel key is for; its stripe colour and LED follow from it.
enum class KeyStyle
{
    Filter = 0, // LOW CUT, HIGH CUT and the RT ranges: plain, lit on their value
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
