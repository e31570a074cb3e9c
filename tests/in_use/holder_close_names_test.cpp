// Who may be asked to close, by name, and the question's text: platform-free, on both builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_use/holder_close_names.h"
#include "in_use/holder_text.h"

namespace valmoro {
namespace {

TEST(HolderCloseNames, TheSystemsOwnProgramsInAnyCaseWithOrWithoutExe) {
  const char* system[] = {"explorer.exe", "EXPLORER.EXE", "Explorer", "csrss",
                          "wininit.exe",  "WinLogon.exe", "services", "lsass.EXE",
                          "smss",         "svchost.exe",  "SvcHost",  "dwm.exe"};
  for (const char* name : system) EXPECT_TRUE(is_system_program(name)) << name;
  const char* others[] = {
      "notepad.exe", "myexplorer.exe", "explorer2.exe", "svchost.exe.exe", "dwm.ex", "",
      ".exe",        "svchost.com",    "编辑器.exe"};
  for (const char* name : others) EXPECT_FALSE(is_system_program(name)) << name;
}

// Closing one of these ends every program that runs in it.
TEST(HolderCloseNames, ConsoleHostsAndTerminalsInAnyCaseWithOrWithoutExe) {
  const char* terminals[] = {
      "conhost.exe", "CONHOST",      "OpenConsole.exe", "WindowsTerminal.exe", "wt.exe",
      "WT",          "ConEmu64.exe", "mintty.exe",      "alacritty",           "wezterm-gui.exe"};
  for (const char* name : terminals) EXPECT_TRUE(is_terminal_program(name)) << name;
  const char* others[] = {
      "cmd.exe", "powershell.exe", "conhost2.exe", "WindowsTerminal.exe.exe", "notepad.exe", "",
      ".exe"};
  for (const char* name : others) EXPECT_FALSE(is_terminal_program(name)) << name;
}

TEST(HolderCloseNames, ProgramNamesCompareIgnoringAsciiCase) {
  EXPECT_TRUE(same_program("Notepad.EXE", "notepad.exe"));
  EXPECT_TRUE(same_program("编辑器.exe", "编辑器.EXE"));
  EXPECT_FALSE(same_program("notepad.exe", "notepad2.exe"));
  EXPECT_FALSE(same_program("notepad.exe", ""));
}

TEST(HolderCloseNames, TheQuestionHasItsFourPartsBetweenBlankLines) {
  EXPECT_EQ(close_question("T:/a b/锁.txt", {{"notepad.exe", 1234}}),
            "现在无法删除:\n\nT:/a b/锁.txt\n\n正在使用它的程序:\nnotepad.exe（进程 1234）\n\n"
            "是否让这些程序关闭，然后再删除？关闭前它们可以保存未保存的内容。");
  std::vector<Holder> eleven;
  for (std::uint32_t pid = 1; pid <= 11; ++pid) eleven.push_back({"p.exe", pid});
  const std::string text = close_question("C:\\f", eleven);
  EXPECT_NE(text.find("p.exe（进程 10）\n……共 11 个程序\n\n是否让"), std::string::npos) << text;
  EXPECT_EQ(text.find("进程 11"), std::string::npos) << text;
}

}  // namespace
}  // namespace valmoro
