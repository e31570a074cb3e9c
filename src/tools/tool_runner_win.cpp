// Win32 tool runner: CreateProcessW with a Unicode command line, both output pipes read at
// once on threads of their own, output decoded from the ANSI code page. Starts, reads and
// waits; the rest is tool_runner.cpp.
#include <windows.h>

#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/owned_handle_win.h"
#include "base/path_syntax.h"
#include "base/system_folder_win.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "tools/tool_runner_parts.h"
#include "tools/tool_runner_win.h"

namespace valmoro {
namespace {

using Handle = Win32Handle;
using Pipe = OutputPipe<Win32HandleTraits>;

// The process is elevated, so where a tool comes from matters: never the search path, the
// current folder or the exe's own folder, which CreateProcessW would search by itself. The
// tool's full path goes to CreateProcessW.
std::wstring tool_path(const std::string& folder, const std::string& program) {
  std::wstring path = to_wide(folder);
  if (program == "powershell")
    path = child_path(path, L"WindowsPowerShell\\v1.0", PathSyntax::kWindows);
  return child_path(path, to_wide(program) + L".exe", PathSyntax::kWindows);
}

// Names compare without case, as Windows does.
bool same_name(std::string_view a, std::string_view b) {
  const std::wstring wide_a = to_wide(a);
  const std::wstring wide_b = to_wide(b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the command's own variables set, as a Unicode block.
// Empty when nothing is added: inherit as is. (A lone surrogate in an entry survives the
// way through UTF-8 and back.)
std::wstring child_environment(const ToolCommand& command) {
  if (command.extra_env.empty()) return {};
  std::vector<std::string> inherited;
  if (wchar_t* block = GetEnvironmentStringsW(); block != nullptr) {
    for (const wchar_t* entry = block; *entry != L'\0';) {
      const std::wstring_view text(entry);
      inherited.push_back(from_wide(text));
      entry += text.size() + 1;
    }
    FreeEnvironmentStringsW(block);
  }
  std::wstring block;
  for (const std::string& entry : merge_environment(inherited, command.extra_env, same_name)) {
    block.append(to_wide(entry)).push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// The ANSI code page's bytes as UTF-8, piece by piece. A double-byte character that two
// reads split is held back until its second byte comes; where the code page is UTF-8 the
// bytes go on as they are, and the decoder joins split sequences.
class AnsiToUtf8 : public ByteConverter {
 public:
  AnsiToUtf8() {
    CPINFO info{};
    utf8_ = GetACP() == CP_UTF8;
    double_byte_ = !utf8_ && GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2;
  }

  void convert(std::string_view bytes, std::string& utf8) override {
    if (utf8_) {
      utf8.append(bytes);
      return;
    }
    std::string_view whole = bytes;
    if (!held_.empty()) {
      held_.append(bytes);
      whole = held_;
    }
    std::size_t end = whole.size();
    if (double_byte_) {
      std::size_t i = 0;
      while (i < whole.size()) i += IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(whole[i])) ? 2 : 1;
      if (i > whole.size()) end = whole.size() - 1;  // a lead byte whose second byte is to come
    }
    append_converted(whole.substr(0, end), utf8);
    held_ = std::string(whole.substr(end));
  }

  void finish(std::string& utf8) override {
    append_converted(held_, utf8);
    held_.clear();
  }

 private:
  void append_converted(std::string_view bytes, std::string& utf8) {
    if (bytes.empty()) return;
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    wide_.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide_.data(), n);
    utf8.append(from_wide(wide_));
  }

  bool utf8_ = false;
  bool double_byte_ = false;
  std::string held_;
  std::wstring wide_;
};

// Reads one pipe to its end: the child, and anything it passed the pipe on to, has closed it.
StreamText read_to_end(HANDLE pipe, const OutputChunk& on_output = {}) {
  AnsiToUtf8 ansi;
  OutputCollector text(&ansi);
  char buffer[64 * 1024];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    const std::string_view bytes(buffer, n);
    if (on_output) on_output(bytes);
    text.add(bytes);
  }
  return text.take_text();
}

// The write end is inherited by the child; the read end stays ours alone.
bool make_pipe(Pipe& pipe) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(pipe.read.out(), pipe.write.out(), &inheritable, 0)) return false;
  return SetHandleInformation(pipe.read.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

// Our standard input as a handle the child can inherit; none when we have none (a GUI
// program started from the shell).
Handle inheritable_stdin() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  Handle copy;
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return copy;
  const HANDLE self = GetCurrentProcess();
  if (!DuplicateHandle(self, in, self, copy.out(), 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    copy.release();
  }
  return copy;
}

// The handles a tool may inherit: exactly its three standard ones. Without such a list,
// CreateProcessW hands the tool every inheritable handle this process holds, whoever made it
// so (a library, Tk, another thread's pipe for another tool).
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return;
    }
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritedHandles() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  // Null when the list could not be made: then the tool is not started at all.
  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // the attribute points into this until the list is deleted
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

ToolResult run_tool(const ToolCommand& command, const std::string& folder,
                    const OutputChunk& on_output) {
  return run_tool_from(from_wide(system_folder()), command, folder, on_output);
}

ToolResult run_tool_from(const std::string& folder, const ToolCommand& command,
                         const std::string& current_folder, const OutputChunk& on_output) {
  const std::wstring exe = tool_path(folder, command.program);

  const std::string line =
      std::holds_alternative<ToolArgs>(command.input)
          ? command_line_of_args(command.program, std::get<ToolArgs>(command.input))
          : command_line_of_text(command.program, std::get<CommandText>(command.input).text);
  std::wstring wide_line = to_wide(line);
  std::wstring environment = child_environment(command);
  // Given, never inherited: a tool that acts on its current folder must find nothing there.
  const std::wstring start_in = to_wide(current_folder);

  Pipe out;
  Pipe err;
  if (!make_pipe(out) || !make_pipe(err)) {
    return not_started(command.program, system_message(GetLastError()));
  }
  Handle in = inheritable_stdin();

  std::vector<HANDLE> standard = {out.write.get(), err.write.get()};
  if (in.valid()) standard.push_back(in.get());
  const InheritedHandles inherited(standard);
  if (inherited.list() == nullptr) {
    return not_started(command.program, system_message(GetLastError()));
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in.get();
  startup.StartupInfo.hStdOutput = out.write.get();
  startup.StartupInfo.hStdError = err.write.get();
  startup.lpAttributeList = inherited.list();
  PROCESS_INFORMATION process{};
  // CREATE_NO_WINDOW: a console tool run from the window would otherwise flash a console.
  const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
  const BOOL started = CreateProcessW(exe.c_str(), wide_line.data(), nullptr, nullptr, TRUE, flags,
                                      environment.empty() ? nullptr : environment.data(),
                                      start_in.c_str(), &startup.StartupInfo, &process);
  const DWORD start_error = GetLastError();
  // Our copies of the write ends must go, or the reads below never see the end.
  out.write.reset();
  err.write.reset();
  in.reset();
  if (!started) {
    return not_started(command.program, from_wide(exe) + ": " + system_message(start_error));
  }
  Handle process_handle(process.hProcess);
  Handle thread_handle(process.hThread);

  StreamText err_text;
  std::thread err_reader([&err, &err_text] { err_text = read_to_end(err.read.get()); });
  // Standard output on this thread, so that `on_output` runs on the caller's.
  StreamText out_text = read_to_end(out.read.get(), on_output);
  err_reader.join();

  WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD exit_code = 1;
  GetExitCodeProcess(process_handle.get(), &exit_code);
  return finished_run(static_cast<int>(exit_code), std::move(out_text), std::move(err_text));
}

}  // namespace valmoro
