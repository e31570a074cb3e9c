#pragma once
// Windows only: the handle-level parts of other_names.h, shared by the walk of a folder target
// and Valmoro's own removal.

#include <windows.h>

#include <system_error>

namespace valmoro {

// The names of the open file (FileStandardInfo's NumberOfLinks); 0 when it cannot be read.
DWORD name_count(HANDLE entry);

// Deletes the name of `entry`, opened with DELETE, FILE_READ_ATTRIBUTES and
// FILE_WRITE_ATTRIBUTES, and changes nothing of the file: FileDispositionInfoEx with the
// read-only attribute ignored (POSIX semantics where the file system has them); where the
// system lacks that class, read-only is cleared, the name marked and the attributes set back,
// all through this handle. The system's error where the name stays.
std::error_code delete_name_keeping_file(HANDLE entry);

}  // namespace valmoro
