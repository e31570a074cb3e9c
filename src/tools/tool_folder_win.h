#pragma once
// The Windows side of the tools' folder (tool_folder.h) that its tests read.

namespace valmoro {

// The DACL the folder is made with: Administrators and SYSTEM alone, with full control; P
// protects the list, so nothing of the Temp folder's (where every user may add entries) is
// inherited. OI and CI pass the same two entries on to anything a tool makes inside.
inline constexpr const wchar_t* kToolFolderDacl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

}  // namespace valmoro
