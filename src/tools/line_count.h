#pragma once

#include <cstddef>
#include <string_view>

namespace valmoro {

// Counts the lines of a stream that hold any text, as its pieces arrive: a line may be split
// between two pieces, and CR LF, a lone CR and LF each end one. Blank lines do not count.
class LineCount {
 public:
  void add(std::string_view bytes);
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
  bool line_has_text_ = false;
};

}  // namespace valmoro
