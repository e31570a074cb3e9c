// The Windows build's walk of a big tree, alone: prepare_tree_for_tools on the folder it is given,
// timed inside the process so that Wine's start does not hide it. With a count, it walks that
// many times and prints the median. Prints the milliseconds; fails when a walk did not finish
// or the folder is gone, so a walk that did nothing cannot count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "paths/tree_for_tools.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const int walks = argc == 3 ? std::atoi(argv[2]) : 1;
  if (walks < 1) return 2;
  std::vector<double> ms;
  for (int i = 0; i < walks; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const bool complete = valmoro::prepare_tree_for_tools(argv[1]);
    const auto end = std::chrono::steady_clock::now();
    std::error_code ec;
    if (!complete || !std::filesystem::is_directory(argv[1], ec)) return 1;
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.3f\n", ms[ms.size() / 2]);
  return 0;
}
