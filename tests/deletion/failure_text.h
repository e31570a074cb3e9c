#pragma once

#include <string>

namespace valmoro::test {

// The failure message force_delete gives for `path` with these error entries (joined by '\n'),
// written out here so that a change to any character of it shows.
inline std::string failure(const std::string& path, const std::string& entries) {
  return "删除失败！\n\n目标: " + path + "\n\n错误详情:\n" + entries +
         "\n\n可能原因:\n"
         "1. 文件正在被其他程序占用（关闭程序后重试）\n"
         "2. 系统级保护文件（如 pagefile.sys、hiberfil.sys）\n"
         "3. 磁盘错误（运行 chkdsk C: 检查）\n"
         "4. 需要重启电脑进入安全模式删除";
}

}  // namespace valmoro::test
