#include "deletion/text_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace valmoro {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

const std::pair<std::string, std::string> kCases[] = {
    {"", ""},
    {"plain text\n", "plain text\n"},
    {"a\r\nb\rc\nd", "a\nb\nc\nd"},
    {"\r\r\n\n\r", "\n\n\n\n"},
    {"\n\r", "\n\n"},
    {"删除 ok \xF0\x9F\x98\x80", "删除 ok \xF0\x9F\x98\x80"},
    {"a\xFF"
     "b",
     "a" + kFffd + "b"},
    {"\x80\xBF", kFffd + kFffd},
    {"\xC0\xAF", kFffd + kFffd},                          // overlong '/'
    {"\xE0\x80\x80", kFffd + kFffd + kFffd},              // overlong, each byte alone
    {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate
    {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
    {"\xE5\x88"
     "x",
     kFffd + "x"},            // truncated: one U+FFFD for the part
    {"\xF0\x9F\x98", kFffd},  // truncated at the end
    {"\xE5\x88\r\n", kFffd + "\n"},
    {"\xC3\xA9\xC3", "\xC3\xA9" + kFffd},
    {"12345678\r90123456789\xC3\xA9", "12345678\n90123456789\xC3\xA9"},
};

TEST(TextDecodeTest, ReplacesIllFormedBytesAndUnifiesLineBreaks) {
  for (const auto& [bytes, text] : kCases) EXPECT_EQ(decode_output(bytes), text) << bytes;
}

// The runner decodes pipe reads of arbitrary sizes: every split must give the same text, and
// the size measured beforehand must match it.
TEST(TextDecodeTest, SameTextHoweverTheBytesArriveInPieces) {
  for (const auto& [bytes, text] : kCases) {
    for (std::size_t a = 0; a <= bytes.size(); ++a) {
      for (std::size_t b = a; b <= bytes.size(); ++b) {
        const std::string_view all(bytes);
        const std::string_view pieces[] = {all.substr(0, a), all.substr(a, b - a), all.substr(b)};
        OutputDecoder decoder;
        DecodedSize size;
        std::string out;
        for (const std::string_view piece : pieces) {
          decoder.decode(piece, out);
          size.add(piece);
        }
        decoder.finish(out);
        ASSERT_EQ(out, text) << bytes << " split at " << a << "," << b;
        ASSERT_EQ(size.finish(), text.size());
        ASSERT_EQ(size.unchanged(), bytes == text);
      }
    }
  }
}

}  // namespace
}  // namespace valmoro
