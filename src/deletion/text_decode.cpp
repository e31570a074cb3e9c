#include "deletion/text_decode.h"

#include <cstdint>
#include <cstring>

#include "deletion/utf8.h"

namespace valmoro {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Sinks: one writes the text, the other only measures it; the decoding steps are shared.
struct AppendSink {
  std::string& out;
  void put(std::string_view bytes) { out.append(bytes); }
  void put(char c) { out.push_back(c); }
  void changed() {}
};

struct CountSink {
  std::size_t size = 0;
  bool unchanged = true;
  void put(std::string_view bytes) { size += bytes.size(); }
  void put(char) { ++size; }
  void changed() { unchanged = false; }
};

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

template <class Sink>
void OutputDecoder::flush_pending(Sink& sink) {
  if (pending_length_ == 0) return;
  sink.put(kReplacement);
  sink.changed();
  pending_length_ = 0;
}

template <class Sink>
void OutputDecoder::run(std::string_view piece, Sink& sink) {
  const char* data = piece.data();
  const std::size_t size = piece.size();
  std::size_t i = 0;
  while (i < size) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (pending_length_ > 0) {
      const Utf8Lead info = utf8_lead(pending_[0]);
      const unsigned char low = pending_length_ == 1 ? info.second_low : 0x80;
      const unsigned char high = pending_length_ == 1 ? info.second_high : 0xBF;
      if (c < low || c > high) {
        flush_pending(sink);  // the ill-formed part; this byte starts afresh
        continue;
      }
      pending_[pending_length_++] = c;
      ++i;
      if (pending_length_ == pending_needed_) {
        sink.put(std::string_view(reinterpret_cast<const char*>(pending_), pending_length_));
        pending_length_ = 0;
      }
      continue;
    }
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') {  // the LF of a CR LF: its line break is already out
        sink.changed();
        ++i;
        continue;
      }
    }
    if (c == '\r') {
      sink.put('\n');
      sink.changed();
      after_cr_ = true;
      ++i;
      continue;
    }
    if (c < 0x80) {
      const std::size_t run = plain_run(data, size, i);
      sink.put(std::string_view(data + i, run));
      i += run;
      continue;
    }
    const Utf8Lead info = utf8_lead(c);  // c >= 0x80, so length is 0, 2, 3 or 4
    if (info.length == 0) {
      sink.put(kReplacement);
      sink.changed();
      ++i;
      continue;
    }
    // Whole sequences inside the piece go out directly; a split one waits in pending_.
    if (i + info.length <= size) {
      const auto second = static_cast<unsigned char>(data[i + 1]);
      bool ok = second >= info.second_low && second <= info.second_high;
      std::size_t k = 2;
      for (; ok && k < info.length; ++k) {
        const auto next = static_cast<unsigned char>(data[i + k]);
        ok = next >= 0x80 && next <= 0xBF;
      }
      if (ok) {
        sink.put(std::string_view(data + i, info.length));
        i += info.length;
        continue;
      }
    }
    pending_[0] = c;
    pending_length_ = 1;
    pending_needed_ = info.length;
    ++i;
  }
}

void OutputDecoder::decode(std::string_view piece, std::string& out) {
  AppendSink sink{out};
  run(piece, sink);
}

void OutputDecoder::finish(std::string& out) {
  AppendSink sink{out};
  flush_pending(sink);
  after_cr_ = false;
}

void DecodedSize::add(std::string_view piece) {
  CountSink sink;
  decoder_.run(piece, sink);
  size_ += sink.size;
  unchanged_ = unchanged_ && sink.unchanged;
}

std::size_t DecodedSize::finish() {
  CountSink sink;
  decoder_.flush_pending(sink);
  unchanged_ = unchanged_ && sink.unchanged;
  return size_ + sink.size;
}

std::string decode_output(std::string_view bytes) {
  DecodedSize measure;
  measure.add(bytes);
  const std::size_t size = measure.finish();
  if (measure.unchanged()) return std::string(bytes);
  std::string out;
  out.reserve(size);
  OutputDecoder decoder;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace valmoro
