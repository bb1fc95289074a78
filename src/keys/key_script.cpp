/*
 * Turns key script text into key events ordered by frame. LoadKeyScript reads the text under a
 * size limit and passes it to ParseKeyScript, which cuts it into lines, has ParseLine check and
 * convert each one, and sorts the events. The first refused line ends the parse, and its error
 * gains the script's name and line number on the way out.
 */
#include "keys/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "common/bounded_read.h"
#include "common/printable_text.h"
#include "controls/key_commands.h"
#include "pc/keyboard.h"

namespace orbilux {

namespace {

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

// Lines are cut at '\n' only, so '\r' has to count as blank: "5 q\r" from a file with CRLF line
// ends still gives the key q.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Changes ASCII letters only and keeps the length, so an offset found in the lowered copy also
// fits the original word.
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
  // Set afresh on each call, so ParseLine can reuse one flag. It tells a number too large for Int
  // from text that is no number; both return nothing.
  outOfRange = false;
  if (text.empty()) return std::nullopt;
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    outOfRange = true;
    return std::nullopt;
  }
  // from_chars stops at the first character it cannot use and accepts a minus sign, so "12x" is
  // refused for what is left over and "-0" for its sign.
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

// Function key F1..F10, as the PC keyboard gives it with `modifiers`.
std::optional<KeyText> FunctionKeyText(std::string_view digits, PcModifiers modifiers) {
  bool outOfRange = false;
  const std::optional<int> number = Decimal<int>(digits, outOfRange);
  // The range refuses f0 and f11, the leading zero f01. The front of `digits` is looked at only
  // after a number was parsed, so it is not empty there.
  if (!number || *number < 1 || *number > 10 || digits.front() == '0') return std::nullopt;
  return PcKeyText(FunctionKey(*number), modifiers);
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  // The word is a view into the caller's text; an empty one means only blanks were left.
  size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return word;
}

// The key of a line, nothing for a blank line or a comment, or why the line
// is refused.
Result<std::optional<KeyEvent>> ParseLine(std::string_view line) {
  std::string_view rest = line;
  const std::string_view frameWord = NextWord(rest);
  // '#' opens a comment only as the first word: "5 #" types the key '#', and "5 q # note" is
  // refused for the extra word.
  if (frameWord.empty() || frameWord.front() == '#') return std::nullopt;

  if (frameWord.front() == '-' && frameWord.size() > 1) {
    return UsageError("negative frame " + Printable(frameWord) + " (frames count from 0)");
  }
  bool outOfRange = false;
  const std::optional<int64_t> frame = Decimal<int64_t>(frameWord, outOfRange);
  if (outOfRange || (frame && *frame > kLastFrame)) {
    return UsageError("frame number " + Printable(frameWord) + " is too large (the last is " +
                      std::to_string(kLastFrame) + ")");
  }
  if (!frame) {
    return UsageError("bad frame number " + Quoted(frameWord) + " (want FRAME KEY, FRAME >= 0)");
  }

  const std::string_view keyWord = NextWord(rest);
  if (keyWord.empty()) return UsageError("missing key after frame " + Printable(frameWord));
  const std::string_view junk = NextWord(rest);
  if (!junk.empty()) return UsageError("unexpected " + Quoted(junk) + " after the key");

  const std::string lowered = Lowered(keyWord);
  if (lowered.starts_with("nul:")) {
    const std::string_view digits = keyWord.substr(4);
    const std::optional<int> code = Decimal<int>(digits, outOfRange);
    if (!code && !outOfRange) {
      return UsageError("bad scan code in " + Quoted(keyWord) + " (want nul:N, N from 0 to 255)");
    }
    // outOfRange must be tested first: `code` is empty then and may not be dereferenced.
    if (outOfRange || *code > 255) {
      return UsageError("scan code in " + Quoted(keyWord) + " is out of range (0 to 255)");
    }
    return KeyEvent{*frame, KeyText::Extended(static_cast<uint8_t>(*code))};
  }
  if (lowered.starts_with("char:")) {
    const std::string_view digits = keyWord.substr(5);
    const std::optional<int> code = Decimal<int>(digits, outOfRange);
    if (!code && !outOfRange) {
      return UsageError("bad character code in " + Quoted(keyWord) +
                        " (want char:N, N from 1 to 255)");
    }
    if (outOfRange || *code < 1 || *code > 255) {
      return UsageError("character code in " + Quoted(keyWord) + " is out of range (1 to 255)");
    }
    return KeyEvent{*frame, KeyText::Char(static_cast<char>(static_cast<uint8_t>(*code)))};
  }
  const std::optional<KeyText> key = KeyFromName(keyWord);
  if (!key) return UsageError("unknown key " + Quoted(keyWord));
  return KeyEvent{*frame, *key};
}

}  // namespace

std::optional<KeyText> KeyFromName(std::string_view name) {
  // Taken before lowering, so "Q" stays a capital and "f" is the letter, not a function key
  // without its number.
  if (name.size() == 1) {
    const char c = name.front();
    if (c > ' ' && c < 127) return KeyText::Char(c);
    return std::nullopt;
  }
  const std::string lowered = Lowered(name);
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == lowered) return PcKeyText(named.key, {});
  }
  const std::string_view view = lowered;
  if (view.starts_with("alt-f")) return FunctionKeyText(view.substr(5), {.alt = true});
  if (view.starts_with("f")) return FunctionKeyText(view.substr(1), {});
  return std::nullopt;
}

Result<std::vector<KeyEvent>> ParseKeyScript(std::string_view text, std::string_view name) {
  std::vector<KeyEvent> events;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int64_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    // Without a final newline, find gives npos and the line runs to the end of the text. In "0
    // a\n5 q" the first pass removes 4 characters; the second has end = 3 and removes 3, not 4.
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));

    Result<std::optional<KeyEvent>> event = ParseLine(line);
    if (!event) {
      return Within(PrintablePath(name) + ":" + std::to_string(lineNumber) + ": ",
                    std::move(event.error()));
    }
    if (*event) events.push_back(**event);
  }
  // KeyReplay walks the events once, front to back, and needs this order. Stable sorting keeps the
  // line order within a frame: "7 a", "3 b", "7 c" become b, a, c.
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return events;
}

Result<std::vector<KeyEvent>> LoadKeyScript(const std::string& path) {
  Result<std::string> text = ReadBounded(path, kKeyScriptLimit);
  const std::string name = path == "-" ? "<stdin>" : path;
  if (!text) {
    return Within("cannot read the key script " + PrintablePath(name) + ": ",
                  std::move(text.error()));
  }
  return ParseKeyScript(*text, name);
}

}  // namespace orbilux
