#include "deletion/deletion.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/trim.h"
#include "deletion/delete_commands.h"
#include "deletion/guarded_platform.h"
#include "deletion/in_use_wait.h"
#include "deletion/leave_target.h"
#include "deletion/other_names_rule.h"
#include "deletion/target.h"
#include "deletion/unseen_drive_line.h"
#include "in_use/holder_text.h"
#include "paths/folder_guard.h"
#include "paths/path_form.h"
#include "tools/line_count.h"

namespace valmoro {

namespace {

// How long a name marked for deletion is waited for, and how often it is looked for.
constexpr std::chrono::milliseconds kMarkedWait{5000};
constexpr std::chrono::milliseconds kMarkedStep{250};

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

// The system's own folders, the users' profiles and their known folders, and any folder that
// holds one: the tools would take the system itself, an account or the user's own work. A list
// or an identity that cannot be had refuses nothing by itself; a folder that will not say is
// compared by its text.
std::optional<std::string> guarded_folder(const std::string& asked, GuardedPlatform& calls) {
  // Each path is asked once: the target stands in every comparison, and the lists share their
  // folders above (the Windows folder, the users' folder, the current user's profile).
  std::map<std::string, std::optional<FileIdentity>> asked_once;
  const IdentityQuery identity = [&calls, &asked_once](const std::string& of) {
    const auto [at, added] = asked_once.try_emplace(of);
    if (added) at->second = calls.identity(of, LinkHandling::kFollowLinks);
    return at->second;
  };
  const auto any_of = [&](const std::vector<std::string>& folders) {
    return is_or_holds_one_of(asked, folders, calls.syntax(), identity);
  };
  if (any_of(calls.system_folders())) return "不能强制删除系统文件夹:\n";
  if (any_of(calls.profile_folders())) return "不能强制删除用户的配置文件夹:\n";
  if (any_of(calls.known_user_folders())) return "不能强制删除用户文件夹:\n";
  return std::nullopt;
}

// Removes the tools' folder however the deletion ends.
class ToolFolderRemoval {
 public:
  ToolFolderRemoval(GuardedPlatform& calls, std::string path)
      : calls_(calls), path_(std::move(path)) {}
  ~ToolFolderRemoval() { calls_.remove_tool_folder(path_); }
  ToolFolderRemoval(const ToolFolderRemoval&) = delete;
  ToolFolderRemoval& operator=(const ToolFolderRemoval&) = delete;

 private:
  GuardedPlatform& calls_;
  const std::string path_;
};

// One deletion, step by step. Each attempt first asks whether the confirmed entry is still
// there: exit statuses lie in both directions, so only its absence counts as success.
class Deletion {
 public:
  Deletion(const std::string& shown, GuardedPlatform& calls) : target_(shown), calls_(calls) {}

  DeleteOutcome run() {
    if (std::optional<DeleteOutcome> refused = guard_rails()) return std::move(*refused);
    leave_target(target_.entry_path(), calls_);
    // Before anything is changed: without a folder of their own the tools do not run.
    const ToolFolder folder = calls_.make_tool_folder();
    if (folder.path.empty())
      return {false,
              "无法创建工具的工作文件夹:\n" + (folder.error.empty() ? "未知错误" : folder.error)};
    const ToolFolderRemoval removal(calls_, folder.path);
    tool_folder_ = folder.path;
    bool gone = settle_links_and_names();
    // Where a name of a file with other names stayed, no tool runs over it.
    if (!gone && tools_run_) gone = prepare() || attempts();
    if (!gone) gone = own_removal();
    return gone ? DeleteOutcome{true, "删除成功！"} : failure();
  }

 private:
  bool is_folder() const { return is_dir_ && !is_link_; }
  bool gone() { return !target_.still_confirmed(calls_); }

  // Nothing that names no single entry of the user's reaches a tool: nothing typed, a stream,
  // nothing there, a path that the tools would read otherwise, the system's or the users' own
  // folders, or a name that several entries match ignoring case. The entry that stands there now is
  // recorded: the user confirmed it, not whatever comes to stand at its path.
  std::optional<DeleteOutcome> guard_rails() {
    const std::string& shown = target_.shown();
    if (trim(shown).empty()) return DeleteOutcome{false, "请输入文件或文件夹路径"};
    calls_.report_step(DeletionStep::kChecking);
    // The system reads a path only up to U+0000, so the queries and tools would act on a
    // prefix of it; nothing can exist at such a path.
    if (shown.find('\0') != std::string::npos) return not_found();
    // The owner and the ACL are the file's, so the tools on a stream's path would re-own and
    // re-grant the whole file, which then stays. Refused by its text alone, there or not: Wine
    // has no streams to ask about.
    if (names_stream(shown, calls_.syntax()))
      return DeleteOutcome{false, "不能强制删除文件的数据流:\n" + shown};
    target_.name_for_system(calls_);
    if (!calls_.exists(target_.system_form())) return not_found_on_drive();
    if (std::optional<std::string> refused = refusal(shown, calls_.syntax()))
      return DeleteOutcome{false, std::move(*refused)};
    if (std::optional<std::string> refused = guarded_folder(target_.system_form(), calls_))
      return DeleteOutcome{false, *refused + shown};
    if (!target_.record(calls_))
      return DeleteOutcome{false, "目标名称不唯一（仅大小写不同）:\n" + shown};
    return std::nullopt;
  }

  DeleteOutcome not_found() const { return {false, "找不到目标:\n" + target_.shown()}; }

  // A drive mapped in the user's session is not one here: the outcome says so, and what to
  // type instead.
  DeleteOutcome not_found_on_drive() {
    DeleteOutcome outcome = not_found();
    if (const std::optional<UnseenDrive> drive = calls_.unseen_drive(target_.shown())) {
      outcome.msg += '\n';
      outcome.msg += unseen_drive_line(target_.shown(), *drive);
    }
    return outcome;
  }

  // The links inside a folder go first, as links, so that no recursive run meets one; where
  // the walk could not finish, the preparation stays on the folder itself. A name of a file
  // with other names goes before any tool, and where one stays, no tool runs at all. True
  // where the target is gone.
  bool settle_links_and_names() {
    const std::string& path = target_.entry_path();
    is_dir_ = calls_.is_dir(path);
    is_link_ = calls_.is_link(path);
    // Every tool would act on what such a link leads to; the own removal leaves it and names it.
    if (is_link_ && calls_.link_acts_on_destination(path)) {
      tools_run_ = false;
      link_left_ = true;
      return false;
    }
    whole_tree_ = is_folder() && calls_.prepare_tree_for_tools(path, found_);
    // So would they in the tree that holds one.
    if (!found_.kept_link.empty()) {
      tools_run_ = false;
      link_left_ = true;
    }
    const OtherNamesOutcome other_names =
        settle_other_names(calls_, path, target_.shown(), is_dir_, is_link_, found_);
    if (other_names.name_removed && gone()) return true;
    if (!other_names.kept_line.empty()) {
      errors_.push_back(other_names.kept_line);
      tools_run_ = false;
    }
    return false;
  }

  // Attributes, ownership and permissions. True where the target is gone.
  bool prepare() {
    target_.settle_tool_form(found_.needs_extended_form, calls_.syntax());
    const Preparation preparation =
        preparation_commands(target_.for_tools(), is_dir_, is_link_,
                             whole_tree_ ? FolderReach::kWholeTree : FolderReach::kFolderItself);

    if (gone()) return true;
    calls_.report_step(DeletionStep::kClearingAttributes);
    const ToolResult attrib = calls_.run_tool(preparation.attrib, tool_folder_);
    // Only standard error counts here; for a file the run is not examined at all.
    if (is_dir_ && attrib.exit_code != 0) errors_.push_back("清除属性: " + trim(attrib.err));

    if (preparation.takeown) {
      if (gone()) return true;
      const ToolResult takeown = run_counted(*preparation.takeown, DeletionStep::kTakingOwnership);
      if (takeown.exit_code != 0) errors_.push_back("takeown: " + error_text(takeown));
    }

    if (gone()) return true;
    run_counted(preparation.icacls, DeletionStep::kSettingPermissions);
    return false;
  }

  // A recursive takeown or icacls writes a line per entry: those lines, counted as they
  // arrive, against the entries the walk found. The folder itself is one more entry. Only a
  // run through the whole tree has entries to count.
  ToolResult run_counted(const ToolCommand& command, DeletionStep step) {
    calls_.report_step(step);
    if (!whole_tree_ || !calls_.tells_steps()) return calls_.run_tool(command, tool_folder_);
    const std::size_t total = found_.entries + 1;
    LineCount lines;
    std::size_t shown = 0;
    return calls_.run_tool(command, tool_folder_, [&](std::string_view bytes) {
      lines.add(bytes);
      // A line beyond the walk's count (a heading, an entry made meanwhile) shows no more.
      const std::size_t done = std::min(lines.count(), total);
      if (done == shown) return;
      shown = done;
      calls_.report_step(step, done, total);
    });
  }

  // Each delete command in turn; the last one's error is the one that counts. True where the
  // target is gone.
  bool attempts() {
    for (const DeleteAttempt& attempt : delete_attempts(target_.for_tools(), is_dir_, is_link_)) {
      if (gone()) return true;
      calls_.report_step(DeletionStep::kDeleting);
      const ToolResult result = calls_.run_tool(attempt.cmd, tool_folder_);
      const std::string text = error_text(result);
      last_error_ = "[" + attempt.name + "] " + (text.empty() ? "未知错误" : text);
    }
    return false;
  }

  // The last attempt is no tool: Valmoro removes what is left itself, and its error replaces
  // the last one as each attempt's does. True where the target is gone.
  bool own_removal() {
    if (gone()) return true;
    if (calls_.has_own_removal()) calls_.report_step(DeletionStep::kDeleting);
    std::optional<OwnRemovalResult> own = calls_.own_removal(target_.entry_path());
    if (!own) return false;
    if (gone()) return true;
    if (own->only_in_use && wait_for_release(*own)) return true;
    if (own->marked && marked_name_went(own->stayed)) {
      own = calls_.own_removal(target_.entry_path());
      if (!own) return false;
      if (gone()) return true;
    }
    marked_ = own->marked;
    const std::string message = before_colon(own->message);
    last_error_ = "[valmoro] " + (message.empty() ? "未知错误" : message) + ": " +
                  (own->stayed.empty() ? target_.entry_path() : own->stayed);
    return false;
  }

  // Only entries in use stayed, whose holders may let go by themselves: the own removal is
  // tried again after each pause, once a deletion, before anyone is looked for or asked. What
  // is left is those entries and the folders that hold them, so each try goes over those alone.
  // True where the target is gone; else `own` is the last try's answer.
  bool wait_for_release(OwnRemovalResult& own) {
    if (!calls_.pauses()) return false;
    calls_.report_step(DeletionStep::kWaitingForRelease);
    for (const std::chrono::milliseconds time : kInUsePauses) {
      calls_.pause(time);
      own = calls_.own_removal(target_.entry_path()).value_or(OwnRemovalResult{});
      if (gone()) return true;
      if (!own.only_in_use) return false;
    }
    return false;
  }

  // A program that shares deletion mostly closes the file soon: its name, marked for deletion,
  // is given a few seconds to go. True where it went.
  bool marked_name_went(const std::string& name) {
    if (!calls_.pauses()) return false;
    const std::string path = path_for_system(name, calls_.syntax());
    for (std::chrono::milliseconds waited{0}; waited < kMarkedWait; waited += kMarkedStep) {
      calls_.pause(kMarkedStep);
      if (!calls_.exists(path)) return true;
    }
    return false;
  }

  // The confirmed entry stayed: every error, then who holds it.
  DeleteOutcome failure() {
    if (!last_error_.empty()) errors_.push_back(last_error_);
    DeleteOutcome outcome{false,
                          failure_message(target_.shown(), errors_),
                          target_.entry_path(),
                          is_folder(),
                          {},
                          target_.identity()};
    outcome.nothing_to_schedule = marked_ || link_left_;
    if (calls_.looks_for_holders()) calls_.report_step(DeletionStep::kFindingHolders);
    outcome.holders = calls_.find_holders(target_.entry_path(), outcome.surviving_is_dir);
    if (!outcome.holders.empty()) outcome.msg += "\n\n" + holder_lines(outcome.holders);
    return outcome;
  }

  // The target in each of its forms, each settled by its stage (target.h).
  Target target_;
  GuardedPlatform& calls_;
  std::string tool_folder_;
  bool is_dir_ = false;
  bool is_link_ = false;
  TreeForTools found_;
  // Every link inside removed: the preparation goes through the whole tree.
  bool whole_tree_ = false;
  // False where a name of a file with other names stayed.
  bool tools_run_ = true;
  std::vector<std::string> errors_;
  std::string last_error_;
  // What stayed is marked for deletion, or a link any deletion would follow.
  bool marked_ = false;
  bool link_left_ = false;
};

// A bug that a platform call threw shows below whatever the deletion came to.
DeleteOutcome with_internal_errors(DeleteOutcome outcome, const std::vector<std::string>& lines) {
  if (lines.empty()) return outcome;
  outcome.msg += "\n";
  for (const std::string& line : lines) outcome.msg += "\n" + line;
  return outcome;
}

}  // namespace

DeleteOutcome delete_target(const std::string& target, const DeletionPlatform& platform) {
  GuardedPlatform calls(platform);
  DeleteOutcome outcome = Deletion(target, calls).run();
  return with_internal_errors(std::move(outcome), calls.internal_errors());
}

}  // namespace valmoro
