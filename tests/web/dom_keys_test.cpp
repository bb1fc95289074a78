#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilux {
namespace {

struct DomCase {
  const char* name;
  DomKeyEvent event;
  std::optional<KeyText> expected;
};

std::optional<KeyText> Chr(int c) { return KeyText::Char(static_cast<char>(c)); }
std::optional<KeyText> Ext(int scanCode) {
  return KeyText::Extended(static_cast<uint8_t>(scanCode));
}
constexpr std::optional<KeyText> kBrowsers = std::nullopt;

std::string Describe(const std::optional<KeyText>& key) {
  if (!key) return "none";
  std::string text;
  for (char c : key->View()) text += std::to_string(static_cast<unsigned char>(c)) + " ";
  return text;
}

DomKeyEvent Press(const char* code, const char* key) { return {code, key}; }
DomKeyEvent Shift(const char* code, const char* key) { return {code, key, true}; }
DomKeyEvent Ctrl(const char* code, const char* key) { return {code, key, false, true}; }
DomKeyEvent Alt(const char* code, const char* key) { return {code, key, false, false, true}; }

// Characters follow the layout; other keys go by place through the PC's
// table; the browser keeps its own keys.
TEST(PcKeyFromDom, ReadsBrowserKeysAsPcKeys) {
  const DomCase cases[] = {
      {"letter as typed", Press("KeyF", "f"), Chr('f')},
      {"caps or shift as typed", Shift("KeyQ", "Q"), Chr('Q')},
      {"a layout's letter at another place", Press("KeyY", "z"), Chr('z')},
      {"a layout's character in code page 437", Press("Semicolon", "\xc3\xb6"), Chr(0x94)},
      {"a character code page 437 has not", Press("KeyE", "\xe2\x82\xac"), kBrowsers},
      {"space", Press("Space", " "), Chr(' ')},
      {"plus of the main keys", Shift("Equal", "+"), Chr('+')},
      {"enter", Press("Enter", "Enter"), Chr(13)},
      {"keypad enter with ctrl", Ctrl("NumpadEnter", "Enter"), Chr(10)},
      {"alt enter is the page's fullscreen", Alt("Enter", "Enter"), kBrowsers},
      {"escape", Press("Escape", "Escape"), Chr(27)},
      {"shift tab", Shift("Tab", "Tab"), Ext(15)},
      {"arrow", Press("ArrowLeft", "ArrowLeft"), Ext(75)},
      {"ctrl right", Ctrl("ArrowRight", "ArrowRight"), Ext(116)},
      {"f1", Press("F1", "F1"), Ext(59)},
      {"shift f2", Shift("F2", "F2"), Ext(85)},
      {"alt f10", Alt("F10", "F10"), Ext(113)},
      {"keypad 8, numlock on", Press("Numpad8", "8"), Chr('8')},
      {"keypad 8, numlock off", Press("Numpad8", "ArrowUp"), Ext(72)},
      {"keypad 5, numlock off", Press("Numpad5", "Clear"), kBrowsers},
      {"keypad minus", Press("NumpadSubtract", "-"), Chr('-')},
      {"keypad plus", Press("NumpadAdd", "+"), Chr('+')},
      {"alt letter by place", Alt("KeyQ", "q"), Ext(16)},
      {"alt digit", Alt("Digit1", "1"), Ext(120)},
      {"altgr types the layout's character", {"KeyQ", "@", false, true, true}, Chr('@')},
      {"ctrl letter is the browser's", Ctrl("KeyR", "r"), kBrowsers},
      {"ctrl letter of the layout is the browser's", Ctrl("KeyY", "z"), kBrowsers},
      {"meta", {"KeyQ", "q", false, false, false, true}, kBrowsers},
      {"f11", Press("F11", "F11"), kBrowsers},
      {"f12", Press("F12", "F12"), kBrowsers},
      {"a key the PC has not", Press("AudioVolumeUp", "AudioVolumeUp"), kBrowsers},
      {"a modifier alone", Press("ShiftLeft", "Shift"), kBrowsers},
  };
  for (const DomCase& c : cases) {
    EXPECT_EQ(Describe(PcKeyFromDom(c.event)), Describe(c.expected)) << c.name;
  }
}

// Each place the DOM names is the PC key printed there.
TEST(PcKeyOfDomCode, NamesEveryPlace) {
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
