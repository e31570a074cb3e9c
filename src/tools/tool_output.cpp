/*
 * Gathers one stream's decoded text in a list of blocks and joins them into a single string at the
 * end. Each piece passes through the converter, if there is one, then the decoder, then keep,
 * using two scratch strings whose capacity is reused. A failed allocation on the way sets cut_,
 * which is never cleared, so later pieces are dropped.
 */
#include "tools/tool_output.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace valmoro {

namespace {

// Most tools print a few lines: blocks start small and double up to the large size.
constexpr std::size_t kFirstBlock = 64 * 1024;
// Doubling from 64 KiB, the eighth block is the first of this size.
constexpr std::size_t kLargestBlock = 8 * 1024 * 1024;

}  // namespace

OutputCollector::OutputCollector(ByteConverter* converter, BlockMemory memory)
    : converter_(converter), memory_(memory) {}

OutputCollector::~OutputCollector() { release_blocks(); }

void OutputCollector::add(std::string_view bytes) {
  if (cut_) return;
  try {
    decoded_.clear();
    if (converter_ != nullptr) {
      converted_.clear();
      converter_->convert(bytes, converted_);
      decoder_.decode(converted_, decoded_);
    } else {
      decoder_.decode(bytes, decoded_);
    }
    keep(decoded_);
  } catch (const std::bad_alloc&) {
    cut_ = true;
  }
}

StreamText OutputCollector::take_text() {
  if (!cut_) {
    try {
      decoded_.clear();
      if (converter_ != nullptr) {
        converted_.clear();
        // The converter ends before the decoder, because bytes it held back must still be decoded.
        converter_->finish(converted_);
        decoder_.decode(converted_, decoded_);
      }
      decoder_.finish(decoded_);
      keep(decoded_);
    } catch (const std::bad_alloc&) {
      cut_ = true;
    }
  }
  // Swapping frees the scratch memory, which clear would keep, before the large reserve below.
  std::string().swap(decoded_);
  std::string().swap(converted_);
  std::string text;
  try {
    text.reserve(size_ + (cut_ ? 1 + kOutputCutMark.size() : 0));
    memory_.prepare(text.data(), text.capacity());
  } catch (const std::bad_alloc&) {
    release_blocks();  // not even the text kept so far fits once more: only the mark is left
    size_ = 0;
    cut_ = true;
  }
  for (Block& block : blocks_) {
    text.append(block.data, block.used);
    memory_.release(block.data, block.capacity);
    block.data = nullptr;
  }
  blocks_.clear();
  if (cut_) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += kOutputCutMark;
  }
  return {std::move(text), cut_};
}

void OutputCollector::keep(std::string_view text) {
  while (!text.empty()) {
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
      if (!add_block()) {
        cut_ = true;
        return;
      }
    }
    Block& block = blocks_.back();
    // 100 KiB arriving first puts 64 KiB in the first block and 36 KiB in a second of 128 KiB.
    const std::size_t n = std::min(text.size(), block.capacity - block.used);
    std::memcpy(block.data + block.used, text.data(), n);
    block.used += n;
    size_ += n;
    text.remove_prefix(n);
  }
}

bool OutputCollector::add_block() {
  const std::size_t capacity =
      blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().capacity, kLargestBlock);
  // Growing the list first means push_back cannot throw and lose the new block.
  blocks_.reserve(blocks_.size() + 1);  // may throw bad_alloc: the caller marks the cut
  void* data = memory_.allocate(capacity);
  if (data == nullptr) return false;
  blocks_.push_back({static_cast<char*>(data), 0, capacity});
  return true;
}

void OutputCollector::release_blocks() {
  for (Block& block : blocks_) {
    if (block.data != nullptr) memory_.release(block.data, block.capacity);
  }
  blocks_.clear();
}

}  // namespace valmoro
