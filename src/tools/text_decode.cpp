#include "tools/text_decode.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace valmoro {

namespace {

// Length of the run from `pos` of ASCII bytes other than CR, eight bytes at a time.
std::size_t plain_run(const char* data, std::size_t size, std::size_t pos) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kCr = 0x0D0D0D0D0D0D0D0DULL;
  std::size_t i = pos;
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    const std::uint64_t x = word ^ kCr;  // a zero byte where a CR was
    if ((word & kHigh) != 0 || ((x - kOnes) & ~x & kHigh) != 0) break;
    i += 8;
  }
  while (i < size) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c >= 0x80 || c == '\r') break;
    ++i;
  }
  return i - pos;
}

}  // namespace

void OutputDecoder::decode(std::string_view piece, std::string& out) {
  const char* data = piece.data();
  const std::size_t size = piece.size();
  std::size_t i = 0;
  // A sequence the last piece cut off takes bytes one at a time until it is decided.
  while (pending_length_ > 0 && i < size) {
    pending_[pending_length_] = data[i];
    const Utf8Char c = decode_utf8_at(std::string_view(pending_, pending_length_ + 1), 0);
    if (c.truncated) {
      ++pending_length_;
      ++i;
    } else if (c.valid) {
      out.append(pending_, c.length);
      pending_length_ = 0;
      ++i;
    } else {
      out.append(kUtf8Replacement);  // the pending bytes are the subpart; data[i] starts afresh
      pending_length_ = 0;
    }
  }
  while (i < size) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') {  // the LF of a CR LF: its line break is already out
        ++i;
        continue;
      }
    }
    if (c == '\r') {
      out.push_back('\n');
      after_cr_ = true;
      ++i;
      continue;
    }
    if (c < 0x80) {
      const std::size_t run = plain_run(data, size, i);
      out.append(data + i, run);
      i += run;
      continue;
    }
    const Utf8Char decoded = decode_utf8_at(piece, i);
    if (decoded.valid) {
      out.append(data + i, decoded.length);
    } else if (decoded.truncated) {
      std::memcpy(pending_, data + i, decoded.length);
      pending_length_ = decoded.length;
    } else {
      out.append(kUtf8Replacement);
    }
    i += decoded.length;
  }
}

void OutputDecoder::finish(std::string& out) {
  if (pending_length_ > 0) out.append(kUtf8Replacement);
  pending_length_ = 0;
  after_cr_ = false;
}

std::string decode_output(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());  // the usual size, or a little more: CR LF shrinks, U+FFFD grows
  OutputDecoder decoder;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace valmoro
