// The exe's entry point: DLLs come from the system folder only. The process runs elevated,
// and the exe's own folder (a portable copy in Downloads) or the current folder is the user's
// to write to; Windows looks there first for a DLL named without a folder. The exe imports only
// KnownDLLs, which the loader takes from the system alone; the rest are delay-loaded
// (cmake/delay_imports.cmake). This runs before the C runtime starts, so before any static
// constructor and any of Tcl's or Tk's code.
#include <windows.h>
// After windows.h, which it needs.
#include <delayimp.h>

extern "C" int WinMainCRTStartup();

namespace {

// Loaded by bare name by Tk (uxtheme, for ttk's native theme) or by system DLLs on the way to
// a theme, a dialog or a message box. Loaded here first by full path, so a later load by bare
// name finds them in the process, whatever search it asks for.
constexpr const wchar_t* kLoadedByBareName[] = {
    L"uxtheme.dll", L"dwmapi.dll",    L"version.dll", L"propsys.dll",
    L"oleacc.dll",  L"cryptbase.dll", L"apphelp.dll",
};

// Tk asks GetModuleHandle for shell32 to learn whether the new file and folder dialogs can be
// used; that finds only a DLL already in the process, which a delay-loaded one is not yet.
constexpr const wchar_t* kLookedUpAsLoaded[] = {L"shell32.dll"};

// <system folder>\<name>, or nullptr; no C runtime yet, so Win32 text calls only, into a
// buffer on the stack: base's system_folder() grows a std::wstring, whose heap is the C
// runtime's, and runs here before that exists.
HMODULE load_from_system_folder(const wchar_t* name) {
  wchar_t path[MAX_PATH + 32];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || lstrlenW(name) > 30) return nullptr;
  path[n] = L'\\';
  lstrcpyW(path + n + 1, name);
  return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// A delay-loaded DLL by full path from the system folder, never by its bare name. Common
// controls stay loaded by name: the manifest asks for version 6, which the side-by-side store
// supplies for the name (the system folder holds version 5), and the default directories keep
// any other search for it to the system folder.
FARPROC WINAPI before_delay_load(unsigned notice, PDelayLoadInfo info) {
  if (notice != dliNotePreLoadLibrary || lstrcmpiA(info->szDll, "comctl32.dll") == 0) {
    return nullptr;
  }
  wchar_t name[32];
  int i = 0;
  for (; info->szDll[i] != '\0' && i < 31; ++i) name[i] = static_cast<wchar_t>(info->szDll[i]);
  name[i] = L'\0';
  return reinterpret_cast<FARPROC>(load_from_system_folder(name));
}

}  // namespace

PfnDliHook __pfnDliNotifyHook2 = before_delay_load;  // declared by delayimp.h

extern "C" int valmoro_entry() {
  // Every later load by bare name, ours or a system DLL's, searches the system folder alone.
  // Without that the process would be open to any DLL planted beside it: it does not go on.
  if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) ExitProcess(1);
  for (const wchar_t* name : kLoadedByBareName) load_from_system_folder(name);
  for (const wchar_t* name : kLookedUpAsLoaded) load_from_system_folder(name);
  return WinMainCRTStartup();
}
