// The Windows build's walk of a big tree, alone: remove_links_inside on the folder it is given,
// timed inside the process so that Wine's start does not hide it. Prints the milliseconds; fails
// when the walk did not finish or the folder is gone, so a walk that did nothing cannot count.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "paths/link_walk.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto start = std::chrono::steady_clock::now();
  const bool complete = valmoro::remove_links_inside(argv[1]);
  const auto end = std::chrono::steady_clock::now();
  std::error_code ec;
  if (!complete || !std::filesystem::is_directory(argv[1], ec)) return 1;
  std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
  return 0;
}
