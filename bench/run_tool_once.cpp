// Calls run_tool once on the output writer, for whole-process timing and peak memory. Checks
// that the text arrived whole, so a fast but lossy runner cannot look good.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_paths.h"
#include "output_pattern.h"
#include "tools/tool_runner.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  valmoro::bench::put_own_folder_first_on_path();
  const std::size_t written = std::strtoull(argv[1], nullptr, 10);
  const valmoro::ToolResult result =
      valmoro::run_tool({"bench_output_writer", valmoro::ToolArgs{argv[1]}, {}},
                        std::filesystem::temp_directory_path().string());
  const std::size_t got = result.out.size() + result.err.size();
  const std::size_t expected = valmoro::bench::decoded_size(written);
  const bool both_streams = written <= valmoro::bench::kChunkBytes || !result.err.empty();
  if (result.exit_code != 0 || got != expected || !both_streams) {
    std::fprintf(stderr, "exit %d, got %zu bytes (out %zu, err %zu), expected %zu\n",
                 result.exit_code, got, result.out.size(), result.err.size(), expected);
    return 1;
  }
  return 0;
}
