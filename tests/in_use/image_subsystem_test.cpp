// The kind of program a program file is, from the start of its PE header: platform-free, on
// both builds.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "in_use/image_subsystem.h"

namespace valmoro {
namespace {

// The start of a program file: "MZ", its PE header at `at`, an optional header of `magic`
// with `subsystem`.
std::string image(std::uint16_t subsystem, std::uint16_t magic = 0x20B, std::size_t at = 0x80) {
  std::string bytes(at + 4 + 20 + 240, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>((at >> (8 * i)) & 0xFF);
  bytes.replace(at, 4, std::string("PE\0\0", 4));
  bytes[at + 24] = static_cast<char>(magic & 0xFF);
  bytes[at + 25] = static_cast<char>(magic >> 8);
  bytes[at + 24 + 68] = static_cast<char>(subsystem & 0xFF);
  bytes[at + 24 + 69] = static_cast<char>(subsystem >> 8);
  return bytes;
}

TEST(ImageSubsystem, OnlyAWholePeHeaderOfTheConsoleSubsystemIsAConsoleProgram) {
  const struct {
    const char* id;
    std::string start;
    bool console;
  } cases[] = {
      {"PE32+ console", image(3), true},
      {"PE32 console", image(3, 0x10B), true},
      {"header further in", image(3, 0x20B, 0x400), true},
      {"window program", image(2), false},
      {"native", image(1), false},
      {"a subsystem of 0x103", image(0x103), false},
      {"no optional header magic", image(3, 0x107), false},
      {"cut before the subsystem", image(3).substr(0, 0x80 + 24 + 69), false},
      {"no MZ", "NZ" + image(3).substr(2), false},
      {"no PE signature", image(3).replace(0x80, 2, "NE"), false},
      {"header beyond what was read", image(3).replace(0x3C, 4, std::string("\xFF\xFF\0\0", 4)),
       false},
      {"header offset beyond 4 GiB", image(3).replace(0x3C, 4, "\xFF\xFF\xFF\xFF"), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_console_image(c.start), c.console) << c.id;
}

}  // namespace
}  // namespace valmoro
