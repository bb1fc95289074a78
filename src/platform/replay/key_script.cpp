/*
 * Turns "FRAME KEY" lines into key events ordered by frame. LoadKeyScript reads a file or standard
 * input up to a size limit and hands the text to ParseKeyScript, which cuts it into lines for
 * ParseLine; that in turn uses Decimal for numbers and KeyFromName for keys. The first bad line
 * ends the parse and empties the event list, so a caller gets the whole script or nothing. Words
 * from the script pass through Printable or Quoted before they enter a message.
 */
#include "platform/replay/key_script.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/printable_text.h"
#include "controls/key_commands.h"
#include "platform/pc/keyboard.h"

namespace orbilux {

namespace {

// Names must be in lower case here, because KeyFromName lowers its input before comparing.
struct NamedKey {
  std::string_view name;
  PcKey key;
};

constexpr std::array<NamedKey, 9> kNamedKeys = {{
    {"up", PcKey::Up},
    {"down", PcKey::Down},
    {"left", PcKey::Left},
    {"right", PcKey::Right},
    {"enter", PcKey::Enter},
    {"esc", PcKey::Esc},
    {"space", PcKey::Space},
    {"tab", PcKey::Tab},
    {"backspace", PcKey::Backspace},
}};

// '\r' counts as blank, so lines that end in CR LF parse like those that end in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Changes ASCII letters only, whatever the locale.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// A whole decimal number without sign; nothing for anything else.
template <typename Int>
std::optional<Int> Decimal(std::string_view text, bool& outOfRange) {
  // Reported apart from malformed text, so that callers can say "too large" instead of "bad
  // number".
  outOfRange = false;
  // Also keeps front() below from being called on an empty text.
  if (text.empty()) return std::nullopt;
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    outOfRange = true;
    return std::nullopt;
  }
  // from_chars stops at the first character that does not fit, so "12x" leaves `end` short of the
  // text's end. It also accepts a minus sign for signed types, hence the last test: "-0" would
  // pass as 0 without it.
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

// Function key F1..F10, as the PC keyboard gives it with `modifiers`.
std::optional<KeyText> FunctionKeyText(std::string_view digits, PcModifiers modifiers) {
  bool outOfRange = false;
  const std::optional<int> number = Decimal<int>(digits, outOfRange);
  // "f01" is refused for its leading zero. front() is reached only after a number was read, so
  // `digits` is not empty there.
  if (!number || *number < 1 || *number > 10 || digits.front() == '0') return std::nullopt;
  return PcKeyText(FunctionKey(*number), modifiers);
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  // From "  12 up" this takes "12" and leaves " up". An empty word means that nothing but blanks
  // was left.
  size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return word;
}

// The reason a line is refused, or empty; a good line fills `event`.
std::string ParseLine(std::string_view line, KeyEvent& event, bool& isEvent) {
  isEvent = false;
  std::string_view rest = line;
  const std::string_view frameWord = NextWord(rest);
  // An empty reason with isEvent still false tells the caller to skip the line.
  if (frameWord.empty() || frameWord.front() == '#') return {};

  // Caught before Decimal so that "-5" gets its own message; a lone "-" goes on and is reported as
  // a bad frame number.
  if (frameWord.front() == '-' && frameWord.size() > 1) {
    return "negative frame " + Printable(frameWord) + " (frames count from 0)";
  }
  bool outOfRange = false;
  const std::optional<int64_t> frame = Decimal<int64_t>(frameWord, outOfRange);
  // outOfRange stands for numbers too big even for int64_t, and the comparison catches those that
  // fit but exceed kLastFrame.
  if (outOfRange || (frame && *frame > kLastFrame)) {
    return "frame number " + Printable(frameWord) + " is too large (the last is " +
           std::to_string(kLastFrame) + ")";
  }
  if (!frame) {
    return "bad frame number " + Quoted(frameWord) + " (want FRAME KEY, FRAME >= 0)";
  }

  const std::string_view keyWord = NextWord(rest);
  if (keyWord.empty()) return "missing key after frame " + Printable(frameWord);
  const std::string_view junk = NextWord(rest);
  if (!junk.empty()) return "unexpected " + Quoted(junk) + " after the key";

  const std::string lowered = Lowered(keyWord);
  if (lowered.starts_with("nul:")) {
    const std::string_view digits = std::string_view(keyWord).substr(4);
    const std::optional<int> code = Decimal<int>(digits, outOfRange);
    if (!code && !outOfRange) {
      return "bad scan code in " + Quoted(keyWord) + " (want nul:N, N from 0 to 255)";
    }
    // After the check above, `code` is empty only if outOfRange is set. That is tested first, so
    // *code is read only when it holds a value.
    if (outOfRange || *code > 255) {
      return "scan code in " + Quoted(keyWord) + " is out of range (0 to 255)";
    }
    event = KeyEvent{*frame, KeyText::Extended(static_cast<uint8_t>(*code))};
    isEvent = true;
    return {};
  }
  if (lowered.starts_with("char:")) {
    const std::string_view digits = std::string_view(keyWord).substr(5);
    const std::optional<int> code = Decimal<int>(digits, outOfRange);
    if (!code && !outOfRange) {
      return "bad character code in " + Quoted(keyWord) + " (want char:N, N from 1 to 255)";
    }
    if (outOfRange || *code < 1 || *code > 255) {
      return "character code in " + Quoted(keyWord) + " is out of range (1 to 255)";
    }
    // Codes above 127 go through uint8_t, so the character keeps the same eight bits where char is
    // signed.
    event = KeyEvent{*frame, KeyText::Char(static_cast<char>(static_cast<uint8_t>(*code)))};
    isEvent = true;
    return {};
  }
  const std::optional<KeyText> key = KeyFromName(keyWord);
  if (!key) return "unknown key " + Quoted(keyWord);
  event = KeyEvent{*frame, *key};
  isEvent = true;
  return {};
}

// Up to kKeyScriptLimit bytes of `file` into `text`. Returns an empty text or
// why not.
std::string ReadLimited(FILE* file, std::string& text) {
  // Left uninitialised, as only the `got` bytes that fread filled are used.
  std::array<char, 1 << 16> chunk;
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    // Tested before appending, so `text` stays within the limit even when the input has no end.
    if (text.size() + got > kKeyScriptLimit) {
      return "it is larger than " + std::to_string(kKeyScriptLimit >> 20) + " MiB";
    }
    text.append(chunk.data(), got);
  }
  return std::ferror(file) != 0 ? std::strerror(errno) : std::string();
}

}  // namespace

std::optional<KeyText> KeyFromName(std::string_view name) {
  // Single characters come first and are not lowered: "f" is the letter rather than an unfinished
  // function key, and "Q" stays distinct from "q".
  if (name.size() == 1) {
    const char c = name.front();
    // Accepts codes 33 to 126. Bytes of 128 and above fail one of the two tests whether char is
    // signed or not.
    if (c > ' ' && c < 127) return KeyText::Char(c);
    return std::nullopt;
  }
  const std::string lowered = Lowered(name);
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == lowered) return PcKeyText(named.key, {});
  }
  const std::string_view view = lowered;
  if (view.starts_with("alt-f")) return FunctionKeyText(view.substr(5), {.alt = true});
  // Any other word that begins with "f" also lands here; "foo" is refused because "oo" is not a
  // number.
  if (view.starts_with("f")) return FunctionKeyText(view.substr(1), {});
  return std::nullopt;
}

std::string ParseKeyScript(std::string_view text, std::string_view name,
                           std::vector<KeyEvent>& events) {
  events.clear();
  // A UTF-8 byte order mark would otherwise become part of the first frame number.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int64_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    // Without a final newline find gives npos, and the minimum makes the rest of the text the last
    // line.
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // Steps over the newline too, but not past the end when the last line has none.
    text.remove_prefix(std::min(end + 1, text.size()));

    KeyEvent event;
    bool isEvent = false;
    const std::string why = ParseLine(line, event, isEvent);
    if (!why.empty()) {
      events.clear();
      return Printable(name) + ":" + std::to_string(lineNumber) + ": " + why;
    }
    if (isEvent) events.push_back(event);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return {};
}

std::string LoadKeyScript(const std::string& path, std::vector<KeyEvent>& events) {
  events.clear();
  const bool standardInput = path == "-";
  FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  std::string text, why;
  if (file == nullptr) {
    why = std::strerror(errno);
  } else {
    why = ReadLimited(file, text);
    // ReadLimited has already turned errno into text, so fclose cannot change the reason.
    if (!standardInput) std::fclose(file);
  }
  const std::string name = standardInput ? "<stdin>" : path;
  if (!why.empty()) return "orbilux: cannot read the key script " + Printable(name) + ": " + why;
  return ParseKeyScript(text, name, events);
}

}  // namespace orbilux
