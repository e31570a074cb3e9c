#include "tools/text_decode.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <random>
#include <string>

#include "base/utf16.h"
#include "base/utf8.h"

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
    {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong '/', each byte alone
    {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate
    {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
    {"\xE5\x88"
     "x",
     kFffd + "x"},            // truncated: one U+FFFD for the part
    {"\xF0\x9F\x98", kFffd},  // truncated at the end
    {"\xE5\x88\r\n", kFffd + "\n"},
    {"\xC3\xA9\xC3", "\xC3\xA9" + kFffd},
    {"12345678\r90123456789\xC3\xA9", "12345678\n90123456789\xC3\xA9"},
    {"\xC0\x80", kFffd + kFffd},  // Tcl's NUL is not tool output
    {"\xF5\x80\xF8", kFffd + kFffd + kFffd},
    // The Unicode Standard's own example of maximal subparts: F1 80 80, E1 80 and C2 are
    // one U+FFFD each, and so is each lone continuation byte.
    {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     "a" + kFffd + kFffd + kFffd + "b" + kFffd + "c" + kFffd + kFffd + "d"},
};

TEST(TextDecodeTest, ReplacesIllFormedBytesAndUnifiesLineBreaks) {
  for (const auto& [bytes, text] : kCases) EXPECT_EQ(decode_output(bytes), text) << bytes;
}

// The runner decodes pipe reads of arbitrary sizes: every split must give the same text.
TEST(TextDecodeTest, SameTextHoweverTheBytesArriveInPieces) {
  for (const auto& [bytes, text] : kCases) {
    for (std::size_t a = 0; a <= bytes.size(); ++a) {
      for (std::size_t b = a; b <= bytes.size(); ++b) {
        const std::string_view all(bytes);
        const std::string_view pieces[] = {all.substr(0, a), all.substr(a, b - a), all.substr(b)};
        OutputDecoder decoder;
        std::string out;
        for (const std::string_view piece : pieces) decoder.decode(piece, out);
        decoder.finish(out);
        ASSERT_EQ(out, text) << bytes << " split at " << a << "," << b;
      }
    }
  }
}

// Character by character, the slow and obvious way.
std::string reference_decode(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\r') {
      out += '\n';
      i += i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    const Utf8Char c = decode_utf8_at(bytes, i);
    out += c.valid ? std::string(bytes.substr(i, c.length)) : kFffd;
    i += c.length;
  }
  return out;
}

TEST(TextDecodeTest, AgreesWithCharacterByCharacterDecodingOnRandomBytes) {
  std::mt19937 random(1218);
  // Bytes that make up the interesting cases: ASCII, CR, LF, leads and continuations.
  const std::string alphabet = "a\r\n\x80\x8F\x90\x9F\xA0\xBF\xC2\xDF\xE0\xE5\xED\xF0\xF4\xF5\xFF";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 24, ' ');
    for (char& b : bytes) b = alphabet[random() % alphabet.size()];
    OutputDecoder decoder;
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = std::min<std::size_t>(1 + random() % 5, bytes.size() - at);
      decoder.decode(std::string_view(bytes).substr(at, n), out);
      at += n;
    }
    decoder.finish(out);
    const std::string expected = reference_decode(bytes);
    ASSERT_EQ(out, expected) << ::testing::PrintToString(bytes);
    ASSERT_EQ(decode_output(bytes), expected);
    // Checked apart from our own decoder: whatever came in, well-formed UTF-8 goes out, and
    // input that was well-formed and held no CR comes out unchanged.
    ASSERT_TRUE(utf8::is_valid(out.begin(), out.end())) << ::testing::PrintToString(bytes);
    if (utf8::is_valid(bytes.begin(), bytes.end()) && bytes.find('\r') == std::string::npos) {
      ASSERT_EQ(out, bytes);
    }
  }
}

// Outside Tcl's two forms, text from the window and tool output follow one replacement rule.
TEST(TextDecodeTest, ReplacesAsTextForTheWindowsApiIsConverted) {
  const std::string kIllFormed[] = {
      "\xE0\x80\x80",
      "\xE0\x80\xAF",
      "\xF4\x90\x80\x80",
      "a\xE5\x88",
      "\xE5\x88x",
      "\x80\xBF",
      "\xC1\xAF",
      "\xF0\x9F\x98",
      "\xF5\xFF",
      "\xF1\x80\x80\xE1\x80\xC2"
      "b",
  };
  for (const std::string& bytes : kIllFormed) {
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(bytes)), decode_output(bytes))
        << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace valmoro
