#include "tools/tool_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace valmoro {
namespace {

// Block memory that gives out `blocks_left` blocks and then none.
int blocks_left = 0;
int blocks_out = 0;
void* limited_allocate(std::size_t size) {
  if (blocks_left == 0) return nullptr;
  --blocks_left;
  ++blocks_out;
  return std::malloc(size);
}
void limited_release(void* data, std::size_t) {
  --blocks_out;
  std::free(data);
}
void no_hint(void*, std::size_t) {}
constexpr BlockMemory kLimited = {limited_allocate, limited_release, no_hint};

constexpr std::size_t kFirstBlock = 64 * 1024;
const std::string kMark(kOutputCutMark);

TEST(OutputCollector, KeepsDecodedTextAcrossPiecesAndBlocks) {
  OutputCollector collector;
  std::string expected;
  // 1 MiB of lines in pieces that split CR LF and a three-byte character, over several blocks.
  const std::string line = std::string(60, 'x') + "删\r\n";
  std::string bytes;
  while (bytes.size() < 1024 * 1024) bytes += line;
  for (std::size_t at = 0; at < bytes.size(); at += 4093) {
    collector.add(std::string_view(bytes).substr(at, 4093));
  }
  collector.add("\xE5\x88");  // cut off at the end: one U+FFFD
  for (std::size_t at = 0; at < bytes.size(); at += line.size()) {
    expected += std::string(60, 'x') + "删\n";
  }
  expected += "\xEF\xBF\xBD";
  EXPECT_EQ(collector.size() + 3, expected.size());
  const StreamText text = collector.take_text();
  EXPECT_FALSE(text.cut);
  EXPECT_EQ(text.text, expected);
}

TEST(OutputCollector, NoMemoryForABlockEndsTheTextWithTheMark) {
  blocks_left = 2;  // 64 KiB and 128 KiB
  {
    OutputCollector collector(nullptr, kLimited);
    const std::string piece(1000, 'a');
    for (int i = 0; i < 1000; ++i) collector.add(piece);  // about 1 MB, far beyond 192 KiB
    EXPECT_TRUE(collector.cut());
    const StreamText text = collector.take_text();
    EXPECT_TRUE(text.cut);
    ASSERT_EQ(text.text.size(), 3 * kFirstBlock + 1 + kMark.size());
    EXPECT_EQ(text.text.substr(0, 3 * kFirstBlock), std::string(3 * kFirstBlock, 'a'));
    EXPECT_EQ(text.text.substr(3 * kFirstBlock), "\n" + kMark);
    EXPECT_EQ(blocks_out, 0);
  }
  // Not even a first block: the mark alone.
  blocks_left = 0;
  OutputCollector collector(nullptr, kLimited);
  collector.add("some output\n");
  EXPECT_EQ(collector.take_text().text, kMark);
}

TEST(OutputCollector, ThatFitsExactlyIsNotCut) {
  blocks_left = 1;
  OutputCollector collector(nullptr, kLimited);
  collector.add(std::string(kFirstBlock, 'a'));
  const StreamText text = collector.take_text();
  EXPECT_FALSE(text.cut);
  EXPECT_EQ(text.text, std::string(kFirstBlock, 'a'));
  EXPECT_EQ(blocks_out, 0);
}

// Bytes of another encoding go through the converter before they are decoded.
class Upper : public ByteConverter {
 public:
  void convert(std::string_view bytes, std::string& utf8) override {
    for (char c : bytes) utf8 += c == 'e' ? 'E' : c;
  }
  void finish(std::string& utf8) override { utf8 += "!"; }
};

TEST(OutputCollector, ConvertsBeforeItDecodes) {
  Upper upper;
  OutputCollector collector(&upper);
  collector.add("one\r");
  collector.add("\ntwo e\r");
  EXPECT_EQ(collector.take_text().text, "onE\ntwo E\n!");
}

}  // namespace
}  // namespace valmoro
