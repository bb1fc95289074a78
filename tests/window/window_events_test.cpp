/*
 * Drives WindowEvents with hand-built SDL events and checks what comes out: keys and commands in
 * the recording sink, pauses on the PauseClock, and the closed, minimised, redraw and fullscreen
 * state. The small builder functions make the events; Take pushes them into SDL's queue and has
 * WindowEvents drain it before a test looks at the results. Table cases call Fresh first, so none
 * sees what an earlier one left behind, while the Pause and fullscreen tests carry state from step
 * to step and depend on their order. SDL's queue outlives each test, which is why it is flushed
 * before new objects are made.
 */
#include "hosts/window/window_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recording_sink.h"

namespace orbilux {
namespace {

// The modifiers travel inside the event: pushing it does not change SDL's own keyboard state, so a
// test that wants Alt or Shift held must pass it in mod.
SDL_Event KeyDown(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE,
                  bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = mod;
  return event;
}
SDL_Event Repeat(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE) {
  return KeyDown(scancode, keycode, mod, true);
}
// Built from a key-down so that a release differs from its press in type and state alone.
SDL_Event KeyUp(SDL_Scancode scancode, SDL_Keycode keycode) {
  SDL_Event event = KeyDown(scancode, keycode);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  return event;
}
SDL_Event Text(const std::string& text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // copy writes no terminator. Stopping one byte short leaves the last zero of event{} in place,
  // so the text stays terminated; longer text is cut there.
  text.copy(event.text.text, sizeof event.text.text - 1);
  return event;
}
SDL_Event Window(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<uint8_t>(what);
  return event;
}
SDL_Event Plain(SDL_EventType type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

// Takes an int so that codes above 127, such as 0x94, can be written plainly; where char is signed
// the stored value is negative, and Describe turns it back.
KeyText C(int c) { return KeyText::Char(static_cast<char>(c)); }
KeyText X(int scan) { return KeyText::Extended(static_cast<uint8_t>(scan)); }

// Turns keys into text, so that two lists compare as strings and a failure shows readable codes. A
// two-character key is shown by its second one: X(72) gives "<0,72>", C('a') gives "<97>".
std::string Describe(const std::vector<KeyText>& keys) {
  std::string text;
  for (const KeyText& key : keys) {
    text += key.length == 2 ? "<0," : "<";
    // Without the cast, 0x94 would print as -108 instead of 148 where char is signed.
    text += std::to_string(static_cast<unsigned char>(key.chars[key.length == 2 ? 1 : 0]));
    text += ">";
  }
  return text;
}

// The window's events on SDL's dummy video driver, pushed into SDL's queue
// as the platform would send them.
class WindowEventsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before SDL_Init, which chooses the video driver; the dummy one needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    window_ = SDL_CreateWindow("events", 0, 0, 640, 350, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    Fresh(false);
  }
  void TearDown() override { SDL_DestroyWindow(window_); }

  // New events with nothing taken yet: what SDL queued of its own is gone.
  void Fresh(bool pauseUnfocused) {
    // Pumping comes first so that news SDL still holds, such as that of the window's creation,
    // reaches the queue and is flushed with the rest.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The clock and the sink are reset in place, not reallocated, and the tests read these same
    // objects after events are taken.
    pause = PauseClock();
    sink = RecordingSink();
    // Made before the WindowEvents, whose constructor is handed the meter itself.
    latency = std::make_unique<LatencyMeter>();
    events = std::make_unique<WindowEvents>(window_, *presenter_, *latency, pause, pauseUnfocused);
    events->SetSink(sink);
  }

  void Take(const std::vector<SDL_Event>& queued) {
    // Each event is copied because SDL_PushEvent wants a pointer it may write through. It returns
    // 1 when the event was queued, 0 when a filter dropped it and a negative number on error. A
    // failed assertion here leaves Take, not the calling test.
    for (SDL_Event event : queued) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    events->TakeWaiting();
  }

  bool Fullscreen() const {
    // The desktop flag contains the plain fullscreen bit plus one more, so all its bits are
    // compared; a non-zero test would accept ordinary fullscreen too.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_ = std::make_unique<Presenter>();
  PauseClock pause;
  RecordingSink sink;
  std::unique_ptr<LatencyMeter> latency;
  // Declared last so that it is destroyed first, before the presenter, clock, sink and meter it
  // was given.
  std::unique_ptr<WindowEvents> events;
};

// A press that types a character gives it by its text event; a press whose
// key-down decided the key drops the text that follows it.
TEST_F(WindowEventsTest, KeysReachTheSinkAsPcKeys) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> queued;
    std::vector<KeyText> keys;
  };
  // In the accented case, ö arrives as the UTF-8 bytes C3 B6 and must come out as 0x94. In the
  // input method case one text event holds é, the euro sign and x: the first becomes 0x82, the
  // euro is left out and x still follows, so one unmapped character does not cost the rest of the
  // text.
  const Case cases[] = {
      {"a letter by its text", {KeyDown(SDL_SCANCODE_A, SDLK_a), Text("a")}, {C('a')}},
      {"the layout's character in code page 437",
       {KeyDown(SDL_SCANCODE_SEMICOLON, 0xF6), Text("\xc3\xb6")},
       {C(0x94)}},
      {"Alt with a letter drops its text",
       {KeyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), Text("a")},
       {X(30)}},
      {"only the text of that press",
       {KeyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), Text("a"), Text("b")},
       {X(30), C('b')}},
      {"a key without text", {KeyDown(SDL_SCANCODE_UP, SDLK_UP)}, {X(72)}},
      {"text with no key-down, as an input method sends it; a character code page 437 has not "
       "is dropped",
       {Text("\xc3\xa9\xe2\x82\xac"
             "x")},
       {C(0x82), C('x')}},
      {"a key the PC has not types its text",
       {KeyDown(SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS), Text("<")},
       {C('<')}},
      {"a held key repeats",
       {KeyDown(SDL_SCANCODE_UP, SDLK_UP), Repeat(SDL_SCANCODE_UP, SDLK_UP)},
       {X(72), X(72)}},
      {"a release is no key", {KeyUp(SDL_SCANCODE_A, SDLK_a)}, {}},
      {"a key the PC reads no form of drops its text",
       {KeyDown(SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT), Text(",")},
       {}},
  };
  for (const Case& c : cases) {
    // A dropped text is remembered from one event to the next, so each case needs a new
    // WindowEvents.
    Fresh(false);
    Take(c.queued);
    EXPECT_EQ(Describe(sink.keys), Describe(c.keys)) << c.name;
    EXPECT_TRUE(sink.commands.empty()) << c.name;
  }
}

TEST_F(WindowEventsTest, F12AndShiftF12AreCaptureCommandsNotKeys) {
  using Command = HostCommand;
  struct Case {
    const char* name;
    std::vector<SDL_Event> queued;
    std::vector<HostCommand> commands;
  };
  const Case cases[] = {
      {"F12", {KeyDown(SDL_SCANCODE_F12, SDLK_F12)}, {Command::Screenshot}},
      {"Shift+F12", {KeyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT)}, {Command::ToggleRecording}},
      {"a held F12 takes one screenshot",
       {KeyDown(SDL_SCANCODE_F12, SDLK_F12), Repeat(SDL_SCANCODE_F12, SDLK_F12)},
       {Command::Screenshot}},
      {"Ctrl+F12 is neither", {KeyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL)}, {}},
  };
  for (const Case& c : cases) {
    Fresh(false);
    Take(c.queued);
    EXPECT_EQ(sink.commands, c.commands) << c.name;
    // Holds for Ctrl+F12 as well: it gives neither a command nor a key.
    EXPECT_TRUE(sink.keys.empty()) << c.name;
  }
}

// As the BIOS did: Pause halts the demo, and the next key that types
// something ends the halt and is swallowed.
TEST_F(WindowEventsTest, PauseHaltsTheClockUntilTheNextKeyWhichIsSwallowed) {
  Take({KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE)});
  EXPECT_TRUE(pause.PausedFor(PauseClock::kPauseKey));
  EXPECT_EQ(pause.Pauses(), 1);

  // Neither the held Pause key, nor Shift or NumLock alone, nor a held key's
  // repeat ends it.
  Take({Repeat(SDL_SCANCODE_PAUSE, SDLK_PAUSE), KeyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT),
        KeyDown(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), Repeat(SDL_SCANCODE_UP, SDLK_UP)});
  EXPECT_TRUE(pause.Paused());

  // The key that ends it goes, and its text with it.
  Take({KeyDown(SDL_SCANCODE_A, SDLK_a), Text("a")});
  EXPECT_FALSE(pause.Paused());
  Take({KeyDown(SDL_SCANCODE_B, SDLK_b), Text("b")});
  // Only b is there: a was swallowed at its key-down, and its text event, taken after the pause
  // had ended, did not slip through.
  EXPECT_EQ(Describe(sink.keys), Describe({C('b')}));

  // F12 that ends it takes no screenshot.
  Take({KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE), KeyDown(SDL_SCANCODE_F12, SDLK_F12)});
  EXPECT_FALSE(pause.Paused());
  EXPECT_TRUE(sink.commands.empty());
  // Pause again while paused ends the pause.
  Take({KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE), KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE)});
  EXPECT_FALSE(pause.Paused());
  // Three presses began a pause: the first, the one F12 ended and the first of the last pair. The
  // held repeat and the press that ended a pause add nothing.
  EXPECT_EQ(pause.Pauses(), 3);
  EXPECT_EQ(Describe(sink.keys), Describe({C('b')}));
}

TEST_F(WindowEventsTest, LosingFocusPausesOnlyWhenAskedTo) {
  Take({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(pause.Paused());

  Fresh(true);
  Take({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  // The reasons for a pause are kept apart, so each can be set and cleared without touching the
  // other.
  EXPECT_TRUE(pause.PausedFor(PauseClock::kUnfocused));
  EXPECT_FALSE(pause.PausedFor(PauseClock::kPauseKey));
  EXPECT_EQ(pause.Pauses(), 0);  // the count is of the Pause key's
  Take({Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(pause.Paused());

  // Focus back does not end the Pause key's pause.
  Take({KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE), Window(SDL_WINDOWEVENT_FOCUS_LOST),
        Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  // The loss and the gain cancel out, leaving the Pause key's reason as the one that still holds
  // the clock.
  EXPECT_TRUE(pause.PausedFor(PauseClock::kPauseKey));
}

TEST_F(WindowEventsTest, TheCloseButtonEndsTheRun) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool closed;
  };
  const Case cases[] = {
      {"quit", Plain(SDL_QUIT), true},
      {"the window's close", Window(SDL_WINDOWEVENT_CLOSE), true},
      {"a lost focus", Window(SDL_WINDOWEVENT_FOCUS_LOST), false},
      {"a minimise", Window(SDL_WINDOWEVENT_MINIMIZED), false},
  };
  for (const Case& c : cases) {
    Fresh(false);
    Take({c.event});
    EXPECT_EQ(events->Closed(), c.closed) << c.name;
  }
}

// Minimised, nothing is drawn; a window shown again, resized or exposed is
// drawn anew, until drawn.
TEST_F(WindowEventsTest, MinimisingStopsTheDrawingAndRestoringRedraws) {
  // The two flags are independent: a window exposed while minimised is expected to have both set,
  // so the redraw stays owed until it can be drawn.
  struct Case {
    const char* name;
    std::vector<SDL_Event> queued;
    bool minimised;
    bool redraw;
  };
  const Case cases[] = {
      {"minimised", {Window(SDL_WINDOWEVENT_MINIMIZED)}, true, false},
      {"hidden", {Window(SDL_WINDOWEVENT_HIDDEN)}, true, false},
      {"restored",
       {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
       false,
       true},
      {"shown", {Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_SHOWN)}, false, true},
      {"maximised",
       {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MAXIMIZED)},
       false,
       true},
      {"resized", {Window(SDL_WINDOWEVENT_SIZE_CHANGED)}, false, true},
      {"exposed", {Window(SDL_WINDOWEVENT_EXPOSED)}, false, true},
      {"exposed while minimised",
       {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_EXPOSED)},
       true,
       true},
      {"the renderer's targets lost", {Plain(SDL_RENDER_TARGETS_RESET)}, false, true},
      {"the renderer's device lost", {Plain(SDL_RENDER_DEVICE_RESET)}, false, true},
      {"moved", {Window(SDL_WINDOWEVENT_MOVED)}, false, false},
  };
  for (const Case& c : cases) {
    Fresh(false);
    Take(c.queued);
    EXPECT_EQ(events->Minimised(), c.minimised) << c.name;
    EXPECT_EQ(events->RedrawPending(), c.redraw) << c.name;
    // Called for every case, so it is also tried with nothing pending and while minimised.
    events->Redrawn();
    EXPECT_FALSE(events->RedrawPending()) << c.name;
  }
}

TEST_F(WindowEventsTest, AltEnterAndF11ToggleDesktopFullscreen) {
  // The steps share one window, which starts out windowed. The fullscreen value is the state after
  // the step, so F11 expects false because Alt+Enter went before it; reordering steps changes the
  // expected values.
  struct Step {
    const char* name;
    SDL_Event event;
    bool fullscreen;
    bool redraw;
  };
  const Step steps[] = {
      {"Alt+Enter", KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), true, true},
      {"its repeat", Repeat(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), true, false},
      {"F11", KeyDown(SDL_SCANCODE_F11, SDLK_F11), false, true},
      {"its repeat", Repeat(SDL_SCANCODE_F11, SDLK_F11), false, false},
      {"Shift+F11 is no toggle", KeyDown(SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT), false, false},
      {"right Alt with the keypad's Enter",
       KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), true, true},
  };
  for (const Step& step : steps) {
    Take({step.event});
    EXPECT_EQ(Fullscreen(), step.fullscreen) << step.name;
    EXPECT_EQ(events->RedrawPending(), step.redraw) << step.name;
    // Clears the flag so that the next step's redraw value speaks for that step alone.
    events->Redrawn();
    // Left in the queue, a size change from this toggle would be taken with the next step's event
    // and ask for a redraw, failing the repeat steps that expect none.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // SDL's own news of the new size
  }
  EXPECT_TRUE(sink.keys.empty());
}

// A key the full buffer dropped never arrived: the time to show a key
// counts only keys the buffer took.
TEST_F(WindowEventsTest, ADroppedKeyIsNotTimed) {
  // Room for one key: a fills the buffer and b is refused.
  sink.capacity = 1;
  Take({KeyDown(SDL_SCANCODE_A, SDLK_a), Text("a"), KeyDown(SDL_SCANCODE_B, SDLK_b), Text("b")});
  ASSERT_EQ(sink.keys.size(), 1u);
  latency->FrameEnded(0, 1, 0);  // frame 1 read every key in the buffer
  latency->FrameEnded(0, 2, 0);  // frame 2 drew it
  latency->PagePresented(0);
  // Would be 2 if b had been timed although the buffer refused it.
  EXPECT_EQ(latency->FromArrival().Count(), 1u);
}

TEST_F(WindowEventsTest, AWaitTakesAnEventThatHasCome) {
  SDL_Event quit = Plain(SDL_QUIT);
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  // The quit event is queued before the wait begins, and no TakeWaiting follows, so the wait
  // itself must both notice the event and handle it.
  events->WaitAndTake(10'000);
  EXPECT_TRUE(events->Closed());
}

}  // namespace
}  // namespace orbilux
