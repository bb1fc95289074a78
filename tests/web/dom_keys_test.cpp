/*
 * Checks two translations of browser keys over tables of cases. PcKeyFromDom goes by the character
 * the layout gives and by the modifiers, and may return no key; PcKeyOfDomCode goes only by the
 * name of the place on the keyboard.
 */
#include "hosts/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilux {
namespace {

// An empty `expected` means that the press must not become a PC key.
struct DomCase {
  const char* name;
  DomKeyEvent event;
  std::optional<KeyText> expected;
};

std::optional<KeyText> Chr(int c) { return KeyText::Char(static_cast<char>(c)); }
constexpr std::optional<KeyText> kBrowsers = std::nullopt;

// Gives the bytes in decimal, so 'z' becomes "122 "; "none" has no digits and so cannot equal the
// text of a key that is there.
std::string Describe(const std::optional<KeyText>& key) {
  if (!key) return "none";
  std::string text;
  for (char c : key->View()) text += std::to_string(static_cast<unsigned char>(c)) + " ";
  return text;
}

DomKeyEvent Press(const char* code, const char* key) { return {code, key}; }
// The fourth member is ctrl; the altgr case sets it together with the fifth, and the meta case
// sets the sixth.
DomKeyEvent Ctrl(const char* code, const char* key) { return {code, key, false, true}; }

// Characters follow the layout; the browser keeps its own keys. The presses
// every host shares are in tests/keys/.
TEST(PcKeyFromDom, ReadsBrowserKeysAsPcKeys) {
  const DomCase cases[] = {
      {"a layout's letter at another place", Press("KeyY", "z"), Chr('z')},
      {"a layout's character in code page 437", Press("Semicolon", "\xc3\xb6"), Chr(0x94)},
      {"a character code page 437 has not", Press("KeyE", "\xe2\x82\xac"), kBrowsers},
      {"altgr types the layout's character", {"KeyQ", "@", false, true, true}, Chr('@')},
      {"ctrl letter of the layout is the browser's", Ctrl("KeyY", "z"), kBrowsers},
      {"meta", {"KeyQ", "q", false, false, false, true}, kBrowsers},
      {"a key the PC has not", Press("AudioVolumeUp", "AudioVolumeUp"), kBrowsers},
      {"a modifier alone", Press("ShiftLeft", "Shift"), kBrowsers},
  };
  for (const DomCase& c : cases) {
    EXPECT_EQ(Describe(PcKeyFromDom(c.event)), Describe(c.expected)) << c.name;
  }
}

// Each place the DOM names is the PC key printed there.
TEST(PcKeyOfDomCode, NamesEveryPlace) {
  // The rows that expect None fix the edges: F0 and F13 lie outside the function keys known,
  // "Keya" shows that case counts, and an empty code is no key.
  const struct {
    const char* code;
    PcKey key;
  } cases[] = {
      {"KeyA", PcKey::A},
      {"KeyZ", PcKey::Z},
      {"Digit1", PcKey::Digit1},
      {"Digit0", PcKey::Digit0},
      {"F1", PcKey::F1},
      {"F10", PcKey::F10},
      {"F11", PcKey::F11},
      {"Quote", PcKey::Apostrophe},
      {"NumpadDivide", PcKey::Slash},
      {"NumpadDecimal", PcKey::KeypadPeriod},
      {"F13", PcKey::None},
      {"F0", PcKey::None},
      {"Keya", PcKey::None},
      {"", PcKey::None},
  };
  for (const auto& c : cases) EXPECT_EQ(PcKeyOfDomCode(c.code), c.key) << c.code;
}

}  // namespace
}  // namespace orbilux
