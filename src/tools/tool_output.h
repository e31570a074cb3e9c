#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text_decode.h"

namespace valmoro {

// Memory for the blocks of an OutputCollector: whole pages from the system, handed back
// as soon as a block is copied out. allocate gives nullptr when there is none.
struct BlockMemory {
  void* (*allocate)(std::size_t size);
  void (*release)(void* data, std::size_t size);
  // A hint for a large buffer about to be filled (huge pages where the system has them).
  void (*prepare)(void* data, std::size_t size);
};
BlockMemory page_memory();  // page_memory_posix.cpp, page_memory_win.cpp

// What a stream's bytes are before they are UTF-8 (the Windows build reads the ANSI code
// page). Works piece by piece, as the bytes arrive.
class ByteConverter {
 public:
  virtual ~ByteConverter() = default;
  virtual void convert(std::string_view bytes, std::string& utf8) = 0;
  virtual void finish(std::string& utf8) = 0;
};

// Appended to a stream's text, and to the run's standard error, when memory ran out while
// the text was kept: the text is then cut short, and says so.
inline constexpr std::string_view kOutputCutMark = "（内存不足，输出不完整）";

// What became of one stream: its text and whether it was cut short.
struct StreamText {
  std::string text;
  bool cut = false;
};

// The text of one output stream, decoded as it arrives (tools/text_decode.h) and kept in
// blocks, so that the final string is built in one buffer of its exact size while each
// block goes back as soon as it is copied: peak memory stays near the size of the output,
// with no doubling copies of a growing buffer.
//
// Memory that cannot be had never cuts the text silently: the rest of the stream is still
// taken (so the tool is not held up) but not kept, and the text ends with kOutputCutMark.
class OutputCollector {
 public:
  explicit OutputCollector(ByteConverter* converter = nullptr, BlockMemory memory = page_memory());
  OutputCollector(const OutputCollector&) = delete;
  OutputCollector& operator=(const OutputCollector&) = delete;
  ~OutputCollector();

  // Takes the next bytes of the stream.
  void add(std::string_view bytes);
  // Bytes of text kept so far.
  std::size_t size() const { return size_; }
  // True once memory ran out.
  bool cut() const { return cut_; }
  // Ends the stream and gives its text (once).
  StreamText take_text();

 private:
  struct Block {
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
  };

  void keep(std::string_view text);
  bool add_block();
  void release_blocks();

  ByteConverter* converter_;
  BlockMemory memory_;
  std::string converted_;
  std::string decoded_;
  OutputDecoder decoder_;
  std::vector<Block> blocks_;
  std::size_t size_ = 0;
  bool cut_ = false;
};

}  // namespace valmoro
