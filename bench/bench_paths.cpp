#include "bench_paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace valmoro::bench {

void put_own_folder_first_on_path() {
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const char* old_path = std::getenv("PATH");
  const std::string path = old_path != nullptr ? folder + ":" + old_path : folder;
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace valmoro::bench
