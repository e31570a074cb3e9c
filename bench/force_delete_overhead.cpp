// What force_delete adds on top of the processes it starts: one call with every tool a no-op
// (so the file survives and all six run), against the same six programs started and waited
// for in a bare loop.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "deletion/deletion.h"
#include "deletion/target.h"
#include "tools/tool_runner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A temporary folder holding the no-op tool under every tool's name and one target file,
// first on PATH for as long as it lives. The tools do nothing, so nothing outside it is touched.
class FakeToolFolder {
 public:
  FakeToolFolder() {
    std::string pattern = (fs::temp_directory_path() / "valmoro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    const fs::path noop = fs::read_symlink("/proc/self/exe").parent_path() / "bench_noop_tool";
    for (const char* name : {"attrib", "takeown", "icacls", "cmd", "powershell"}) {
      fs::create_symlink(noop, folder_ / name);
    }
    target_ = (folder_ / "target.txt").string();
    std::ofstream(target_) << "kept\n";
    const char* old_path = std::getenv("PATH");
    std::string path = folder_.string();
    if (old_path != nullptr) path.append(":").append(old_path);
    ::setenv("PATH", path.c_str(), 1);
  }
  ~FakeToolFolder() { fs::remove_all(folder_); }

  const std::string& target() const { return target_; }
  std::string folder() const { return folder_.string(); }

 private:
  fs::path folder_;
  std::string target_;
};

const FakeToolFolder* fakes = nullptr;

void BM_force_delete_file(benchmark::State& state) {
  valmoro::DeleteOutcome outcome;
  for (auto _ : state) {
    // A press: the platform, the target that the text names, its deletion. Valmoro's own
    // removal and the lookup of who holds the file, which are no tools (the lookup has a
    // benchmark of its own), stay out: the file survives and the six tools are compared.
    valmoro::DeletionPlatform platform = valmoro::native_platform();
    platform.own_removal = {};
    platform.find_holders = {};
    outcome = valmoro::delete_target(valmoro::resolve_target(fakes->target(), platform), platform);
    benchmark::DoNotOptimize(outcome);
  }
  // The no-op tools leave the file, so every attempt must have run, the last being PowerShell.
  if (outcome.ok || outcome.msg.find("[ps remove]") == std::string::npos ||
      !fs::exists(fakes->target())) {
    state.SkipWithError("force_delete did not run all six tools");
  }
}
BENCHMARK(BM_force_delete_file)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same six programs with the same words, each started and waited for, nothing read.
void BM_six_tools_bare_loop(benchmark::State& state) {
  const std::string& path = fakes->target();
  const std::vector<std::vector<std::string>> runs = {
      {"attrib", "-R", "-S", "-H", path},
      {"takeown", "/F", path, "/A"},
      {"icacls", path, "/grant", "*S-1-5-32-544:F", "/C", "/Q"},
      {"cmd", "/c del /f /q \"" + path + "\""},
      {"cmd", "/c del /f /q /a \"" + path + "\""},
      {"powershell", "-NoProfile", "-Command", "Remove-Item -LiteralPath '" + path + "' -Force"},
  };
  std::vector<std::vector<char*>> argvs;
  for (const auto& run : runs) {
    std::vector<char*> argv;
    for (const std::string& word : run) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    argvs.push_back(std::move(argv));
  }
  for (auto _ : state) {
    for (auto& argv : argvs) {
      pid_t pid = 0;
      if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("spawn failed");
        return;
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }
}
BENCHMARK(BM_six_tools_bare_loop)->Unit(benchmark::kMillisecond)->UseRealTime();

// One no-op tool through the runner: its share of the difference above.
void BM_run_tool_noop(benchmark::State& state) {
  const valmoro::ToolCommand command{"icacls", valmoro::ToolArgs{fakes->target()}, {}};
  for (auto _ : state) {
    valmoro::ToolResult result = valmoro::run_tool(command, fakes->folder());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_run_tool_noop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const FakeToolFolder folder;
  fakes = &folder;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
