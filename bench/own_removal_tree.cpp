// The Windows build's own removal of a big tree, alone: own_removal on the folder it is given,
// timed inside the process as well. Prints the milliseconds; fails when anything is left, so a
// fast miss cannot count.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "deletion/own_removal.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto start = std::chrono::steady_clock::now();
  const valmoro::OwnRemovalResult result = valmoro::own_removal(argv[1]);
  const auto end = std::chrono::steady_clock::now();
  std::error_code ec;
  if (!result.gone || std::filesystem::exists(argv[1], ec)) {
    std::fprintf(stderr, "%s: %s\n", result.message.c_str(), result.stayed.c_str());
    return 1;
  }
  std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
  return 0;
}
