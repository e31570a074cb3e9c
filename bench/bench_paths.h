#pragma once

#include <string>

namespace valmoro::bench {

// Puts the folder of this executable first on PATH, so that the benchmark programs built
// beside it are found by bare name, the way the tools are.
void put_own_folder_first_on_path();

}  // namespace valmoro::bench
