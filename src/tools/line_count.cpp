#include "tools/line_count.h"

namespace valmoro {

// Neither byte can be the second byte of a double-byte character in an ANSI code page, so the
// bytes are counted before decoding.
void LineCount::add(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n' || c == '\r') {
      if (line_has_text_) ++count_;
      line_has_text_ = false;
    } else {
      line_has_text_ = true;
    }
  }
}

}  // namespace valmoro
