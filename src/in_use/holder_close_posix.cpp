// The POSIX workbench: a process there has no windows the program could ask to close, so it
// names the holders and asks no one.
#include "in_use/holder_close.h"

namespace valmoro {

std::vector<Holder> askable_holders(const std::vector<Holder>&) { return {}; }

void ask_holders_to_close(const std::vector<Holder>&) {}

void wait_for_holders(const std::vector<Holder>&, std::chrono::milliseconds) {}

}  // namespace valmoro
