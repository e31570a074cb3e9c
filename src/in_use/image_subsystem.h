#pragma once
// Platform-free, so both builds test it: what kind of program a program file is, read from the
// start of its PE header.

#include <cstddef>
#include <string_view>

namespace valmoro {

// How many bytes from the start of a program file `is_console_image` needs at most; a header
// that lies further in is taken as no console program's.
inline constexpr std::size_t kImageHeaderBytes = 4096;

// Whether the program file whose first bytes are `start` is a console program: its optional
// header's subsystem is IMAGE_SUBSYSTEM_WINDOWS_CUI (3), in a PE32 or a PE32+ file. Anything
// that is no whole PE header says no.
bool is_console_image(std::string_view start);

}  // namespace valmoro
