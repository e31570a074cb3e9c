// The Windows build's side of the big-tree benchmark: one deletion of the folder it is given,
// as the window would run it once confirmed, told each step. Fails when anything is left, so a fast
// miss cannot count.
#include <cstdio>

#include "deletion/deletion.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Told every step and count, as the window is.
  std::size_t reports = 0;
  valmoro::DeletionPlatform platform = valmoro::native_platform();
  platform.report_step = [&reports](const valmoro::StepProgress&) { ++reports; };
  const valmoro::DeleteOutcome outcome = valmoro::delete_target(argv[1], platform);
  if (!outcome.ok) {
    std::fprintf(stderr, "%s\n", outcome.msg.c_str());
    return 1;
  }
  return 0;
}
