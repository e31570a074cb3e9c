#pragma once

#include <cstddef>
#include <string>

namespace valmoro::bench {

// What the output writer prints: 64-byte lines ending in CR LF, as the system's tools end
// theirs, in 64 KiB chunks that alternate between standard output and standard error.
inline constexpr std::size_t kLineBytes = 64;
inline constexpr std::size_t kChunkBytes = 64 * 1024;

inline std::string output_chunk() {
  std::string line(kLineBytes - 2, 'x');
  const std::string label = "valmoro bench output ";
  line.replace(0, label.size(), label);
  line += "\r\n";
  std::string chunk;
  chunk.reserve(kChunkBytes);
  while (chunk.size() < kChunkBytes) chunk += line;
  return chunk;
}

// Decoded text is one byte shorter per whole line (CR LF becomes LF). Chunks hold whole lines,
// and a cut last line keeps at most a lone CR, which stays one byte.
inline std::size_t decoded_size(std::size_t written) { return written - written / kLineBytes; }

}  // namespace valmoro::bench
