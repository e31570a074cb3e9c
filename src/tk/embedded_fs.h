#pragma once

#include <string>
#include <string_view>

namespace valmoro {

// The root under which Tcl sees the files built into the program (embedded_files.h). No file
// or folder of this name can exist on disk: '|' is not allowed in a Windows name, and on
// POSIX only root could make it at "/". Tcl's own native layer, which looks at every path
// before a registered file system does, therefore finds nothing there.
inline constexpr std::string_view kEmbeddedRoot = "/valmoro|/";

// kEmbeddedRoot followed by `inside` ("lib/tcl8.6").
std::string embedded_path(std::string_view inside);

// Registers the read-only file system that serves the embedded files to Tcl (its own
// source, open, glob, file exists ...). Process-wide; the first call registers, later calls
// do nothing. Needs Tcl's subsystems started (any interpreter created once).
void register_embedded_fs();

}  // namespace valmoro
