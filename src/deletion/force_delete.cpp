#include "deletion/force_delete.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/trim.h"
#include "deletion/delete_commands.h"
#include "deletion/deletion_target.h"
#include "deletion/leave_target.h"
#include "deletion/other_names_rule.h"
#include "deletion/recorded_entry.h"
#include "in_use/holder_text.h"
#include "paths/path_form.h"
#include "paths/system_folders.h"
#include "tools/line_count.h"

namespace valmoro {

namespace {

// The window waits for force_delete to return, so a runner that throws counts as a failed run.
ToolResult run_guarded(const DeletionPlatform& platform, const std::string& folder,
                       const ToolCommand& command, const OutputChunk& on_output = {}) {
  try {
    return platform.run_tool(command, folder, on_output);
  } catch (const std::exception& e) {
    return {1, "", e.what()};
  } catch (...) {
    return {1, "", ""};
  }
}

// A query that fails answers no, as the platform's own queries do.
bool query_guarded(const std::function<bool(const std::string&)>& query, const std::string& path) {
  try {
    return query(path);
  } catch (...) {
    return false;
  }
}

// What the window shows is a courtesy too: a report that fails stops nothing.
void report(const DeletionPlatform& platform, DeletionStep step, std::size_t done = 0,
            std::size_t total = 0) {
  if (!platform.report_step) return;
  try {
    platform.report_step({step, done, total});
  } catch (...) {
  }
}

// A recursive takeown or icacls writes a line per entry: those lines, counted as they arrive,
// against the entries the walk found. The folder itself is one more entry.
ToolResult run_counted(const DeletionPlatform& platform, const std::string& folder,
                       const ToolCommand& command, DeletionStep step, const std::size_t* entries) {
  report(platform, step);
  if (entries == nullptr || !platform.report_step) return run_guarded(platform, folder, command);
  const std::size_t total = *entries + 1;
  LineCount lines;
  std::size_t shown = 0;
  return run_guarded(platform, folder, command, [&](std::string_view bytes) {
    lines.add(bytes);
    // A line beyond the walk's count (a heading, an entry made meanwhile) shows no more.
    const std::size_t done = std::min(lines.count(), total);
    if (done == shown) return;
    shown = done;
    report(platform, step, done, total);
  });
}

// Who holds the target is a courtesy to the user: a lookup that fails names no one.
std::vector<Holder> holders_guarded(const DeletionPlatform& platform, const std::string& target,
                                    bool is_dir) {
  if (!platform.find_holders) return {};
  try {
    return platform.find_holders(target, is_dir);
  } catch (...) {
    return {};
  }
}

// The walk of a folder's links, as a query: one that fails, or throws, has not finished.
bool walk_guarded(const DeletionPlatform& platform, const std::string& folder,
                  TreeFindings& found) {
  if (!platform.remove_links_inside) return false;
  try {
    return platform.remove_links_inside(folder, &found);
  } catch (...) {
    return false;
  }
}

// The tools' own folder, made for this deletion; a platform that cannot make one, or throws,
// gives none, and its reason.
ToolFolder folder_guarded(const DeletionPlatform& platform) {
  if (!platform.make_tool_folder) return {};
  try {
    return platform.make_tool_folder();
  } catch (const std::exception& e) {
    return {"", e.what()};
  } catch (...) {
    return {};
  }
}

// Removes the tools' folder however the deletion ends.
class FolderRemoval {
 public:
  FolderRemoval(const DeletionPlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  ~FolderRemoval() {
    if (!platform_.remove_tool_folder) return;
    try {
      platform_.remove_tool_folder(path_);
    } catch (...) {
    }
  }
  FolderRemoval(const FolderRemoval&) = delete;
  FolderRemoval& operator=(const FolderRemoval&) = delete;

 private:
  const DeletionPlatform& platform_;
  const std::string path_;
};

// Valmoro's own removal, where the platform has one; one that throws has removed nothing it
// can name.
std::optional<OwnRemovalResult> own_removal_guarded(const DeletionPlatform& platform,
                                                    const std::string& target) {
  if (!platform.own_removal) return std::nullopt;
  try {
    return platform.own_removal(target);
  } catch (...) {
    return OwnRemovalResult{};
  }
}

// The trimmed standard error, or the trimmed standard output where that is empty.
std::string error_text(const ToolResult& result) {
  std::string text = trim(result.err);
  return text.empty() ? trim(result.out) : text;
}

// What would reach the tools but names no single target of the user's: a path that depends on
// the current folder (an elevated process works in the system folder), a whole drive or share,
// or a device.
std::optional<std::string> refusal(const std::string& path, PathSyntax syntax) {
  switch (classify_path(path, syntax)) {
    case PathPlace::kNotFullyQualified:
      return "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:\n" + path;
    case PathPlace::kVolumeRoot:
      return "不能强制删除整个磁盘或共享的根目录:\n" + path;
    case PathPlace::kDeviceNamespace:
      return "不能强制删除设备命名空间中的路径:\n" + path;
    case PathPlace::kBelowRoot:
      break;
  }
  return std::nullopt;
}

// The system's message where a colon and a path follow it on the same line: its line ends as
// blanks, and without the full stop that ends it.
std::string before_colon(const std::string& message) {
  std::string text;
  for (const char c : message) {
    if (c != '\r' && c != '\n') {
      text += c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  text = trim(text);
  for (const std::string_view stop : {std::string_view("."), std::string_view("。")}) {
    if (text.ends_with(stop))
      return trim(std::string_view(text).substr(0, text.size() - stop.size()));
  }
  return text;
}

// The system's own folders, and any folder that holds one: the tools would take the system
// itself. A list or an identity that cannot be had, or throws, refuses nothing by itself; a
// folder that will not say is compared by its text.
std::optional<std::string> system_folder_refusal(const std::string& path, const std::string& target,
                                                 const DeletionPlatform& platform) {
  std::vector<std::string> folders;
  try {
    if (platform.system_folders) folders = platform.system_folders();
  } catch (...) {
  }
  const IdentityQuery identity = [&platform](const std::string& of) {
    try {
      return platform.identity ? platform.identity(of, LinkHandling::kFollowLinks) : std::nullopt;
    } catch (...) {
      return std::optional<FileIdentity>{};
    }
  };
  if (!is_or_holds_system_folder(target, folders, platform.syntax, identity)) return std::nullopt;
  return "不能强制删除系统文件夹:\n" + path;
}

std::string failure_message(const std::string& path, const std::vector<std::string>& errors) {
  std::string msg = "删除失败！\n\n目标: " + path + "\n\n错误详情:";
  for (const std::string& entry : errors) msg += "\n" + entry;
  msg +=
      "\n\n可能原因:\n"
      "1. 文件正在被其他程序占用（关闭程序后重试）\n"
      "2. 系统级保护文件（如 pagefile.sys、hiberfil.sys）\n"
      "3. 磁盘错误（运行 chkdsk C: 检查）\n"
      "4. 需要重启电脑进入安全模式删除";
  return msg;
}

// The last attempt is no tool: Valmoro removes what is left itself, and its error replaces the
// last one as each attempt's does. Then, where the confirmed entry stayed, who holds it.
DeleteOutcome last_attempt(const DeletionPlatform& platform, const std::string& path,
                           const RecordedEntry& recorded, bool is_folder,
                           const std::function<bool()>& gone, std::vector<std::string> errors,
                           std::string last_error) {
  const DeleteOutcome success{true, "删除成功！"};
  const std::string& target = recorded.path;
  if (gone()) return success;
  if (platform.own_removal) report(platform, DeletionStep::kDeleting);
  if (const std::optional<OwnRemovalResult> own = own_removal_guarded(platform, target)) {
    if (gone()) return success;
    const std::string message = before_colon(own->message);
    last_error = "[valmoro] " + (message.empty() ? "未知错误" : message) + ": " +
                 (own->stayed.empty() ? target : own->stayed);
  }
  if (!last_error.empty()) errors.push_back(last_error);
  DeleteOutcome outcome{
      false, failure_message(path, errors), target, is_folder, {}, recorded.identity};
  if (platform.find_holders) report(platform, DeletionStep::kFindingHolders);
  outcome.holders = holders_guarded(platform, target, outcome.surviving_is_dir);
  if (!outcome.holders.empty()) outcome.msg += "\n\n" + holder_lines(outcome.holders);
  return outcome;
}

// The text every query and tool gets. A link named with trailing separators ("link/",
// "C:\j\") is named without them: POSIX resolves "link/" to the link's destination, and on
// Windows del takes a folder's name for the files inside it, so only the bare name reaches
// the link itself. Any other path goes unchanged.
std::string acted_on(const std::string& path, const DeletionPlatform& platform) {
  const std::optional<std::string> name = name_before_trailing_separators(path, platform.syntax);
  return name && query_guarded(platform.is_link, *name) ? *name : path;
}

}  // namespace

std::string deletion_target(std::string_view text, const DeletionPlatform& platform) {
  return deletion_target(text, platform.syntax, [&platform](const std::string& path) {
    return query_guarded(platform.exists, path) || query_guarded(platform.is_link, path);
  });
}

DeleteOutcome force_delete(std::string_view text, const DeletionPlatform& platform) {
  return delete_target(deletion_target(text, platform), platform);
}

DeleteOutcome force_delete(std::string_view text) { return force_delete(text, native_platform()); }

DeleteOutcome delete_target(const std::string& path, const DeletionPlatform& platform) {
  if (trim(path).empty()) return {false, "请输入文件或文件夹路径"};
  report(platform, DeletionStep::kChecking);
  // The system reads a path only up to U+0000, so the queries and tools would act on a
  // prefix of it; nothing can exist at such a path.
  if (path.find('\0') != std::string::npos) return {false, "找不到目标:\n" + path};
  // The user keeps seeing `path`; the queries and tools get the form that names exactly it.
  const std::string given = acted_on(path_for_system(path, platform.syntax), platform);
  if (!query_guarded(platform.exists, given)) return {false, "找不到目标:\n" + path};
  if (std::optional<std::string> refused = refusal(path, platform.syntax))
    return {false, std::move(*refused)};
  if (std::optional<std::string> refused = system_folder_refusal(path, given, platform))
    return {false, std::move(*refused)};
  // The user confirmed the entry that stands there now, not whatever comes to stand at its
  // path: each step below first asks whether the path still leads to it.
  const RecordedEntry recorded = record_entry(platform, given);
  if (recorded.ambiguous) return {false, "目标名称不唯一（仅大小写不同）:\n" + path};
  const std::string& target = recorded.path;
  const auto gone = [&] { return !still_recorded_entry(platform, recorded); };
  const DeleteOutcome success{true, "删除成功！"};
  leave_target(target, platform);
  // Before anything is changed: without a folder of their own the tools do not run.
  const ToolFolder folder = folder_guarded(platform);
  if (folder.path.empty())
    return {false,
            "无法创建工具的工作文件夹:\n" + (folder.error.empty() ? "未知错误" : folder.error)};
  const FolderRemoval removal(platform, folder.path);

  const bool is_dir = query_guarded(platform.is_dir, target);
  const bool is_link = query_guarded(platform.is_link, target);
  // The links inside a folder go first, as links, so that no recursive run meets one; where
  // the walk could not finish, the preparation stays on the folder itself.
  TreeFindings found;
  const bool links_gone = is_dir && !is_link && walk_guarded(platform, target, found);
  // A name of a file with other names has gone already; where one stayed, no tool runs at all.
  const NamesOfShared shared = settle_shared_names(platform, target, path, is_dir, is_link, found);
  if (shared.name_removed && gone()) return success;
  if (!shared.kept_line.empty())
    return last_attempt(platform, path, recorded, is_dir && !is_link, gone, {shared.kept_line},
                        "");
  // A name inside that Win32 would rewrite, or a path too long for the plain form, is reached
  // only below the folder's extended form; the queries keep the path that names the target.
  const std::string tools_target =
      found.needs_extended_form ? extended_path_form(target, platform.syntax) : target;
  const Preparation preparation =
      preparation_commands(tools_target, is_dir, is_link,
                           links_gone ? FolderReach::kWholeTree : FolderReach::kFolderItself);
  // Only a run through the whole tree has entries to count.
  const std::size_t* counted = links_gone ? &found.entries : nullptr;
  std::vector<std::string> errors;

  if (gone()) return success;
  report(platform, DeletionStep::kClearingAttributes);
  const ToolResult attrib = run_guarded(platform, folder.path, preparation.attrib);
  // Only standard error counts here; for a file the run is not examined at all.
  if (is_dir && attrib.exit_code != 0) errors.push_back("清除属性: " + trim(attrib.err));

  if (preparation.takeown) {
    if (gone()) return success;
    const ToolResult takeown = run_counted(platform, folder.path, *preparation.takeown,
                                           DeletionStep::kTakingOwnership, counted);
    if (takeown.exit_code != 0) errors.push_back("takeown: " + error_text(takeown));
  }

  if (gone()) return success;
  run_counted(platform, folder.path, preparation.icacls, DeletionStep::kSettingPermissions,
              counted);

  std::string last_error;
  // Exit statuses lie in both directions; only the confirmed entry's absence counts, checked
  // before each attempt and so after the one before it.
  for (const DeleteStrategy& strategy : delete_strategies(tools_target, is_dir, is_link)) {
    if (gone()) return success;
    report(platform, DeletionStep::kDeleting);
    const ToolResult result = run_guarded(platform, folder.path, strategy.cmd);
    const std::string text = error_text(result);
    last_error = "[" + strategy.name + "] " + (text.empty() ? "未知错误" : text);
  }
  return last_attempt(platform, path, recorded, is_dir && !is_link, gone, std::move(errors),
                      std::move(last_error));
}

DeleteOutcome delete_target(const std::string& target, const StepReport& report) {
  DeletionPlatform platform = native_platform();
  platform.report_step = report;
  return delete_target(target, platform);
}

}  // namespace valmoro
