#pragma once

#include <string>

namespace valmoro {

// The result of one forced deletion: success or failure, and the text shown to the user.
struct DeleteOutcome {
  bool ok = false;
  std::string msg;  // UTF-8, lines joined by '\n'
};

}  // namespace valmoro
