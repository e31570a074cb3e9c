// Prints what the system will do at its next start, for the shell tests of the program: one
// line per pending operation, its source, a tab and its new name (empty for a deletion), in
// UTF-8. Nothing when there is none.
#include <cstdio>

#include "pending_renames_win.h"

int main() {
  for (const auto& rename : valmoro::test::pending_renames()) {
    std::printf("%s\t%s\n", rename.source.c_str(), rename.target.c_str());
  }
  return 0;
}
