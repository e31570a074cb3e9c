#pragma once
// Holders that let go by themselves: an antivirus scan, the search indexer, a thumbnailer or a
// sync client holds a new or changed file for a second or two, and the deletion meets them.

#include <array>
#include <chrono>

namespace valmoro {

// The pauses before each new try of the entries that were only in use, 2 s in all: such a
// holder lets go within a second or two, and a program that keeps the file open (an editor)
// holds the outcome and its questions back by no more than that. The first are short, since
// most let go at once, once their scan of the file is done.
inline constexpr std::array<std::chrono::milliseconds, 4> kInUsePauses{
    std::chrono::milliseconds(250), std::chrono::milliseconds(250), std::chrono::milliseconds(500),
    std::chrono::milliseconds(1000)};

}  // namespace valmoro
