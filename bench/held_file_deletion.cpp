// The Windows build's side of the holder benchmark, under Wine: the failed deletion of a held
// file, as the deletion goes through it. A helper holds 10,000 files and the target open; each
// round times the lookup as shipped (cut at its bound), a whole scan under a bound far beyond
// it, and one failed deletion of the target without a lookup (the tool runs that precede every
// lookup), and prints, in seconds:
//   lookup <s> found <0|1> full <s> sequence <s>
// Fails when the whole scan does not name the helper or the deletion does not fail, so a fast
// miss cannot count.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "deletion/deletion.h"
#include "deletion/target.h"
#include "in_use/holder_lookup.h"
#include "win_holding.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // It deletes for real: only where T: is its own folder and no Z: shows the whole machine.
  if (GetDriveTypeW(L"Z:\\") != DRIVE_NO_ROOT_DIR || GetDriveTypeW(L"T:\\") == DRIVE_NO_ROOT_DIR) {
    std::fprintf(stderr, "refusing to run: needs T: and no Z: (scripts/wine-prefix.sh)\n");
    return 2;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
  const std::string folder = "T:\\holders";
  const std::string target = folder + "\\locked.txt";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder + "\\many");
  std::FILE* made = std::fopen(target.c_str(), "wb");
  if (made == nullptr) return 1;
  std::fclose(made);

  int status = 0;
  {
    // The target is opened last, so the lookup goes through every other handle first.
    const valmoro::test::HoldingProcess helper(
        {"many", folder + "\\many", std::to_string(files), target});
    valmoro::DeletionPlatform without_lookup = valmoro::native_platform();
    without_lookup.find_holders = nullptr;
    for (int round = 0; round < rounds && status == 0; ++round) {
      auto start = std::chrono::steady_clock::now();
      const std::vector<valmoro::Holder> shipped = valmoro::find_holders(target, false);
      const double lookup = seconds_since(start);
      start = std::chrono::steady_clock::now();
      const std::vector<valmoro::Holder> found =
          valmoro::find_holders_within(target, false, std::chrono::minutes(2));
      const double full = seconds_since(start);
      start = std::chrono::steady_clock::now();
      const valmoro::DeleteOutcome outcome =
          valmoro::delete_target(valmoro::resolve_target(target, without_lookup), without_lookup);
      const double sequence = seconds_since(start);
      if (found.size() != 1 || found[0].pid != helper.pid() || outcome.ok) {
        std::fprintf(stderr, "round %d: %zu holders found, deletion %s\n", round, found.size(),
                     outcome.ok ? "succeeded" : "failed");
        status = 1;
      }
      std::printf("lookup %.4f found %d full %.4f sequence %.4f\n", lookup,
                  shipped.size() == 1 ? 1 : 0, full, sequence);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(folder, ec);
  return status;
}
