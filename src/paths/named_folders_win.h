#pragma once
// Folders as the system names them, for the lists of folders no force-deletion may take: from
// the shell's known folders and from the machine's own registry, never from the environment.

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <string>
#include <vector>

namespace valmoro {

// A known folder as the shell names it (shell32 and ole32 are delay-loaded from the system
// folder), or an empty text.
std::wstring known_folder(REFKNOWNFOLDERID id);

// A text value (REG_SZ, or REG_EXPAND_SZ with its variables expanded from the system's own,
// not from this process's environment) of a key under HKEY_LOCAL_MACHINE; an empty text where
// the key or the value is missing or of another type.
std::wstring machine_registry_text(const wchar_t* key, const wchar_t* value);

// The names of the subkeys of a key under HKEY_LOCAL_MACHINE; none where it cannot be read.
std::vector<std::wstring> machine_registry_subkeys(const wchar_t* key);

// The folders named, in order, but for empty texts and folders that are not there: one that
// will not say stays in the list.
std::vector<std::string> present_folders(const std::vector<std::wstring>& named);

}  // namespace valmoro
