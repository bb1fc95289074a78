/*
 * Feeds byte strings to a TerminalInputParser and compares the keys and terminal answers that come
 * out, in order, with the expected ones. A Collector records the events, Keys() picks the key
 * texts out of them, and Describe turns those into text that can be compared and printed. One
 * table of byte strings serves two tests, first read whole and then cut into pieces. The parser
 * holds an unfinished sequence between calls, so each table row and each split starts with a new
 * parser. The timeout tests call Expire by hand, with no clock.
 */
#include "hosts/terminal/input_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orbilux {
namespace {

struct Collector final : TerminalEventSink {
  std::vector<TerminalEvent> events;
  void OnEvent(const TerminalEvent& event) override { events.push_back(event); }

  std::vector<KeyText> Keys() const {
    std::vector<KeyText> keys;
    for (const auto& e : events) {
      if (e.kind == TerminalEvent::Kind::Key) keys.push_back(e.key);
    }
    return keys;
  }
};

void Feed(TerminalInputParser& parser, std::string_view bytes, Collector& sink) {
  parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sink);
}

// Writes a plain key as its byte and an extended key as 0 and its scan code: C('a') gives <97>,
// X(72) gives <0,72>. The cast to uint8_t keeps bytes above 127 positive, so C('\x82') gives
// <130>.
std::string Describe(const std::vector<KeyText>& keys) {
  std::string text;
  for (const KeyText& key : keys) {
    text += key.length == 2 ? "<0," : "<";
    text += std::to_string(static_cast<uint8_t>(key.chars[key.length == 2 ? 1 : 0]));
    text += ">";
  }
  return text;
}

KeyText C(char c) { return KeyText::Char(c); }
KeyText X(uint8_t scan) { return KeyText::Extended(scan); }

struct KeyCase {
  const char* name;
  std::string_view bytes;
  std::vector<KeyText> keys;
};

// What the parser itself decides: keys in a row, sequences that are no keys,
// text, broken and cut-off sequences. Each single press of a key is in the
// table every host shares (tests/keys/).
const std::vector<KeyCase>& KeyCases() {
  // Some literals are cut in two because a \x escape takes in all the hex digits that follow: \x1b
  // directly before f would be read as one number, \x1bf.
  static const std::vector<KeyCase> cases = {
      {"kitty release is no key", "\x1b[97;1:3u", {}},
      {"Esc before a key without an Alt form",
       "\x1b;\x1b ",
       {C('\x1b'), C(';'), C('\x1b'), C(' ')}},
      {"Esc Esc then an arrow", "\x1b\x1b[A", {C('\x1b'), X(72)}},
      {"UTF-8 letter in code page 437", "\xc3\xa9", {C('\x82')}},
      {"broken and overlong UTF-8 give nothing",
       "\xc3"
       "a\xc1\x81\xe0\x80\xa9"
       "b",
       {C('a'), C('b')}},
      {"unknown sequences give nothing", "\x1b[99~\x1b[5X\x1bOz", {}},
      {"bracketed paste marks give nothing", "\x1b[200~a\x1b[201~", {C('a')}},
      {"broken sequence, then a new one", "\x1b[1\x1b[B", {X(80)}},
      // One press each, of every form, in one read.
      {"keys back to back",
       "q\r\x1b[A\x1bOB\x1b[5~\x1b[1;5D\x1b[[A\x1bOx\x1b[57419u\x1b"
       "f\x1b[Z",
       {C('q'), C('\r'), X(72), X(80), X(73), X(115), X(59), C('8'), X(72), X(33), X(15)}},
  };
  return cases;
}

TEST(TerminalInputParser, TurnsByteSequencesIntoDosKeyTexts) {
  for (const KeyCase& c : KeyCases()) {
    TerminalInputParser parser;
    Collector sink;
    Feed(parser, c.bytes, sink);
    EXPECT_EQ(Describe(sink.Keys()), Describe(c.keys)) << c.name;
    // Each row must end with a complete sequence. One that ended in a lone Esc would still be held
    // here and would need Expire.
    EXPECT_FALSE(parser.Waiting()) << c.name;
  }
}

// A read may end anywhere inside a sequence; the keys are the same.
TEST(TerminalInputParser, GivesTheSameKeysWhateverTheReadsSplit) {
  for (const KeyCase& c : KeyCases()) {
    // The split runs from 1 to size - 1, so neither read is empty.
    for (size_t split = 1; split < c.bytes.size(); ++split) {
      TerminalInputParser parser;
      Collector sink;
      Feed(parser, c.bytes.substr(0, split), sink);
      Feed(parser, c.bytes.substr(split), sink);
      EXPECT_EQ(Describe(sink.Keys()), Describe(c.keys)) << c.name << ", split at " << split;
    }
    TerminalInputParser parser;
    Collector sink;
    // The view points at the loop variable, which changes with the next byte, so the parser can
    // join a sequence only from bytes it has kept itself.
    for (char byte : c.bytes) Feed(parser, std::string_view(&byte, 1), sink);
    EXPECT_EQ(Describe(sink.Keys()), Describe(c.keys)) << c.name << ", byte by byte";
  }
}

TEST(TerminalInputParser, LoneEscIsTheEscKeyOnlyOnceTheTimeRunsOut) {
  TerminalInputParser parser;
  Collector sink;
  Feed(parser, "\x1b", sink);
  // Esc is also the first byte of the longer sequences, so after this one byte the parser cannot
  // tell yet and gives no key.
  EXPECT_TRUE(parser.Waiting());
  EXPECT_TRUE(sink.Keys().empty());
  parser.Expire(sink);
  EXPECT_EQ(Describe(sink.Keys()), Describe({C('\x1b')}));
  EXPECT_FALSE(parser.Waiting());

  // After the timeout, an ordinary key is itself again, not Alt with it.
  Feed(parser, "f", sink);
  // The sink was not cleared, so the Esc from before stands in front of the f. Alt with f would
  // have come out as X(33).
  EXPECT_EQ(Describe(sink.Keys()), Describe({C('\x1b'), C('f')}));
}

TEST(TerminalInputParser, UnfinishedSequenceAtTheTimeoutIsTakenAsTyped) {
  TerminalInputParser parser;
  Collector sink;
  Feed(parser, "\x1b[1", sink);
  EXPECT_TRUE(parser.Waiting());
  parser.Expire(sink);
  EXPECT_EQ(Describe(sink.Keys()), Describe({C('\x1b'), C('['), C('1')}));
}

TEST(TerminalInputParser, ExpireWithNothingHeldGivesNothing) {
  TerminalInputParser parser;
  Collector sink;
  Feed(parser, "a", sink);
  // The a went out during Feed; Expire must not give it a second time.
  parser.Expire(sink);
  EXPECT_EQ(Describe(sink.Keys()), Describe({C('a')}));
}

TEST(TerminalInputParser, ReadsTheTerminalsAnswersBetweenKeys) {
  TerminalInputParser parser;
  Collector sink;
  Feed(parser,
       "x\x1b[?1u\x1b[?2026;2$y\x1b[6;20;10t\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c"
       "y",
       sink);
  using Kind = TerminalEvent::Kind;
  // An ASSERT, since the lines below index the events and would read past the end if one were
  // missing. The size answer 6;20;10 carries the height before the width.
  ASSERT_EQ(sink.events.size(), 7u);
  EXPECT_EQ(sink.events[0].key, C('x'));
  EXPECT_EQ(sink.events[1].kind, Kind::KittyKeyboard);
  EXPECT_EQ(sink.events[1].kittyFlags, 1);
  EXPECT_EQ(sink.events[2].kind, Kind::ModeReport);
  EXPECT_EQ(sink.events[2].mode.mode, 2026);
  EXPECT_EQ(sink.events[2].mode.state, 2);
  EXPECT_EQ(sink.events[3].kind, Kind::CellSize);
  EXPECT_EQ(sink.events[3].cell.height, 20);
  EXPECT_EQ(sink.events[3].cell.width, 10);
  EXPECT_EQ(sink.events[4].kind, Kind::KittyGraphics);
  EXPECT_TRUE(sink.events[4].graphicsOk);
  EXPECT_EQ(sink.events[5].kind, Kind::PrimaryAttributes);
  EXPECT_TRUE(sink.events[5].sixel);
  EXPECT_EQ(sink.events[6].key, C('y'));
}

TEST(TerminalInputParser, TellsWhetherTheDa1AnswerListsSixel) {
  struct Case {
    std::string_view bytes;
    bool sixel;
  };
  // The 4 counts only as a whole number after the first one: the 4 within 64 does not, nor does
  // the 4 that stands first in the last case.
  for (const Case& c : {Case{"\x1b[?62;4;22c", true}, Case{"\x1b[?1;2c", false},
                        Case{"\x1b[?64;1;2;6;9;15;18;21;22c", false}, Case{"\x1b[?4c", false}}) {
    TerminalInputParser parser;
    Collector sink;
    Feed(parser, c.bytes, sink);
    // substr(1) leaves the Esc out of the message, so a failure does not send a control sequence
    // to the terminal it is printed on.
    ASSERT_EQ(sink.events.size(), 1u) << c.bytes.substr(1);
    EXPECT_EQ(sink.events[0].kind, TerminalEvent::Kind::PrimaryAttributes);
    EXPECT_EQ(sink.events[0].sixel, c.sixel) << c.bytes.substr(1);
  }
}

TEST(TerminalInputParser, GraphicsErrorAndOverlongSequencesAreNoKeys) {
  TerminalInputParser parser;
  Collector sink;
  Feed(parser, "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", sink);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].kind, TerminalEvent::Kind::KittyGraphics);
  EXPECT_FALSE(sink.events[0].graphicsOk);

  sink.events.clear();
  // The 200 digits must be swallowed up to the closing ~, with none of them coming out as typed
  // keys, and the a after it must be read as usual.
  Feed(parser, "\x1b[" + std::string(200, '1') + "~a", sink);
  EXPECT_EQ(Describe(sink.Keys()), Describe({C('a')}));
}

}  // namespace
}  // namespace orbilux
