// The workbench's holders, from /proc: every process's program file and mapped files, then its
// open descriptors and current folder.
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "in_use/holder_lookup.h"
#include "in_use/holder_lookup_parts.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;

// What a /proc link names; empty when it cannot be read (the process ended, or is not ours).
std::string link_text(const std::string& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  return ec ? std::string() : target.string();
}

// The form the kernel gives in /proc: every link resolved. A link target is itself the thing
// to find, so only the folder it lies in is resolved.
std::string kernel_form(const std::string& target) {
  const fs::path path(without_trailing_separators(target, PathSyntax::kPosix));
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    const fs::path folder = fs::canonical(path.parent_path(), ec);
    if (!ec) return child_path(folder.string(), path.filename().string(), PathSyntax::kPosix);
  } else if (const fs::path resolved = fs::canonical(path, ec); !ec) {
    return resolved.string();
  }
  return path.lexically_normal().string();
}

// The program's file name; the kernel's short name when the executable is not readable.
std::string image_of(const std::string& proc) {
  std::string exe = link_text(proc + "/exe");
  constexpr std::string_view kDeleted = " (deleted)";
  if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted))
    exe.resize(exe.size() - kDeleted.size());
  if (!exe.empty()) return fs::path(exe).filename().string();
  std::string comm;
  std::getline(std::ifstream(proc + "/comm"), comm);
  return comm;
}

bool is_pid(const char* name) {
  if (*name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

class Scan {
 public:
  Scan(std::string target, bool is_dir) : target_(std::move(target)), is_dir_(is_dir) {}

  void operator()(HolderSink& sink) const {
    const std::vector<std::string> pids = processes();
    const std::string own = std::to_string(getpid());
    const auto report = [&sink, &own](const std::string& pid) {
      sink.add({image_of("/proc/" + pid), static_cast<std::uint32_t>(std::stoul(pid)), pid == own});
    };
    // Cheap, so first, as on Windows: what each process, this one included, runs from and has
    // mapped.
    for (const std::string& pid : pids) {
      if (sink.stopped()) return;
      if (runs_from("/proc/" + pid)) report(pid);
    }
    // This process's own descriptors and current folder are the lookup's and the deletion's.
    for (const std::string& pid : pids) {
      if (sink.stopped()) return;
      if (pid != own && !sink.has(static_cast<std::uint32_t>(std::stoul(pid))) &&
          holds("/proc/" + pid)) {
        report(pid);
      }
    }
  }

 private:
  bool names_target(const std::string& path) const {
    const std::string_view may_follow = is_dir_ ? "/" : "";
    return at_or_below<char>(path, target_, may_follow,
                             [](std::string_view a, std::string_view b) { return a == b; });
  }

  static std::vector<std::string> processes() {
    std::vector<std::string> pids;
    DIR* procs = opendir("/proc");
    if (procs == nullptr) return pids;
    while (const dirent* entry = readdir(procs)) {
      if (is_pid(entry->d_name)) pids.emplace_back(entry->d_name);
    }
    closedir(procs);
    return pids;
  }

  // Its program file, or a file it has mapped (a shared library, an mmap'd file): a maps line
  // gives the path after five fields, and inode 0 for what no file backs.
  bool runs_from(const std::string& proc) const {
    if (names_target(link_text(proc + "/exe"))) return true;
    std::ifstream maps(proc + "/maps");
    std::string line;
    std::string last;
    while (std::getline(maps, line)) {
      std::istringstream fields(line);
      std::string address, perms, offset, device, inode, path;
      fields >> address >> perms >> offset >> device >> inode >> std::ws;
      if (!fields || inode == "0" || !std::getline(fields, path) || path == last) continue;
      if (names_target(path)) return true;
      last = std::move(path);
    }
    return false;
  }

  bool holds(const std::string& proc) const {
    if (names_target(link_text(proc + "/cwd"))) return true;
    DIR* fds = opendir((proc + "/fd").c_str());
    if (fds == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(fds)) {
      if (entry->d_name[0] == '.') continue;
      if (names_target(link_text(proc + "/fd/" + entry->d_name))) {
        found = true;
        break;
      }
    }
    closedir(fds);
    return found;
  }

  std::string target_;
  bool is_dir_;
};

}  // namespace

std::vector<Holder> find_holders_within(const std::string& target, bool is_dir,
                                        std::chrono::milliseconds bound) {
  return scan_within(bound, Scan(kernel_form(target), is_dir));
}

}  // namespace valmoro
