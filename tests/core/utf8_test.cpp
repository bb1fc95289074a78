#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orbilux {
namespace {

// Every length encodes and decodes back, at the edges of each length.
TEST(Utf8, EncodesAndDecodesEveryLength) {
  const struct {
    char32_t point;
    std::string_view bytes;
  } cases[] = {
      {U'\0', std::string_view("\0", 1)},
      {U'\x7f', "\x7F"},
      {U'\x80', "\xC2\x80"},
      {U'\u07ff', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\ud7ff', "\xED\x9F\xBF"},
      {U'\ue000', "\xEE\x80\x80"},
      {U'\ufffd', "\xEF\xBF\xBD"},  // a replacement character typed is one
      {U'\uffff', "\xEF\xBF\xBF"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    const auto at = static_cast<uint32_t>(c.point);
    char out[kMostUtf8Bytes] = {};
    EXPECT_EQ(std::string_view(out, EncodeUtf8(c.point, out)), c.bytes) << at;
    char32_t point = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, point), c.bytes.size()) << at;
    EXPECT_EQ(point, c.point) << at;
    // With more after it, only the character is taken.
    EXPECT_EQ(DecodeUtf8(std::string(c.bytes) + "a", point), c.bytes.size()) << at;
  }
}

// What is not a character decodes to none, however it is read.
TEST(Utf8, RefusesWhatIsNoCharacter) {
  const struct {
    std::string_view bytes;
    const char* what;
  } cases[] = {
      {"\xC0\x80", "an overlong NUL"},
      {"\xC1\xBF", "an overlong DEL"},
      {"\xE0\x9F\xBF", "an overlong U+07FF"},
      {"\xF0\x8F\xBF\xBF", "an overlong U+FFFF"},
      {"\xED\xA0\x80", "the first surrogate"},
      {"\xED\xBF\xBF", "the last surrogate"},
      {"\xF4\x90\x80\x80", "U+110000"},
      {"\xF7\xBF\xBF\xBF", "past U+10FFFF by its lead byte"},
      {"\xF8\x88\x80\x80\x80", "a five-byte form"},
      {"\xFF", "a byte UTF-8 never has"},
      {"\x80", "a lone continuation byte"},
      {"\xC3", "two bytes cut off"},
      {"\xE2\x82", "three bytes cut off"},
      {"\xF0\x9F\x98", "four bytes cut off"},
      {"\xE2\x82"
       "a",
       "a character broken by an ASCII byte"},
  };
  for (const auto& c : cases) {
    char32_t point = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, point), 0u) << c.what;
    // A byte at a time: no character comes but the malformed one's mark
    // (where the bytes end a character at all) and the ASCII after it.
    Utf8Decoder decoder;
    std::u32string got;
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      bool again = false;
      const char32_t taken = decoder.Take(static_cast<uint8_t>(c.bytes[i]), again);
      if (taken != Utf8Decoder::kMore) got += taken;
      if (again) --i;
    }
    EXPECT_TRUE(!got.empty() || decoder.Pending()) << c.what;
    for (const char32_t taken : got) {
      EXPECT_TRUE(taken == Utf8Decoder::kBad || taken == U'a') << c.what;
    }
  }
}

TEST(NextCodePoint, DecodesUtf8AndStepsPastEachCharacter) {
  const char* text =
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
      "b";
  const char32_t expected[] = {U'a', U'\u00e9', U'\u20ac', U'\U0001F600', U'b'};
  for (char32_t want : expected) EXPECT_EQ(NextCodePoint(text), want);
  EXPECT_EQ(*text, '\0');

  // A cut-off character, a stray continuation byte, an overlong 'A', a
  // surrogate, and a character cut off by the text's end.
  const char* broken =
      "\xC3"
      "a\x80\xC1\x81\xED\xA0\x80\xE2\x82";
  const char32_t brokenExpected[] = {U'\uFFFD', U'a', U'\uFFFD', U'\uFFFD', U'\uFFFD', U'\uFFFD'};
  for (char32_t want : brokenExpected) EXPECT_EQ(NextCodePoint(broken), want);
  EXPECT_EQ(*broken, '\0');
}

}  // namespace
}  // namespace orbilux
