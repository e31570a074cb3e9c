#include "in_use/image_subsystem.h"

#include <cstddef>
#include <cstdint>

namespace valmoro {

namespace {

std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

}  // namespace

bool is_console_image(std::string_view start) {
  // The DOS header's e_lfanew (at 0x3C) gives where "PE\0\0" stands; the 20-byte file header
  // follows, then the optional header, whose Subsystem field is at 68 in both forms.
  constexpr std::size_t kNewHeaderAt = 0x3C;
  constexpr std::size_t kSubsystemAt = 4 + 20 + 68;
  constexpr std::uint32_t kConsoleSubsystem = 3;
  if (start.size() < kNewHeaderAt + 4 || !start.starts_with("MZ")) return false;
  const std::size_t header = little_endian(start, kNewHeaderAt, 4);
  if (header > start.size() || start.size() - header < kSubsystemAt + 2) return false;
  if (start.substr(header, 4) != std::string_view("PE\0\0", 4)) return false;
  const std::uint32_t magic = little_endian(start, header + 24, 2);
  if (magic != 0x10B && magic != 0x20B) return false;  // PE32, PE32+
  return little_endian(start, header + kSubsystemAt, 2) == kConsoleSubsystem;
}

}  // namespace valmoro
