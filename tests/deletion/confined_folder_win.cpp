#include "confined_folder_win.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/wide_text_win.h"
#include "deletion/tool_runner_win.h"

namespace valmoro::test {
namespace {

// These tests delete for real and run as root; outside the confined prefix they stop.
void require_confined_drives() {
  const bool z_absent = GetDriveTypeW(L"Z:\\") == DRIVE_NO_ROOT_DIR;
  const bool t_present = GetDriveTypeW(L"T:\\") != DRIVE_NO_ROOT_DIR;
  if (!z_absent || !t_present) {
    std::fprintf(stderr, "refusing to run: needs T: and no Z: (scripts/wine-prefix.sh)\n");
    std::abort();
  }
}

std::wstring own_folder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const std::wstring full(path, n);
  return full.substr(0, full.find_last_of(L'\\'));
}

std::optional<std::wstring> variable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, value.data(), 32768);
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  value.resize(n);
  return value;
}

// Where a tool lies in a tool folder, as in the system folder.
std::string tool_file(const std::string& folder, std::string_view tool) {
  const std::string below = tool == "powershell" ? "\\WindowsPowerShell\\v1.0\\" : "\\";
  return folder + below + std::string(tool) + ".exe";
}

void copy_file(const std::wstring& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(to_wide(to)).parent_path(), ec);
  if (!CopyFileW(from.c_str(), to_wide(to).c_str(), FALSE)) {
    std::fprintf(stderr, "cannot copy %s to %s\n", from_wide(from).c_str(), to.c_str());
    std::abort();
  }
}

// The tools Wine's system folder has; it has no takeown.
constexpr const char* kSystemTools[] = {"cmd", "attrib", "icacls", "powershell"};

}  // namespace

ConfinedFolder::ConfinedFolder(std::string_view name) {
  require_confined_drives();
  path_ = "T:\\work\\" + std::string(name) + "-" + std::to_string(GetCurrentProcessId());
  std::error_code ec;
  std::filesystem::remove_all(to_wide(path_), ec);
  std::filesystem::create_directories(to_wide(bin()));
  for (const char* tool : kSystemTools) {
    copy_file(to_wide(tool_file(system_folder(), tool)), tool_file(bin(), tool));
  }
  saved_fake_root_ = variable(L"VALMORO_FAKE_ROOT");
  SetEnvironmentVariableW(L"VALMORO_FAKE_ROOT", to_wide(path_).c_str());
  wchar_t cwd[MAX_PATH * 4];
  saved_cwd_.assign(cwd, GetCurrentDirectoryW(MAX_PATH * 4, cwd));
}

ConfinedFolder::~ConfinedFolder() {
  SetEnvironmentVariableW(L"VALMORO_FAKE_ROOT",
                          saved_fake_root_ ? saved_fake_root_->c_str() : nullptr);
  SetCurrentDirectoryW(saved_cwd_.c_str());
  std::error_code ec;
  std::filesystem::remove_all(to_wide(path_), ec);
}

void ConfinedFolder::install_fake(const std::string& folder, std::string_view tool) {
  copy_file(own_folder() + L"\\valmoro_confined_fake.exe", tool_file(folder, tool));
}

void ConfinedFolder::add_probe() const {
  copy_file(own_folder() + L"\\valmoro_win_probe.exe", tool_file(bin(), "valmoro_win_probe"));
}

ToolResult ConfinedFolder::run(const ToolCommand& command) const {
  return run_tool_from(bin(), command, path_);
}

DeletionPlatform ConfinedFolder::platform() const {
  DeletionPlatform platform = native_platform();
  platform.run_tool = [tools = bin()](const ToolCommand& command, const std::string& folder,
                                      const OutputChunk& on_output) {
    return run_tool_from(tools, command, folder, on_output);
  };
  // The lookup goes through the handles of every process in the prefix, those of the tests
  // running beside this one too; under Wine those tests were seen to hang while it ran. Only
  // the lookup's own tests, which run alone, ask for it.
  platform.find_holders = {};
  return platform;
}

std::string ConfinedFolder::calls_in(const std::string& folder) {
  return read_file(folder + "\\calls.log");
}

std::string ConfinedFolder::command_lines_in(const std::string& folder) {
  return read_file(folder + "\\command_lines.log");
}

std::string ConfinedFolder::current_folders_in(const std::string& folder) {
  return read_file(folder + "\\current_folders.log");
}

void ConfinedFolder::enter() const { SetCurrentDirectoryW(to_wide(path_).c_str()); }

std::string read_file(const std::string& path) {
  std::ifstream file(std::filesystem::path(to_wide(path)), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool write_file(const std::string& path, std::string_view content) {
  std::ofstream file(std::filesystem::path(to_wide(path)), std::ios::binary);
  file << content;
  return static_cast<bool>(file);
}

}  // namespace valmoro::test
