// One key press, three hosts: the window (SDL's key-down and text events),
// the terminal (the bytes it sends) and the page (the DOM's key-down) must
// give the PC the same key for it, the one the PC's basic keyboard read gave.
// A host that keeps a press for itself gives no key for it; where a host's
// form of a press is another press's too, the row says so.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/pause_clock.h"
#include "hosts/terminal/input_parser.h"
#include "hosts/web/dom_keys.h"
#include "hosts/window/latency_meter.h"
#include "hosts/window/presenter.h"
#include "hosts/window/window_events.h"
#include "recording_sink.h"

namespace orbilux {
namespace {

// --- The presses --------------------------------------------------------------

// What SDL sends for a press: the key-down, and the text event that follows
// it when the press types a character (empty: none follows).
struct WindowPress {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  uint16_t mod = KMOD_NONE;
  std::string text;
};

// The forms a terminal sends a press in (legacy, VT220, xterm, rxvt, the
// Linux console, kitty's keyboard protocol): each must give the key.
using TerminalBytes = std::vector<std::string>;

// A DOM key-down: its code (the place), its key (what it types) and the
// shift states.
struct PagePress {
  std::string code, key;
  bool shift = false, ctrl = false, alt = false;
};

enum class Reach {
  Reads,  // the host's input gives the row's PC key
  Keeps,  // the host keeps the press for a job of its own: no PC key
};

template <typename Input>
struct Column {
  Reach reach = Reach::Reads;
  Input input{};
  std::string why;  // why the host keeps the press, or what it cannot tell apart
};

struct Row {
  std::string press;
  Column<WindowPress> window;
  Column<TerminalBytes> terminal;
  Column<PagePress> page;
  std::optional<KeyText> pc;  // nothing: the PC gives no key
};

Column<WindowPress> W(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE,
                      std::string text = {}) {
  return {Reach::Reads, {scancode, keycode, mod, std::move(text)}, {}};
}
Column<WindowPress> WindowKeeps(std::string why, SDL_Scancode scancode, SDL_Keycode keycode,
                                uint16_t mod = KMOD_NONE) {
  return {Reach::Keeps, {scancode, keycode, mod, {}}, std::move(why)};
}

// `note`: the forms a terminal has for the press that do not give its key.
Column<TerminalBytes> T(TerminalBytes forms, std::string note = {}) {
  return {Reach::Reads, std::move(forms), std::move(note)};
}

enum Mods : uint8_t { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
PagePress Dom(std::string code, std::string key, int mods) {
  return {std::move(code), std::move(key), (mods & kShift) != 0, (mods & kCtrl) != 0,
          (mods & kAlt) != 0};
}
Column<PagePress> P(std::string code, std::string key, int mods = kNone) {
  return {Reach::Reads, Dom(std::move(code), std::move(key), mods), {}};
}
Column<PagePress> PageKeeps(std::string why, std::string code, std::string key, int mods = kNone) {
  return {Reach::Keeps, Dom(std::move(code), std::move(key), mods), std::move(why)};
}

std::optional<KeyText> C(int c) { return KeyText::Char(static_cast<char>(c)); }
std::optional<KeyText> X(int scan) { return KeyText::Extended(static_cast<uint8_t>(scan)); }
constexpr std::optional<KeyText> kNoKey = std::nullopt;

const char* const kBrowsersShortcut = "Ctrl with a letter or digit is the browser's";
const char* const kFullscreen = "fullscreen";
// The terminals' Esc-then-key form of Alt reads as Esc typed before a key
// that has no Alt form on the PC; only kitty's protocol says it was Alt.
const char* const kEscFirst = "legacy form reads as Esc, then the key";

// The presses that need a row of their own; every letter and digit key with
// each shift state follows in LetterAndDigitRows.
std::vector<Row> NamedRows() {
  // clang-format off
  return {
      // Signs of the main keys.
      {"-", W(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, "-"), T({"-"}), P("Minus", "-"), C('-')},
      {"Shift+=", W(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, "+"), T({"+"}),
       P("Equal", "+", kShift), C('+')},
      {"Shift+;", W(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_RSHIFT, ":"), T({":"}),
       P("Semicolon", ":", kShift), C(':')},
      {"`", W(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, "`"), T({"`"}), P("Backquote", "`"),
       C('`')},
      {"Ctrl+[", W(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL),
       T({"\x1b", "\x1b[91;5u"}), P("BracketLeft", "[", kCtrl), C(27)},
      {"Ctrl+\\", W(SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_LCTRL),
       T({"\x1c", "\x1b[92;5u"}), P("Backslash", "\\", kCtrl), C(28)},
      {"Ctrl+]", W(SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_LCTRL),
       T({"\x1d", "\x1b[93;5u"}), P("BracketRight", "]", kCtrl), C(29)},
      {"Ctrl+-", W(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL), T({"\x1f", "\x1b[45;5u"}),
       P("Minus", "-", kCtrl), C(31)},
      {"Ctrl+; gives nothing", W(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_LCTRL),
       T({"\x1b[59;5u"}), P("Semicolon", ";", kCtrl), kNoKey},
      {"Alt+-", W(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LALT, "-"), T({"\x1b-", "\x1b[45;3u"}),
       P("Minus", "-", kAlt), X(130)},
      {"Alt+=", W(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, "="), T({"\x1b=", "\x1b[61;3u"}),
       P("Equal", "=", kAlt), X(131)},
      // Alt with the other signs came with the enhanced keyboard.
      {"Alt+, gives nothing", W(SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT, ","),
       T({"\x1b[44;3u"}, kEscFirst), P("Comma", ",", kAlt), kNoKey},

      // Enter, Esc, Backspace, Tab, Space.
      {"Enter", W(SDL_SCANCODE_RETURN, SDLK_RETURN), T({"\r", "\x1b[13u"}), P("Enter", "Enter"),
       C(13)},
      {"Ctrl+Enter", W(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), T({"\n", "\x1b[13;5u"}),
       P("Enter", "Enter", kCtrl), C(10)},
      {"keypad Enter", W(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), T({"\x1bOM", "\x1b[57414u"}),
       P("NumpadEnter", "Enter"), C(13)},
      {"Ctrl+keypad Enter", W(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LCTRL),
       T({"\x1b[57414;5u"}), P("NumpadEnter", "Enter", kCtrl), C(10)},
      {"Alt+Enter", WindowKeeps(kFullscreen, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
       T({"\x1b[13;3u"}, kEscFirst), PageKeeps(kFullscreen, "Enter", "Enter", kAlt), kNoKey},
      {"Esc", W(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), T({"\x1b", "\x1b[27u"}), P("Escape", "Escape"),
       C(27)},
      {"Backspace", W(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), T({"\x7f", "\b", "\x1b[127u"}),
       P("Backspace", "Backspace"), C(8)},
      {"Ctrl+Backspace", W(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL),
       T({"\x1b[127;5u"}, "the legacy form is Backspace's"), P("Backspace", "Backspace", kCtrl), C(127)},
      {"Alt+Backspace gives nothing", W(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT),
       T({"\x1b\x7f", "\x1b[127;3u"}), P("Backspace", "Backspace", kAlt), kNoKey},
      {"Tab", W(SDL_SCANCODE_TAB, SDLK_TAB), T({"\t", "\x1b[9u"}), P("Tab", "Tab"), C(9)},
      {"Shift+Tab", W(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), T({"\x1b[Z", "\x1b[9;2u"}),
       P("Tab", "Tab", kShift), X(15)},
      {"Ctrl+Tab gives nothing", W(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL), T({"\x1b[9;5u"}),
       P("Tab", "Tab", kCtrl), kNoKey},
      {"Space", W(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "), T({" ", "\x1b[32u"}),
       P("Space", " "), C(' ')},
      {"Ctrl+Space", W(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL), T({"\x1b[32;5u"}, "the legacy form, NUL, is Ctrl+2's"),
       P("Space", " ", kCtrl), C(' ')},
      {"Alt+Space", W(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT, " "), T({"\x1b[32;3u"}, kEscFirst),
       P("Space", " ", kAlt), C(' ')},

      // The cursor keys (the grey ones read as the keypad's with NumLock off).
      {"Up", W(SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM), T({"\x1b[A", "\x1bOA", "\x1b[1;129A"}),
       P("ArrowUp", "ArrowUp"), X(72)},
      {"Down", W(SDL_SCANCODE_DOWN, SDLK_DOWN), T({"\x1b[B", "\x1bOB"}),
       P("ArrowDown", "ArrowDown"), X(80)},
      {"Left", W(SDL_SCANCODE_LEFT, SDLK_LEFT), T({"\x1b[D", "\x1bOD"}),
       P("ArrowLeft", "ArrowLeft"), X(75)},
      {"Right", W(SDL_SCANCODE_RIGHT, SDLK_RIGHT), T({"\x1b[C", "\x1bOC"}),
       P("ArrowRight", "ArrowRight"), X(77)},
      {"Shift+Up", W(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), T({"\x1b[1;2A"}),
       P("ArrowUp", "ArrowUp", kShift), X(72)},
      {"Ctrl+Up gives nothing", W(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL), T({"\x1b[1;5A"}),
       P("ArrowUp", "ArrowUp", kCtrl), kNoKey},
      {"Ctrl+Down gives nothing", W(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LCTRL), T({"\x1b[1;5B"}),
       P("ArrowDown", "ArrowDown", kCtrl), kNoKey},
      {"Ctrl+Left", W(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), T({"\x1b[1;5D"}),
       P("ArrowLeft", "ArrowLeft", kCtrl), X(115)},
      {"Ctrl+Right", W(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL), T({"\x1b[1;5C"}),
       P("ArrowRight", "ArrowRight", kCtrl), X(116)},
      {"Alt+Left gives nothing", W(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT), T({"\x1b[1;3D"}),
       P("ArrowLeft", "ArrowLeft", kAlt), kNoKey},
      {"Home", W(SDL_SCANCODE_HOME, SDLK_HOME),
       T({"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}), P("Home", "Home"), X(71)},
      {"End", W(SDL_SCANCODE_END, SDLK_END), T({"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}),
       P("End", "End"), X(79)},
      {"Ctrl+Home", W(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL), T({"\x1b[1;5H", "\x1b[1;5~"}),
       P("Home", "Home", kCtrl), X(119)},
      {"Ctrl+End", W(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL), T({"\x1b[1;5F", "\x1b[4;5~"}),
       P("End", "End", kCtrl), X(117)},
      {"PgUp", W(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), T({"\x1b[5~"}), P("PageUp", "PageUp"), X(73)},
      {"PgDn", W(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), T({"\x1b[6~"}),
       P("PageDown", "PageDown"), X(81)},
      {"Ctrl+PgUp", W(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL), T({"\x1b[5;5~"}),
       P("PageUp", "PageUp", kCtrl), X(132)},
      {"Ctrl+PgDn", W(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LCTRL), T({"\x1b[6;5~"}),
       P("PageDown", "PageDown", kCtrl), X(118)},
      {"Ins", W(SDL_SCANCODE_INSERT, SDLK_INSERT), T({"\x1b[2~"}), P("Insert", "Insert"), X(82)},
      {"Del", W(SDL_SCANCODE_DELETE, SDLK_DELETE), T({"\x1b[3~"}), P("Delete", "Delete"), X(83)},
      {"Shift+Del", W(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_LSHIFT), T({"\x1b[3;2~"}),
       P("Delete", "Delete", kShift), X(83)},
      {"Ctrl+Del gives nothing", W(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_LCTRL),
       T({"\x1b[3;5~"}), P("Delete", "Delete", kCtrl), kNoKey},

      // The keypad with NumLock on: its digits and signs. A terminal sends
      // the digits as the digit row's; the PC key is the same.
      {"keypad 8, NumLock on", W(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"),
       T({"8", "\x1bOx", "\x1b[57407u"}), P("Numpad8", "8"), C('8')},
      {"keypad 2, NumLock on", W(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, "2"),
       T({"2", "\x1bOr", "\x1b[57401u"}), P("Numpad2", "2"), C('2')},
      {"keypad 4, NumLock on", W(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, "4"),
       T({"4", "\x1bOt", "\x1b[57403u"}), P("Numpad4", "4"), C('4')},
      {"keypad 6, NumLock on", W(SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, "6"),
       T({"6", "\x1bOv", "\x1b[57405u"}), P("Numpad6", "6"), C('6')},
      {"keypad 5, NumLock on", W(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, "5"),
       T({"5", "\x1bOu", "\x1b[57404;129u"}), P("Numpad5", "5"), C('5')},
      {"keypad 0, NumLock on", W(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, "0"),
       T({"0", "\x1bOp", "\x1b[57399u"}), P("Numpad0", "0"), C('0')},
      {"keypad ., NumLock on", W(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, "."),
       T({".", "\x1bOn", "\x1b[57409u"}), P("NumpadDecimal", "."), C('.')},
      {"keypad *", W(SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NUM, "*"),
       T({"*", "\x1bOj", "\x1b[57411u"}), P("NumpadMultiply", "*"), C('*')},
      {"keypad -", W(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, "-"),
       T({"-", "\x1bOm", "\x1b[57412u"}), P("NumpadSubtract", "-"), C('-')},
      {"keypad +", W(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, "+"),
       T({"+", "\x1bOk", "\x1b[57413u"}), P("NumpadAdd", "+"), C('+')},
      {"keypad /", W(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NUM, "/"),
       T({"/", "\x1bOo", "\x1b[57410u"}), P("NumpadDivide", "/"), C('/')},
      // Shift turns NumLock over; the terminal and the page are told the
      // key it gave.
      {"Shift+keypad 8, NumLock on", W(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT),
       T({"\x1b[1;2A"}), P("Numpad8", "ArrowUp", kShift), X(72)},
      {"Shift+keypad 8, NumLock off", W(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, "8"), T({"8"}),
       P("Numpad8", "8", kShift), C('8')},
      // Ctrl reads the keypad's cursor keys whatever NumLock says.
      {"Ctrl+keypad 4, NumLock on", W(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM | KMOD_LCTRL),
       T({"\x1b[57403;133u"}), PageKeeps(kBrowsersShortcut, "Numpad4", "4", kCtrl), X(115)},
      {"Ctrl+keypad 7, NumLock off", W(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_LCTRL),
       T({"\x1b[1;5H", "\x1b[57423;5u"}), P("Numpad7", "Home", kCtrl), X(119)},
      {"Alt+keypad 8 gives nothing", W(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LALT, "8"),
       T({"\x1b[57407;131u"}), P("Numpad8", "8", kAlt), kNoKey},

      // The keypad with NumLock off: the cursor keys printed on it.
      {"keypad 8, NumLock off", W(SDL_SCANCODE_KP_8, SDLK_KP_8),
       T({"\x1b[A", "\x1bOA", "\x1b[57419u"}), P("Numpad8", "ArrowUp"), X(72)},
      {"keypad 2, NumLock off", W(SDL_SCANCODE_KP_2, SDLK_KP_2), T({"\x1b[B", "\x1b[57420u"}),
       P("Numpad2", "ArrowDown"), X(80)},
      {"keypad 4, NumLock off", W(SDL_SCANCODE_KP_4, SDLK_KP_4), T({"\x1b[D", "\x1b[57417u"}),
       P("Numpad4", "ArrowLeft"), X(75)},
      {"keypad 6, NumLock off", W(SDL_SCANCODE_KP_6, SDLK_KP_6), T({"\x1b[C", "\x1b[57418u"}),
       P("Numpad6", "ArrowRight"), X(77)},
      {"keypad 7, NumLock off", W(SDL_SCANCODE_KP_7, SDLK_KP_7), T({"\x1b[H", "\x1b[57423u"}),
       P("Numpad7", "Home"), X(71)},
      {"keypad 1, NumLock off", W(SDL_SCANCODE_KP_1, SDLK_KP_1), T({"\x1b[F", "\x1b[57424u"}),
       P("Numpad1", "End"), X(79)},
      {"keypad 9, NumLock off", W(SDL_SCANCODE_KP_9, SDLK_KP_9), T({"\x1b[5~", "\x1b[57421u"}),
       P("Numpad9", "PageUp"), X(73)},
      {"keypad 3, NumLock off", W(SDL_SCANCODE_KP_3, SDLK_KP_3), T({"\x1b[6~", "\x1b[57422u"}),
       P("Numpad3", "PageDown"), X(81)},
      {"keypad 0, NumLock off", W(SDL_SCANCODE_KP_0, SDLK_KP_0), T({"\x1b[2~", "\x1b[57425u"}),
       P("Numpad0", "Insert"), X(82)},
      {"keypad ., NumLock off", W(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD),
       T({"\x1b[3~", "\x1b[57426u"}), P("NumpadDecimal", "Delete"), X(83)},
      {"keypad 5, NumLock off gives nothing", W(SDL_SCANCODE_KP_5, SDLK_KP_5),
       T({"\x1b[E", "\x1bOE", "\x1b[G", "\x1b[57427u"}), P("Numpad5", "Clear"), kNoKey},

      // The function keys.
      {"F1", W(SDL_SCANCODE_F1, SDLK_F1), T({"\x1bOP", "\x1b[11~", "\x1b[[A"}), P("F1", "F1"),
       X(59)},
      {"F2", W(SDL_SCANCODE_F2, SDLK_F2), T({"\x1bOQ", "\x1b[12~", "\x1b[[B"}), P("F2", "F2"),
       X(60)},
      {"F3", W(SDL_SCANCODE_F3, SDLK_F3), T({"\x1bOR", "\x1b[13~", "\x1b[[C"}), P("F3", "F3"),
       X(61)},
      {"F4", W(SDL_SCANCODE_F4, SDLK_F4), T({"\x1bOS", "\x1b[14~", "\x1b[[D"}), P("F4", "F4"),
       X(62)},
      {"F5", W(SDL_SCANCODE_F5, SDLK_F5), T({"\x1b[15~", "\x1b[[E"}), P("F5", "F5"), X(63)},
      {"F6", W(SDL_SCANCODE_F6, SDLK_F6), T({"\x1b[17~"}), P("F6", "F6"), X(64)},
      {"F7", W(SDL_SCANCODE_F7, SDLK_F7), T({"\x1b[18~"}), P("F7", "F7"), X(65)},
      {"F8", W(SDL_SCANCODE_F8, SDLK_F8), T({"\x1b[19~"}), P("F8", "F8"), X(66)},
      {"F9", W(SDL_SCANCODE_F9, SDLK_F9), T({"\x1b[20~"}), P("F9", "F9"), X(67)},
      {"F10", W(SDL_SCANCODE_F10, SDLK_F10), T({"\x1b[21~"}), P("F10", "F10"), X(68)},
      {"Shift+F1", W(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), T({"\x1b[1;2P", "\x1bO2P"}),
       P("F1", "F1", kShift), X(84)},
      {"Shift+F2", W(SDL_SCANCODE_F2, SDLK_F2, KMOD_RSHIFT), T({"\x1b[1;2Q"}),
       P("F2", "F2", kShift), X(85)},
      {"Ctrl+F5", W(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL), T({"\x1b[15;5~"}),
       P("F5", "F5", kCtrl), X(98)},
      {"Alt+F1", W(SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT), T({"\x1b[1;3P"}), P("F1", "F1", kAlt),
       X(104)},
      {"Alt+F10", W(SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT), T({"\x1b[21;3~"}),
       P("F10", "F10", kAlt), X(113)},
      // F11 and F12 reach no PC program; the window and the page use them.
      {"F11", WindowKeeps(kFullscreen, SDL_SCANCODE_F11, SDLK_F11), T({"\x1b[23~"}),
       PageKeeps(kFullscreen, "F11", "F11"), kNoKey},
      {"F12", WindowKeeps("a screenshot", SDL_SCANCODE_F12, SDLK_F12), T({"\x1b[24~"}),
       PageKeeps("the browser's", "F12", "F12"), kNoKey},
      {"Shift+F12", WindowKeeps("a recording", SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT),
       T({"\x1b[24;2~"}), PageKeeps("the browser's", "F12", "F12", kShift), kNoKey},
  };
  // clang-format on
}

// Ctrl+2 gives the PC's NUL, and terminals send NUL for it.
Row CtrlTwoRow() {
  return {"Ctrl+2 (NUL)", W(SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL), T({std::string(1, '\0')}),
          PageKeeps(kBrowsersShortcut, "Digit2", "2", kCtrl), X(3)};
}

// A kitty keyboard protocol key: CSI code ; 1 + modifier bits u.
std::string Kitty(char c, int bits) {
  return "\x1b[" + std::to_string(static_cast<int>(c)) + ";" + std::to_string(1 + bits) + "u";
}

// Every letter and digit key, plain, with Shift, Caps Lock, Ctrl, Alt and
// Alt with Shift. What the PC gives for each is the keyboard table's (its
// own tests hold the figures); here each host must reach it.
std::vector<Row> LetterAndDigitRows() {
  struct Place {
    PcKey key;
    SDL_Scancode scancode;
    char plain, shifted;
    std::string code;
  };
  std::vector<Place> places;
  for (int i = 0; i < 26; ++i) {
    const char upper = static_cast<char>('A' + i);
    places.push_back({static_cast<PcKey>(static_cast<int>(PcKey::A) + i),
                      static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), static_cast<char>('a' + i),
                      upper, std::string("Key") + upper});
  }
  constexpr std::string_view kDigits = "1234567890", kShifted = "!@#$%^&*()";
  for (size_t i = 0; i < kDigits.size(); ++i) {
    places.push_back({static_cast<PcKey>(static_cast<size_t>(PcKey::Digit1) + i),
                      static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), kDigits[i], kShifted[i],
                      std::string("Digit") + kDigits[i]});
  }
  constexpr int kKittyShift = 1, kKittyAlt = 2, kKittyCtrl = 4;
  std::vector<Row> rows;
  for (const Place& p : places) {
    const bool letter = p.key <= PcKey::Z;
    const SDL_Keycode keycode = p.plain;
    const std::string plain(1, p.plain), shifted(1, p.shifted);
    const auto pc = [&](PcModifiers m) -> std::optional<KeyText> {
      const KeyText key = PcKeyText(p.key, m);
      if (key.Empty()) return std::nullopt;
      return key;
    };
    const std::optional<KeyText> ctrl = pc({.ctrl = true});
    // A terminal sends Ctrl with a letter as its control code.
    TerminalBytes ctrlBytes = {Kitty(p.plain, kKittyCtrl)};
    if (letter) ctrlBytes.push_back(std::string(1, static_cast<char>(p.plain - 'a' + 1)));
    rows.push_back(
        {plain, W(p.scancode, keycode, KMOD_NONE, plain), T({plain}), P(p.code, plain), pc({})});
    rows.push_back({"Shift+" + plain, W(p.scancode, keycode, KMOD_LSHIFT, shifted), T({shifted}),
                    P(p.code, shifted, kShift), pc({.shift = true})});
    if (letter) {
      rows.push_back({"Caps Lock " + plain, W(p.scancode, keycode, KMOD_CAPS, shifted),
                      T({shifted}), P(p.code, shifted), pc({.capsLock = true})});
      rows.push_back({"Caps Lock Shift+" + plain,
                      W(p.scancode, keycode, KMOD_CAPS | KMOD_RSHIFT, plain), T({plain}),
                      P(p.code, plain, kShift), pc({.shift = true, .capsLock = true})});
    }
    rows.push_back({"Ctrl+" + plain, W(p.scancode, keycode, KMOD_LCTRL), T(ctrlBytes),
                    PageKeeps(kBrowsersShortcut, p.code, plain, kCtrl), ctrl});
    rows.push_back({"Alt+" + plain, W(p.scancode, keycode, KMOD_LALT, plain),
                    T({"\x1b" + plain, Kitty(p.plain, kKittyAlt)}), P(p.code, plain, kAlt),
                    pc({.alt = true})});
    // Esc with O, P, X or ^ begins a sequence of the terminal's own.
    const bool introducer = std::string_view("OPX^").find(p.shifted) != std::string_view::npos;
    const std::string altShift = Kitty(p.plain, kKittyAlt | kKittyShift);
    rows.push_back({"Alt+Shift+" + plain, W(p.scancode, keycode, KMOD_LALT | KMOD_LSHIFT, shifted),
                    introducer ? T({altShift}, "the legacy form begins a sequence")
                               : T({"\x1b" + shifted, altShift}),
                    P(p.code, shifted, kAlt | kShift), pc({.shift = true, .alt = true})});
  }
  return rows;
}

// --- What each host reads -------------------------------------------------------

std::string Describe(const std::vector<KeyText>& keys) {
  if (keys.empty()) return "no key";
  std::string text;
  for (const KeyText& key : keys) {
    if (!text.empty()) text += ", ";
    const auto second = static_cast<unsigned char>(key.chars[1]);
    const auto first = static_cast<unsigned char>(key.chars[0]);
    text += key.length == 2 ? "NUL " + std::to_string(second) : "char " + std::to_string(first);
  }
  return text;
}

// The keys a host gives for a press: none or one.
std::vector<KeyText> Expected(const std::optional<KeyText>& pc) {
  return pc ? std::vector<KeyText>{*pc} : std::vector<KeyText>{};
}

struct TerminalCollector final : TerminalEventSink {
  std::vector<KeyText> keys;
  void OnEvent(const TerminalEvent& event) override {
    if (event.kind == TerminalEvent::Kind::Key) keys.push_back(event.key);
  }
};

// The keys of `bytes` read in two pieces split at `split`; a lone Esc is
// a key only once the wait for more runs out.
std::vector<KeyText> TerminalKeys(std::string_view bytes, size_t split, bool& waited) {
  TerminalInputParser parser;
  TerminalCollector sink;
  const auto feed = [&](std::string_view piece) {
    parser.Feed(reinterpret_cast<const uint8_t*>(piece.data()), piece.size(), sink);
  };
  feed(bytes.substr(0, split));
  feed(bytes.substr(split));
  waited = parser.Waiting();
  if (waited) parser.Expire(sink);
  return sink.keys;
}

std::vector<KeyText> PageKeys(const PagePress& p) {
  return Expected(PcKeyFromDom(DomKeyEvent{p.code, p.key, p.shift, p.ctrl, p.alt, false}));
}

// The window's events on SDL's dummy video driver, pushed into its queue as
// the platform would send them.
class KeyTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("keys", 0, 0, 640, 350, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  std::vector<KeyText> WindowKeys(const WindowPress& press) {
    PauseClock pause;
    WindowEvents events(window_, *presenter_, *latency_, pause, false);
    RecordingSink sink;
    events.SetSink(sink);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = press.scancode;
    down.key.keysym.sym = press.keycode;
    down.key.keysym.mod = press.mod;
    EXPECT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    if (!press.text.empty()) {
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      press.text.copy(text.text.text, sizeof text.text.text - 1);
      EXPECT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
    }
    events.TakeWaiting();
    return sink.keys;
  }

  // What a host must give for the row's press: no key when it keeps it.
  static std::string Want(const Row& row, Reach reach) {
    return reach == Reach::Keeps ? "no key" : Describe(Expected(row.pc));
  }

  void Check(const Row& row) {
    EXPECT_EQ(Describe(WindowKeys(row.window.input)), Want(row, row.window.reach))
        << row.press << ", the window " << row.window.why;
    EXPECT_EQ(Describe(PageKeys(row.page.input)), Want(row, row.page.reach))
        << row.press << ", the page " << row.page.why;
    CheckTerminal(row, Want(row, row.terminal.reach));
  }

  // Whole, in any two pieces and byte by byte: the same key.
  static void CheckTerminal(const Row& row, const std::string& expected) {
    for (const std::string& bytes : row.terminal.input) {
      const std::string form = row.press + ", the terminal's " + ::testing::PrintToString(bytes) +
                               " " + row.terminal.why;
      const bool loneEsc = bytes == "\x1b";
      for (size_t split = 0; split <= bytes.size(); ++split) {
        bool waited = false;
        EXPECT_EQ(Describe(TerminalKeys(bytes, split, waited)), expected)
            << form << " split at " << split;
        EXPECT_EQ(waited, loneEsc) << form << " split at " << split;
      }
      TerminalInputParser parser;
      TerminalCollector sink;
      for (const char byte : bytes) parser.Feed(reinterpret_cast<const uint8_t*>(&byte), 1, sink);
      if (parser.Waiting()) parser.Expire(sink);
      EXPECT_EQ(Describe(sink.keys), expected) << form << " byte by byte";
    }
  }

  static SDL_Window* window_;
  std::unique_ptr<Presenter> presenter_ = std::make_unique<Presenter>();
  std::unique_ptr<LatencyMeter> latency_ = std::make_unique<LatencyMeter>();
};

SDL_Window* KeyTable::window_ = nullptr;

TEST_F(KeyTable, EveryHostGivesThePcKeyOfThePress) {
  std::vector<Row> rows = NamedRows();
  rows.push_back(CtrlTwoRow());
  for (const Row& row : rows) Check(row);
}

TEST_F(KeyTable, EveryLetterAndDigitKeyIsThePcsOnEveryHost) {
  for (const Row& row : LetterAndDigitRows()) Check(row);
}

}  // namespace
}  // namespace orbilux
