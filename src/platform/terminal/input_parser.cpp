/*
 * Decodes the bytes a terminal sends into PC-style key events and answers to terminal queries.
 * Each byte passes through a state machine: plain bytes become keys at once, while the body of an
 * escape sequence is held until its final byte picks the dispatcher that reads it. State, held
 * bytes and a half-read UTF-8 character live in the parser, so a sequence may be split over
 * several Feed calls. An unfinished sequence stays pending until more bytes come or Expire settles
 * it. Keys come out as code page 437 characters or extended scan codes.
 */
#include "platform/terminal/input_parser.h"

#include <string_view>

#include "platform/pc/cp437.h"

namespace orbilux {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBackspaceScan = 14, kShiftTabScan = 15, kKeypadFiveScan = 76;
// F12 is one more than F11 in each of these four pairs, which Function relies on.
constexpr uint8_t kF11 = 133, kShiftF11 = 135, kCtrlF11 = 137, kAltF11 = 139;

// Modifier bits as the terminal numbers them (the parameter is 1 + bits).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

void EmitKey(TerminalEventSink& sink, KeyText key) {
  TerminalEvent event;
  event.key = key;
  sink.OnEvent(event);
}

// The scan code Alt gives a letter or a digit on the PC keyboard; 0 for none.
uint8_t AltScan(uint8_t c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // The scan code of each row's first key. Codes run on along a row, so 's', second in its row,
  // gives 30 + 1 = 31.
  static constexpr uint8_t kFirst[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (size_t row = 0; row < 3; ++row) {
    const size_t at = kRows[row].find(static_cast<char>(c));
    if (at != std::string_view::npos) return static_cast<uint8_t>(kFirst[row] + at);
  }
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

// The navigation keys with their PC scan codes plain, with Ctrl and with Alt.
struct NavigationKey {
  uint8_t plain, ctrl, alt;
};
// The 0 under Alt for the keypad's 5 means there is no such code; Navigation then falls back to
// the plain one.
constexpr NavigationKey kHome{71, 119, 151}, kUp{72, 141, 152}, kPageUp{73, 132, 153},
    kLeft{75, 115, 155}, kFive{kKeypadFiveScan, 143, 0}, kRight{77, 116, 157}, kEnd{79, 117, 159},
    kDown{80, 145, 160}, kPageDown{81, 118, 161}, kInsert{82, 146, 162}, kDelete{83, 147, 163};

KeyText Navigation(NavigationKey key, int modifiers) {
  // Ctrl is tested before Alt, so Ctrl+Alt+Up gives 141, the Ctrl code. Function below prefers Alt
  // instead.
  if ((modifiers & kCtrl) != 0) return KeyText::Extended(key.ctrl);
  if ((modifiers & kAlt) != 0 && key.alt != 0) return KeyText::Extended(key.alt);
  return KeyText::Extended(key.plain);
}

// Function key n (1..12) with its modifiers.
KeyText Function(int n, int modifiers) {
  // F11 and F12 lie outside the runs of ten codes that serve F1 to F10, so they have their own
  // bases.
  if (n >= 11) {
    const int extra = n - 11;
    if ((modifiers & kAlt) != 0) return KeyText::Extended(static_cast<uint8_t>(kAltF11 + extra));
    if ((modifiers & kCtrl) != 0) return KeyText::Extended(static_cast<uint8_t>(kCtrlF11 + extra));
    if ((modifiers & kShift) != 0)
      return KeyText::Extended(static_cast<uint8_t>(kShiftF11 + extra));
    return KeyText::Extended(static_cast<uint8_t>(kF11 + extra));
  }
  uint8_t base = scan::kF1;
  if ((modifiers & kAlt) != 0) {
    base = scan::kAltF1;
  } else if ((modifiers & kCtrl) != 0) {
    base = scan::kCtrlF1;
  } else if ((modifiers & kShift) != 0) {
    base = scan::kShiftF1;
  }
  return KeyText::Extended(static_cast<uint8_t>(base + n - 1));
}

// The key a final byte names in the CSI and SS3 forms (arrows, Home, End,
// F1..F4, the keypad's 5); None for any other.
KeyText LetterKey(uint8_t final, int modifiers) {
  switch (final) {
    case 'A': return Navigation(kUp, modifiers);
    case 'B': return Navigation(kDown, modifiers);
    case 'C': return Navigation(kRight, modifiers);
    case 'D': return Navigation(kLeft, modifiers);
    case 'H': return Navigation(kHome, modifiers);
    case 'F': return Navigation(kEnd, modifiers);
    case 'E':
    case 'G': return Navigation(kFive, modifiers);
    case 'P': return Function(1, modifiers);
    case 'Q': return Function(2, modifiers);
    case 'R': return Function(3, modifiers);
    case 'S': return Function(4, modifiers);
    case 'Z': return KeyText::Extended(kShiftTabScan);
    default: return KeyText::None();
  }
}

// CSI n ~ keys (VT220, xterm and rxvt numbering).
KeyText TildeKey(int32_t n, int modifiers) {
  switch (n) {
    case 1:
    case 7: return Navigation(kHome, modifiers);
    case 2: return Navigation(kInsert, modifiers);
    case 3: return Navigation(kDelete, modifiers);
    case 4:
    case 8: return Navigation(kEnd, modifiers);
    case 5: return Navigation(kPageUp, modifiers);
    case 6: return Navigation(kPageDown, modifiers);
    // The numbering skips 16 and 22, so the offset grows by one after each gap: 15 - 10 is F5, 17
    // - 11 is F6 and 23 - 12 is F11.
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return Function(n - 10, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Function(n - 11, modifiers);
    case 23:
    case 24: return Function(n - 12, modifiers);
    default: return KeyText::None();
  }
}

// A key of the kitty keyboard protocol by its code.
KeyText KittyKey(int32_t code, int modifiers) {
  constexpr int32_t kKeypadZero = 57399, kKeypadBegin = 57427;
  if (code >= kKeypadZero && code <= kKeypadBegin) {
    // The first 18 codes type characters and the 11 after them are navigation keys: 57417 has
    // index 18 and is Left, 57427 has index 28 and is the 5. The order of both tables is that of
    // the protocol's codes.
    static constexpr char kCharacters[] = "0123456789./*-+\r=,";
    const int32_t index = code - kKeypadZero;
    if (index < 18) return KeyText::Char(kCharacters[index]);
    static constexpr NavigationKey kKeys[] = {kLeft, kRight, kUp,     kDown,   kPageUp, kPageDown,
                                              kHome, kEnd,   kInsert, kDelete, kFive};
    return Navigation(kKeys[index - 18], modifiers);
  }
  switch (code) {
    case 27: return KeyText::Char('\x1b');
    case 13: return KeyText::Char((modifiers & kCtrl) != 0 ? '\n' : '\r');
    case 9:
      return (modifiers & kShift) != 0 ? KeyText::Extended(kShiftTabScan) : KeyText::Char('\t');
    case 127:
      if ((modifiers & kAlt) != 0) return KeyText::Extended(kBackspaceScan);
      return KeyText::Char((modifiers & kCtrl) != 0 ? '\x7f' : '\b');
    default: break;
  }
  if (code < 32 || code > 126) return KeyText::None();
  auto c = static_cast<uint8_t>(code);
  // Alt is settled here and never falls through: a key without an Alt scan code gives nothing,
  // even with Ctrl held.
  if ((modifiers & kAlt) != 0) {
    const uint8_t altScan = AltScan(c);
    return altScan != 0 ? KeyText::Extended(altScan) : KeyText::None();
  }
  if ((modifiers & kCtrl) != 0) {
    // Letters and the range '@' to '_' map to control characters: 'c' gives 3 and '[' gives 27.
    if (c >= 'a' && c <= 'z') return KeyText::Char(static_cast<char>(c - 'a' + 1));
    if (c >= '@' && c <= '_') return KeyText::Char(static_cast<char>(c - '@'));
    return KeyText::None();
  }
  if ((modifiers & kShift) != 0 && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
  return KeyText::Char(static_cast<char>(c));
}

// The code page 437 character of a Unicode code point; 0 for none.
uint8_t Cp437Of(uint32_t point) {
  // Only the upper half is searched, because GroundByte passes ASCII on without this lookup. That
  // leaves 0 free to mean none.
  for (size_t c = 128; c < 256; ++c) {
    if (kCp437ToUnicode[c] == point) return static_cast<uint8_t>(c);
  }
  return 0;
}

// The numeric parameters of a CSI sequence: up to 8, each with up to 3
// colon-separated parts; a missing number is 0.
struct Parameters {
  std::array<std::array<int32_t, 3>, 8> values{};
  size_t count = 0;
  uint8_t prefix = 0;        // '?', '>', '<' or '='; 0 for none
  uint8_t intermediate = 0;  // the last byte 0x20..0x2F; 0 for none

  int32_t Get(size_t index, size_t part = 0) const {
    return index < count ? values[index][part] : 0;
  }
  // Modifier bits from a 1 + bits parameter, lock keys left out.
  int Modifiers(size_t index) const {
    const int32_t value = Get(index);
    // Ctrl arrives as 5 and gives 5 - 1 = 4, while 0 (missing) and 1 both mean no modifier. The
    // mask drops bits 64 and 128, which stand for Caps Lock and Num Lock.
    return value > 1 ? static_cast<int>((value - 1) & 0x3F) : 0;
  }
};

// Splits the held bytes and never fails; bytes it has no use for are passed over. For "97;5:3"
// count is 2, values[0][0] is 97, and values[1] starts with 5 and 3.
Parameters ParseParameters(const uint8_t* bytes, size_t length) {
  Parameters p;
  size_t i = 0;
  if (length > 0 && bytes[0] >= '<' && bytes[0] <= '?') p.prefix = bytes[i++];
  size_t part = 0;
  for (; i < length; ++i) {
    const uint8_t b = bytes[i];
    if (b >= 0x20 && b <= 0x2F) {
      p.intermediate = b;
      continue;
    }
    // The first parameter exists once any parameter byte appears, so count stays 0 for an empty
    // sequence and is 1 for a lone number. DispatchSs3 depends on that difference.
    if (p.count == 0) p.count = 1;
    if (b >= '0' && b <= '9') {
      int32_t& v = p.values[p.count - 1][part];
      // The largest value still extended is 99,999,999, which gives at most 999,999,999 and fits
      // in int32_t. Further digits are ignored.
      if (v < 100'000'000) v = v * 10 + (b - '0');
    } else if (b == ';') {
      // Past the eighth parameter count stays put, so later digits run on into the last slot
      // instead of leaving the array.
      if (p.count < p.values.size()) ++p.count;
      part = 0;
    } else if (b == ':') {
      if (part < 2) ++part;
    }
  }
  return p;
}

}  // namespace

void TerminalInputParser::Feed(const uint8_t* bytes, size_t count, TerminalEventSink& sink) {
  for (size_t i = 0; i < count; ++i) Byte(bytes[i], sink);
}

// Enters a state with nothing held. Where a sequence ends normally, state_ is set directly
// instead, because the dispatcher still has to read held_ and heldLength_.
void TerminalInputParser::Start(State state) {
  state_ = state;
  heldLength_ = 0;
  overflow_ = false;
}

// Bytes beyond the capacity are lost but remembered in overflow_. A CSI sequence is then dropped,
// while a string is still dispatched with the part that was held.
void TerminalInputParser::Hold(uint8_t byte) {
  if (heldLength_ < kCapacity) {
    held_[heldLength_++] = byte;
  } else {
    overflow_ = true;
  }
}

void TerminalInputParser::Byte(uint8_t byte, TerminalEventSink& sink) {
  switch (state_) {
    case State::Ground: GroundByte(byte, sink); return;
    case State::Escape: EscapeByte(byte, sink); return;
    case State::Csi:
      // A second '[' means a console function key only directly after the first; once parameters
      // are held, it is an ordinary final byte.
      if (heldLength_ == 0 && !overflow_ && byte == '[') {
        Start(State::LinuxFunction);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        Hold(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        // A sequence with missing parameters could name a different key, so it is swallowed whole.
        if (!overflow_) DispatchCsi(byte, sink);
      } else if (byte == kEsc) {
        Start(State::Escape);  // a broken sequence; a new one begins
      } else {
        Start(State::Ground);
        // A control character ends the broken sequence and still counts as a key. The other bytes
        // that get here, 0x7F and those from 0x80 up, are dropped.
        if (byte < 0x20) GroundByte(byte, sink);
      }
      return;
    case State::Ss3:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        Hold(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        DispatchSs3(byte, sink);
      } else if (byte == kEsc) {
        Start(State::Escape);
      } else {
        Start(State::Ground);
        if (byte < 0x20) GroundByte(byte, sink);
      }
      return;
    case State::LinuxFunction:
      // The Linux console sends F1..F5 as ESC [ [ A..E.
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') EmitKey(sink, Function(byte - 'A' + 1, 0));
      return;
    case State::String:
      // ESC may be the first half of the terminator ESC \, which the next byte decides. BEL ends
      // only strings opened by ']'; in the other kinds it is held as content.
      if (byte == kEsc) {
        state_ = State::StringEscape;
      } else if (byte == 0x07 && stringKind_ == ']') {
        state_ = State::Ground;
        DispatchString(sink);
      } else {
        Hold(byte);
      }
      return;
    case State::StringEscape:
      if (byte == '\\') {
        state_ = State::Ground;
        DispatchString(sink);
      } else {
        // The string was cut off: what follows is a new sequence.
        Start(State::Escape);
        EscapeByte(byte, sink);
      }
      return;
  }
}

void TerminalInputParser::GroundByte(uint8_t byte, TerminalEventSink& sink) {
  if (utf8Needed_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      // Each continuation byte adds six bits. C3 A9 gives 3 << 6 | 0x29 = 0xE9, an e with acute
      // accent, which is character 130 in code page 437. A character outside that code page gives
      // no key.
      utf8Point_ = utf8Point_ << 6 | (byte & 0x3Fu);
      if (--utf8Needed_ == 0) {
        const uint8_t c = Cp437Of(utf8Point_);
        if (c != 0) EmitKey(sink, KeyText::Char(static_cast<char>(c)));
      }
      return;
    }
    utf8Needed_ = 0;  // a broken character is dropped
  }
  // A byte that broke off a character is read afresh from here. Stray continuation bytes and those
  // from 0xF8 up match no branch and give nothing.
  if (byte == kEsc) {
    Start(State::Escape);
  } else if (byte == 0x7F) {
    EmitKey(sink, KeyText::Char('\b'));
  } else if (byte < 0x80) {
    EmitKey(sink, KeyText::Char(static_cast<char>(byte)));
  } else if ((byte & 0xE0) == 0xC0) {
    utf8Point_ = byte & 0x1Fu;
    utf8Needed_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    utf8Point_ = byte & 0x0Fu;
    utf8Needed_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    utf8Point_ = byte & 0x07u;
    utf8Needed_ = 3;
  }
}

void TerminalInputParser::EscapeByte(uint8_t byte, TerminalEventSink& sink) {
  switch (byte) {
    case '[': Start(State::Csi); return;
    case 'O': Start(State::Ss3); return;
    case 'P':
    case '_':
    case ']':
    case 'X':
    case '^':
      Start(State::String);
      // Kept because it decides both whether BEL ends the string and whether DispatchString looks
      // at it.
      stringKind_ = byte;
      return;
    // The state stays Escape, so the second ESC can still open a sequence: ESC ESC [ A gives Esc
    // and then Up.
    case kEsc: EmitKey(sink, KeyText::Char('\x1b')); return;  // Esc, then maybe a sequence
    case 0x7F:
      state_ = State::Ground;
      EmitKey(sink, KeyText::Extended(kBackspaceScan));
      return;
    default: break;
  }
  // Ground has to be in force before GroundByte runs below: after a UTF-8 lead byte, the rest of
  // the character must arrive in that state.
  state_ = State::Ground;
  // Esc before a key is how terminals send Alt with it.
  const uint8_t altScan = byte >= 0x20 && byte < 0x7F ? AltScan(byte) : 0;
  if (altScan != 0) {
    EmitKey(sink, KeyText::Extended(altScan));
    return;
  }
  // Without an Alt code, as for '/', the two bytes count as two keys: Esc and then the byte
  // itself.
  EmitKey(sink, KeyText::Char('\x1b'));
  GroundByte(byte, sink);
}

void TerminalInputParser::DispatchCsi(uint8_t final, TerminalEventSink& sink) {
  const Parameters p = ParseParameters(held_.data(), heldLength_);
  TerminalEvent event;
  // The '?' prefix marks answers to queries, which share final bytes with keys: "?1u" reports
  // keyboard flags, while "97u" is the key 'a'.
  if (p.prefix == '?') {
    if (final == 'c') {
      event.kind = TerminalEvent::Kind::PrimaryAttributes;
      // The first parameter is the terminal's class, so the search for 4, the sixel feature,
      // starts at the second: "?62;4c" sets it.
      for (size_t i = 1; i < p.count; ++i) event.sixel = event.sixel || p.Get(i) == 4;
    } else if (final == 'u') {
      event.kind = TerminalEvent::Kind::KittyKeyboard;
      event.kittyFlags = p.Get(0);
    } else if (final == 'y' && p.intermediate == '$') {
      event.kind = TerminalEvent::Kind::ModeReport;
      event.mode = {p.Get(0), p.Get(1)};
    } else {
      return;
    }
    sink.OnEvent(event);
    return;
  }
  if (p.prefix != 0 || p.intermediate != 0) return;
  if (final == 't') {
    // Only report 6, the cell size in pixels, is wanted. It gives height before width, so
    // "6;16;8t" is a cell 16 high and 8 wide.
    if (p.Get(0) != 6) return;
    event.kind = TerminalEvent::Kind::CellSize;
    event.cell = {p.Get(1), p.Get(2)};
    sink.OnEvent(event);
    return;
  }
  KeyText key;
  if (final == '~') {
    key = TildeKey(p.Get(0), p.Modifiers(1));
  } else if (final == 'u') {
    constexpr int32_t kRelease = 3;
    // The event type is the second part of the modifier parameter: "97;1:3u" is 'a' released and
    // gives nothing, so that one press is not typed twice. A missing type reads as 0 and passes as
    // a press.
    if (p.Get(1, 1) == kRelease) return;
    key = KittyKey(p.Get(0), p.Modifiers(1));
  } else {
    key = LetterKey(final, p.Modifiers(1));
  }
  if (!key.Empty()) EmitKey(sink, key);
}

void TerminalInputParser::DispatchSs3(uint8_t final, TerminalEventSink& sink) {
  // The keypad in application mode: ESC O p..y are 0..9.
  static constexpr std::string_view kKeypadFinals = "pqrstuvwxynjkmoMXl";
  static constexpr std::string_view kKeypadCharacters = "0123456789.*+-/\r=,";
  // A position in one string is the index into the other, so both must keep the same length and
  // order: 'j' is at index 11 in the first and gives '*' from the second.
  const size_t at = kKeypadFinals.find(static_cast<char>(final));
  if (at != std::string_view::npos) {
    EmitKey(sink, KeyText::Char(kKeypadCharacters[at]));
    return;
  }
  // "2P" has one parameter, 2, and gives Shift+F1. With "1;2P" the modifier is the second
  // parameter, and with none at all it reads as 0.
  const Parameters p = ParseParameters(held_.data(), heldLength_);
  // Some terminals give SS3 keys their modifier as a lone number (ESC O 2 P).
  const int modifiers = p.count == 1 ? p.Modifiers(0) : p.Modifiers(1);
  const KeyText key = LetterKey(final, modifiers);
  if (!key.Empty()) EmitKey(sink, key);
}

void TerminalInputParser::DispatchString(TerminalEventSink& sink) {
  // The kitty graphics answer: APC G <keys> ; <message> ST.
  if (stringKind_ != '_' || heldLength_ == 0 || held_[0] != 'G') return;
  const std::string_view body(reinterpret_cast<const char*>(held_.data()), heldLength_);
  TerminalEvent event;
  event.kind = TerminalEvent::Kind::KittyGraphics;
  event.graphicsOk = body.find(";OK") != std::string_view::npos;
  sink.OnEvent(event);
}

// Settles whatever is pending when no more bytes are to be waited for. A lone ESC looks like the
// start of a sequence, so it becomes the Esc key only here or once another byte follows.
void TerminalInputParser::Expire(TerminalEventSink& sink) {
  const State state = state_;
  state_ = State::Ground;
  utf8Needed_ = 0;
  switch (state) {
    case State::Ground:
    case State::String:
    case State::StringEscape: return;  // an answer cut off: nothing was typed
    case State::Escape: EmitKey(sink, KeyText::Char('\x1b')); return;
    case State::Csi:
    case State::Ss3:
    case State::LinuxFunction: {
      EmitKey(sink, KeyText::Char('\x1b'));
      EmitKey(sink, KeyText::Char(state == State::Ss3 ? 'O' : '['));
      if (state == State::LinuxFunction) EmitKey(sink, KeyText::Char('['));
      const size_t length = heldLength_;
      heldLength_ = 0;
      // The held bytes are replayed as typed text: ESC [ 1 gives Esc, '[' and '1'. They all lie in
      // 0x20..0x3F, so GroundByte emits each as a character and the state stays Ground.
      for (size_t i = 0; i < length; ++i) GroundByte(held_[i], sink);
      return;
    }
  }
}

}  // namespace orbilux
