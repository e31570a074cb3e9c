#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace valmoro {

// Tool output as UTF-8 text: read by the rule of base/utf8.h (each maximal subpart of an
// ill-formed sequence becomes one U+FFFD), and CR LF and a lone CR each become one '\n'.
// Works on a stream that arrives in pieces of any size (a sequence or a CR LF may be split
// between two pieces) and takes linear time.
class OutputDecoder {
 public:
  // Appends the decoded form of the next piece to `out`.
  void decode(std::string_view piece, std::string& out);
  // Ends the stream: an unfinished sequence becomes U+FFFD.
  void finish(std::string& out);

 private:
  char pending_[4] = {};  // the start of a sequence the last piece cut off
  std::size_t pending_length_ = 0;
  bool after_cr_ = false;
};

// The whole of one stream at once.
std::string decode_output(std::string_view bytes);

}  // namespace valmoro
