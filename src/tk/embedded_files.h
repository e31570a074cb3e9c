#pragma once

#include <span>
#include <string_view>

namespace valmoro {

// One file of the script libraries built into the program: its path below the embedded
// root ("lib/tcl8.6/init.tcl") and its bytes.
struct EmbeddedFile {
  std::string_view path;
  std::string_view data;
};

// Every embedded file, sorted by path; generated at build time (cmake/embed_files.cmake).
std::span<const EmbeddedFile> embedded_files();

}  // namespace valmoro
