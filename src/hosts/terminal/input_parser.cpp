#include "hosts/terminal/input_parser.h"

#include <string_view>

#include "pc/keyboard.h"

namespace orbilux {
namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifier bits as the terminal numbers them (the parameter is 1 + bits).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

void EmitKey(TerminalEventSink& sink, KeyText key) {
  TerminalEvent event;
  event.key = key;
  sink.OnEvent(event);
}

// A key the bytes named, held with the terminal's modifier bits.
struct NamedKey {
  PcKey key = PcKey::None;
  PcModifiers modifiers;
};

NamedKey Named(PcKey key, int bits) {
  return {key, PcModifiers{.shift = (bits & kShift) != 0,
                           .ctrl = (bits & kCtrl) != 0,
                           .alt = (bits & kAlt) != 0}};
}

// Every named key goes through the PC keyboard's table here. F11 and F12
// end here, dropped by the table; a job of the host's own for them would be
// sent from this place, before the table.
void EmitNamed(TerminalEventSink& sink, NamedKey named) {
  const KeyText key = PcKeyText(named.key, named.modifiers);
  if (!key.Empty()) EmitKey(sink, key);
}

// The key a final byte names in the CSI and SS3 forms (arrows, Home, End,
// F1..F4, the keypad's 5 with NumLock off, Shift+Tab).
NamedKey LetterKey(uint8_t final, int modifiers) {
  switch (final) {
    case 'A': return Named(PcKey::Up, modifiers);
    case 'B': return Named(PcKey::Down, modifiers);
    case 'C': return Named(PcKey::Right, modifiers);
    case 'D': return Named(PcKey::Left, modifiers);
    case 'H': return Named(PcKey::Home, modifiers);
    case 'F': return Named(PcKey::End, modifiers);
    case 'E':
    case 'G': return Named(PcKey::Keypad5, modifiers);
    case 'P': return Named(PcKey::F1, modifiers);
    case 'Q': return Named(PcKey::F2, modifiers);
    case 'R': return Named(PcKey::F3, modifiers);
    case 'S': return Named(PcKey::F4, modifiers);
    case 'Z': return Named(PcKey::Tab, kShift);
    default: return {};
  }
}

// CSI n ~ keys (VT220, xterm and rxvt numbering).
NamedKey TildeKey(int32_t n, int modifiers) {
  switch (n) {
    case 1:
    case 7: return Named(PcKey::Home, modifiers);
    case 2: return Named(PcKey::Insert, modifiers);
    case 3: return Named(PcKey::Delete, modifiers);
    case 4:
    case 8: return Named(PcKey::End, modifiers);
    case 5: return Named(PcKey::PageUp, modifiers);
    case 6: return Named(PcKey::PageDown, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return Named(FunctionKey(n - 10), modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Named(FunctionKey(n - 11), modifiers);
    case 23:
    case 24: return Named(FunctionKey(n - 12), modifiers);
    default: return {};
  }
}

// A key of the kitty keyboard protocol by its code.
NamedKey KittyKey(int32_t code, int modifiers) {
  constexpr int32_t kKeypadZero = 57399, kKeypadBegin = 57427;
  if (code >= kKeypadZero && code <= kKeypadBegin) {
    // The keypad as NumLock on reads it (its digits and signs), then as
    // NumLock off reads it (its cursor keys and the 5).
    static constexpr PcKey kKeys[] = {
        PcKey::Keypad0,    PcKey::Keypad1,     PcKey::Keypad2,      PcKey::Keypad3,
        PcKey::Keypad4,    PcKey::Keypad5,     PcKey::Keypad6,      PcKey::Keypad7,
        PcKey::Keypad8,    PcKey::Keypad9,     PcKey::KeypadPeriod, PcKey::Slash,
        PcKey::KeypadStar, PcKey::KeypadMinus, PcKey::KeypadPlus,   PcKey::Enter,
        PcKey::Equals,     PcKey::Comma,       PcKey::Left,         PcKey::Right,
        PcKey::Up,         PcKey::Down,        PcKey::PageUp,       PcKey::PageDown,
        PcKey::Home,       PcKey::End,         PcKey::Insert,       PcKey::Delete,
        PcKey::Keypad5};
    const int32_t index = code - kKeypadZero;
    NamedKey named = Named(kKeys[index], modifiers);
    named.modifiers.numLock = index < 18;
    return named;
  }
  switch (code) {
    case 27: return Named(PcKey::Esc, modifiers);
    case 13: return Named(PcKey::Enter, modifiers);
    case 9: return Named(PcKey::Tab, modifiers);
    case 127: return Named(PcKey::Backspace, modifiers);
    default: break;
  }
  if (code < 32 || code > 126) return {};
  const TypedKey typed = KeyOfCharacter(static_cast<char32_t>(code));
  NamedKey named = Named(typed.key, modifiers);
  named.modifiers.shift = named.modifiers.shift || typed.shift;
  return named;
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
    return value > 1 ? static_cast<int>((value - 1) & 0x3F) : 0;
  }
};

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
    if (p.count == 0) p.count = 1;
    if (b >= '0' && b <= '9') {
      int32_t& v = p.values[p.count - 1][part];
      if (v < 100'000'000) v = v * 10 + (b - '0');
    } else if (b == ';') {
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

void TerminalInputParser::Start(State state) {
  state_ = state;
  heldLength_ = 0;
  overflow_ = false;
}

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
      if (heldLength_ == 0 && !overflow_ && byte == '[') {
        Start(State::LinuxFunction);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        Hold(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        if (!overflow_) DispatchCsi(byte, sink);
      } else if (byte == kEsc) {
        Start(State::Escape);  // a broken sequence; a new one begins
      } else {
        Start(State::Ground);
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
      if (byte >= 'A' && byte <= 'E') EmitNamed(sink, Named(FunctionKey(byte - 'A' + 1), 0));
      return;
    case State::String:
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
  if (utf8_.Pending() || byte >= 0x80) {
    bool again = false;
    const char32_t point = utf8_.Take(byte, again);
    if (point != Utf8Decoder::kMore) {
      const uint8_t c = Cp437FromCodePoint(point);  // a broken character gives none
      if (c != 0) EmitKey(sink, KeyText::Char(static_cast<char>(c)));
    }
    if (!again) return;
  }
  if (byte == kEsc) {
    Start(State::Escape);
  } else if (byte == 0x7F) {
    EmitKey(sink, KeyText::Char('\b'));
  } else if (byte == 0) {
    // Terminals send NUL for Ctrl+2 (and Ctrl+@, Ctrl+Space); the PC gives
    // no lone NUL, but NUL and a scan code for Ctrl+2.
    EmitNamed(sink, Named(PcKey::Digit2, kCtrl));
  } else {
    EmitKey(sink, KeyText::Char(static_cast<char>(byte)));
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
      stringKind_ = byte;
      return;
    case kEsc: EmitKey(sink, KeyText::Char('\x1b')); return;  // Esc, then maybe a sequence
    case 0x7F:
      // Alt with Backspace: the table has no such key, and the Esc goes too.
      state_ = State::Ground;
      EmitNamed(sink, Named(PcKey::Backspace, kAlt));
      return;
    default: break;
  }
  state_ = State::Ground;
  // Esc before a key is how terminals send Alt with it, where the key has an
  // Alt form; else it was Esc typed before the key.
  const TypedKey typed = byte > 0x20 && byte < 0x7F ? KeyOfCharacter(byte) : TypedKey{};
  const KeyText alt = PcKeyText(typed.key, PcModifiers{.shift = typed.shift, .alt = true});
  if (!alt.Empty()) {
    EmitKey(sink, alt);
    return;
  }
  EmitKey(sink, KeyText::Char('\x1b'));
  GroundByte(byte, sink);
}

void TerminalInputParser::DispatchCsi(uint8_t final, TerminalEventSink& sink) {
  const Parameters p = ParseParameters(held_.data(), heldLength_);
  TerminalEvent event;
  if (p.prefix == '?') {
    if (final == 'c') {
      event.kind = TerminalEvent::Kind::PrimaryAttributes;
      for (size_t i = 1; i < p.count; ++i) event.sixel = event.sixel || p.Get(i) == 4;
    } else if (final == 'u') {
      event.kind = TerminalEvent::Kind::KittyKeyboard;
      event.kittyFlags = p.Get(0);
    } else if (final == 'y' && p.intermediate == '$') {
      event.kind = TerminalEvent::Kind::ModeReport;
      event.mode = {p.Get(0), p.Get(1)};
    } else if (final == 'S' && p.intermediate == 0) {
      event.kind = TerminalEvent::Kind::GraphicsAttribute;
      event.graphics = {p.Get(0), p.Get(1), p.Get(2), p.Get(3)};
    } else {
      return;
    }
    sink.OnEvent(event);
    return;
  }
  if (p.prefix != 0 || p.intermediate != 0) return;
  if (final == 't') {
    if (p.Get(0) != 6) return;
    event.kind = TerminalEvent::Kind::CellSize;
    event.cell = {p.Get(1), p.Get(2)};
    sink.OnEvent(event);
    return;
  }
  NamedKey key;
  if (final == '~') {
    key = TildeKey(p.Get(0), p.Modifiers(1));
  } else if (final == 'u') {
    constexpr int32_t kRelease = 3;
    if (p.Get(1, 1) == kRelease) return;
    key = KittyKey(p.Get(0), p.Modifiers(1));
  } else {
    key = LetterKey(final, p.Modifiers(1));
  }
  EmitNamed(sink, key);
}

void TerminalInputParser::DispatchSs3(uint8_t final, TerminalEventSink& sink) {
  // The keypad in application mode: ESC O p..y are 0..9.
  static constexpr std::string_view kKeypadFinals = "pqrstuvwxynjkmoMXl";
  static constexpr std::string_view kKeypadCharacters = "0123456789.*+-/\r=,";
  const size_t at = kKeypadFinals.find(static_cast<char>(final));
  if (at != std::string_view::npos) {
    EmitKey(sink, KeyText::Char(kKeypadCharacters[at]));
    return;
  }
  const Parameters p = ParseParameters(held_.data(), heldLength_);
  // Some terminals give SS3 keys their modifier as a lone number (ESC O 2 P).
  const int modifiers = p.count == 1 ? p.Modifiers(0) : p.Modifiers(1);
  EmitNamed(sink, LetterKey(final, modifiers));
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

void TerminalInputParser::Expire(TerminalEventSink& sink) {
  const State state = state_;
  state_ = State::Ground;
  utf8_.Reset();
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
      for (size_t i = 0; i < length; ++i) GroundByte(held_[i], sink);
      return;
    }
  }
}

}  // namespace orbilux
