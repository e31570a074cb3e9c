#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace valmoro {

// Tool output as UTF-8 text: every ill-formed part of a sequence becomes U+FFFD, and CR LF
// and a lone CR each become one '\n'. Works on a stream that arrives in pieces of any size
// (a sequence or a CR LF may be split between two pieces) and takes linear time.
class OutputDecoder {
 public:
  // Appends the decoded form of the next piece to `out`.
  void decode(std::string_view piece, std::string& out);
  // Ends the stream: an unfinished sequence becomes U+FFFD.
  void finish(std::string& out);

 private:
  template <class Sink>
  void run(std::string_view piece, Sink& sink);
  template <class Sink>
  void flush_pending(Sink& sink);

  unsigned char pending_[4] = {};
  std::size_t pending_length_ = 0;
  std::size_t pending_needed_ = 0;
  bool after_cr_ = false;

  friend class DecodedSize;
};

// Counts what OutputDecoder would produce, without producing it, so that the text can go
// into one buffer of the right size.
class DecodedSize {
 public:
  void add(std::string_view piece);
  // The total; call once, after the last piece.
  std::size_t finish();
  // True while the bytes seen so far decode to themselves (well-formed, no CR).
  bool unchanged() const { return unchanged_; }

 private:
  OutputDecoder decoder_;
  std::size_t size_ = 0;
  bool unchanged_ = true;
};

// The whole of one stream at once.
std::string decode_output(std::string_view bytes);

}  // namespace valmoro
