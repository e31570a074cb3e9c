#include "tools/line_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valmoro {
namespace {

TEST(LineCount, CountsLinesWithTextAcrossPieces) {
  struct Case {
    std::vector<std::string> pieces;
    std::size_t lines;
  };
  const Case cases[] = {
      {{}, 0},
      {{"one\n"}, 1},
      {{"one"}, 0},  // not ended yet
      {{"one\ntwo\n"}, 2},
      {{"on", "e\nt", "wo", "\n"}, 2},
      {{"one\r\ntwo\r\n"}, 2},
      {{"one\r", "\ntwo\r\n"}, 2},    // CR LF split between two pieces
      {{"one\rtwo\r"}, 2},            // lone CRs
      {{"\n\r\n\n", "one\n\n"}, 1},   // blank lines do not count
      {{"  \n"}, 1},                  // blanks are text
      {{"\xd6\xd0\xce\xc4\r\n"}, 1},  // a line in code page 936
  };
  for (const Case& c : cases) {
    LineCount count;
    for (const std::string& piece : c.pieces) count.add(piece);
    std::string shown;
    for (const std::string& piece : c.pieces) shown += "[" + piece + "]";
    EXPECT_EQ(count.count(), c.lines) << shown;
  }
}

}  // namespace
}  // namespace valmoro
