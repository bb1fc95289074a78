#include "pc/key_buffer.h"

#include <gtest/gtest.h>

namespace orbilux {
namespace {

KeyText Letter(int n) { return KeyText::Char(static_cast<char>('a' + n)); }

struct Heard final : KeyListener {
  int keys = 0;
  void KeyEntered(KeyText) override { ++keys; }
};

// The BIOS's buffer held 15 keys; one that finds it full is dropped, and
// whoever listens to the buffer never hears of it.
TEST(KeyBuffer, KeepsFifteenKeysAndDropsTheRest) {
  KeyBuffer keys;
  Heard heard;
  keys.SetListener(&heard);
  for (int n = 0; n < 15; ++n) EXPECT_TRUE(keys.Push(Letter(n))) << n;
  EXPECT_FALSE(keys.Push(Letter(15)));
  EXPECT_EQ(keys.Size(), 15u);
  EXPECT_EQ(heard.keys, 15);
  for (int n = 0; n < 15; ++n) EXPECT_EQ(keys.Pop(), Letter(n)) << n;
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(keys.Pop(), KeyText::None());
}

TEST(KeyBuffer, KeepsTypingOrderAcrossTheRingsEnd) {
  KeyBuffer keys;
  int pushed = 0;
  int popped = 0;
  // Three keys in, two out, many times: the ring wraps around repeatedly.
  for (int round = 0; round < 12; ++round) {
    for (int n = 0; n < 3; ++n) {
      if (keys.Push(Letter(pushed % 26))) ++pushed;
    }
    for (int n = 0; n < 2; ++n) EXPECT_EQ(keys.Pop(), Letter(popped++ % 26));
  }
  EXPECT_EQ(keys.Size(), static_cast<size_t>(pushed - popped));
  while (!keys.Empty()) EXPECT_EQ(keys.Pop(), Letter(popped++ % 26));
  EXPECT_EQ(popped, pushed);
}

TEST(KeyBuffer, HoldsExtendedKeysAsTheyCame) {
  KeyBuffer keys;
  keys.Push(KeyText::Extended(72));
  keys.Push(KeyText::Char('\r'));
  EXPECT_EQ(keys.Pop().View(), std::string_view("\0H", 2));
  EXPECT_EQ(keys.Pop().View(), "\r");
}

}  // namespace
}  // namespace orbilux
