/*
 * Checks how key presses change the flight and view state. HandleKey takes a key from the
 * services, applies its command and tells whether to quit; ApplyCommand does the state change
 * alone, and UpperCased makes letter case irrelevant before the lookup. Quitting has two steps:
 * HandleKey reports it, and QuitToDos then restores the text screen and ends the program. The
 * tests start from the busy state built below and compare whole structs, so a side effect on
 * another field fails too.
 */
#include "controls/key_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "recording_services.h"
#include "shell/frame_loop.h"

namespace orbilux {
namespace {

using testing::RecordingServices;

struct State {
  FlightState flight;
  ViewState view;
};

// Nearly all fields are nonzero, so a command that clears or overwrites the wrong one is noticed.
// Starting values also set the expected results below: driftZ 8 becomes 10 or 6, speed 25 becomes
// 30 or 20.
State Busy() {
  State s;
  s.flight = {.pitch = 30,
              .yaw = 40,
              .pitchRate = 3,
              .yawRate = -4,
              .speed = 25,
              .craftX = 100,
              .craftY = 200,
              .craftZ = -300};
  s.view = {.viewX = 1,
            .viewY = 2,
            .viewZ = 3,
            .driftX = 4,
            .driftY = 6,
            .driftZ = 8,
            .autoCenter = 0,
            .eyeZ = -250};
  return s;
}

TEST(KeyCommands, EachCommandChangesOnlyItsFields) {
  struct Row {
    KeyText key;
    void (*expect)(State&);
  };
  // Drift moves in steps of 2, speed in steps of 5 and the turn rates in steps of 1. Extended keys
  // are told apart by their scan code: 104 is the code of 'h', which upper-cases to 72, the up
  // arrow.
  const Row rows[] = {
      {KeyText::Char('A'), [](State& s) { s.view.autoCenter = -1; }},
      {KeyText::Char('a'), [](State& s) { s.view.autoCenter = -1; }},
      {KeyText::Char('+'), [](State& s) { s.view.driftZ = 10; }},
      {KeyText::Char('-'), [](State& s) { s.view.driftZ = 6; }},
      {KeyText::Char('5'), [](State& s) { s.view.driftX = s.view.driftY = s.view.driftZ = 0; }},
      {KeyText::Char('4'), [](State& s) { s.view.driftX = 2; }},
      {KeyText::Char('6'), [](State& s) { s.view.driftX = 6; }},
      {KeyText::Char('8'), [](State& s) { s.view.driftY = 4; }},
      {KeyText::Char('2'), [](State& s) { s.view.driftY = 8; }},
      {KeyText::Char('f'), [](State& s) { s.flight.speed = 30; }},
      {KeyText::Char('B'), [](State& s) { s.flight.speed = 20; }},
      {KeyText::Char('c'), [](State& s) { s.flight.pitchRate = s.flight.yawRate = 0; }},
      {KeyText::Char('S'), [](State& s) { s.flight.speed = 0; }},
      {KeyText::Extended(72), [](State& s) { s.flight.pitchRate = 4; }},
      {KeyText::Extended(80), [](State& s) { s.flight.pitchRate = 2; }},
      {KeyText::Extended(75), [](State& s) { s.flight.yawRate = -5; }},
      {KeyText::Extended(77), [](State& s) { s.flight.yawRate = -3; }},
      // Alt+F1, Alt+F9, Alt+F4, Alt+F6: their scan codes upper-case to the arrows'.
      {KeyText::Extended(104), [](State& s) { s.flight.pitchRate = 4; }},
      {KeyText::Extended(112), [](State& s) { s.flight.pitchRate = 2; }},
      {KeyText::Extended(107), [](State& s) { s.flight.yawRate = -5; }},
      {KeyText::Extended(109), [](State& s) { s.flight.yawRate = -3; }},
      {KeyText::Char('v'),
       [](State& s) {
         // Angles, rates and speed go to zero, but the craft's position must stay.
         s.flight.pitch = s.flight.yaw = s.flight.pitchRate = s.flight.yawRate = 0;
         s.flight.speed = 0;
       }},
      // Keys without a command change nothing.
      {KeyText::Char(' '), [](State&) {}},
      {KeyText::Char('\r'), [](State&) {}},
      {KeyText::Char(27), [](State&) {}},
      {KeyText::Char('x'), [](State&) {}},
      {KeyText::Extended(59), [](State&) {}},
      {KeyText::Extended(71), [](State&) {}},
  };
  for (const Row& row : rows) {
    // Two equal copies: the key acts on one and the row's function on the other.
    State actual = Busy();
    State expected = Busy();
    row.expect(expected);
    RecordingServices services;
    services.keys = {row.key};
    EXPECT_FALSE(HandleKey(actual.flight, actual.view, services));
    // An extended key has a second byte, the scan code; for a plain character the failure message
    // prints -1 in its place.
    const auto text = row.key.View();
    EXPECT_EQ(actual.flight, expected.flight)
        << "key " << int(text[0]) << " " << (text.size() > 1 ? int(text[1]) : -1);
    EXPECT_EQ(actual.view, expected.view)
        << "key " << int(text[0]) << " " << (text.size() > 1 ? int(text[1]) : -1);
    EXPECT_FALSE(services.ended);
  }
}

TEST(KeyCommands, QuitEndsInTextModeWithTheFarewellLine) {
  for (char key : {'Q', 'q'}) {
    State s = Busy();
    RecordingServices services;
    services.keys = {KeyText::Char(key)};
    EXPECT_TRUE(HandleKey(s.flight, s.view, services));
    // Reading the key is the sole service call: HandleKey leaves the ending to its caller.
    EXPECT_EQ(services.calls, std::vector<std::string>{"ReadKeyNoWait"});
    services.calls.clear();
    QuitToDos(services);
    // The order matters: the text screen is selected before it is cleared and written to, and the
    // program ends last.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"SelectScreen text 0 0", "ClearScreen",
                                        "PrintText \"See ya later!\" end", "EndProgram"}));
  }
}

TEST(KeyCommands, RepeatsAccumulateAndStopAtTheSixteenBitEnds) {
  State s = Busy();
  s.flight.speed = 0;
  s.flight.yawRate = 0;
  for (int i = 0; i < 10; ++i) ApplyCommand(KeyText::Char('F'), s.flight, s.view);
  for (int i = 0; i < 20; ++i) ApplyCommand(KeyText::Extended(77), s.flight, s.view);
  // Ten steps of 5 from 0 give 50; twenty steps of 1 give 20.
  EXPECT_EQ(s.flight.speed, 50);
  EXPECT_EQ(s.flight.yawRate, 20);
  // The key toggles between 0 and -1, so two presses restore the start value.
  ApplyCommand(KeyText::Char('A'), s.flight, s.view);
  ApplyCommand(KeyText::Char('A'), s.flight, s.view);
  EXPECT_EQ(s.view.autoCenter, 0);

  // 50 + 7000 * 5 = 35050 lies beyond 16 bits; the value must stop at 32767, not wrap to a
  // negative speed.
  for (int i = 0; i < 7000; ++i) ApplyCommand(KeyText::Char('F'), s.flight, s.view);
  EXPECT_EQ(s.flight.speed, 32767);
  // Likewise downward: 8 - 20000 * 2 = -39992 stops at -32768.
  for (int i = 0; i < 20000; ++i) ApplyCommand(KeyText::Char('-'), s.flight, s.view);
  EXPECT_EQ(s.view.driftZ, -32768);
  for (int i = 0; i < 40000; ++i) ApplyCommand(KeyText::Extended(80), s.flight, s.view);
  EXPECT_EQ(s.flight.pitchRate, -32768);
}

TEST(KeyCommands, UpperCasingTouchesOnlyLowerCaseLetters) {
  EXPECT_EQ(UpperCased(KeyText::Char('q')), KeyText::Char('Q'));
  // '{' directly follows 'z' and '`' directly precedes 'a', so these two catch a range check that
  // is off by one.
  EXPECT_EQ(UpperCased(KeyText::Char('{')), KeyText::Char('{'));
  EXPECT_EQ(UpperCased(KeyText::Char('`')), KeyText::Char('`'));
  // The scan code byte is upper-cased as a letter would be, which is why the Alt+F rows above act
  // as arrows.
  EXPECT_EQ(UpperCased(KeyText::Extended('h')), KeyText::Extended('H'));
  EXPECT_EQ(UpperCased(KeyText::Extended(200)), KeyText::Extended(200));
  EXPECT_TRUE(UpperCased(KeyText::None()).Empty());
}

}  // namespace
}  // namespace orbilux
