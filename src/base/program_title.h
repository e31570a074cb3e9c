#pragma once
// The program's name and version as its window and its start-up failure box show them.

namespace valmoro {

inline constexpr const char* kProgramTitle = "Valmoro v2.0";

}  // namespace valmoro
