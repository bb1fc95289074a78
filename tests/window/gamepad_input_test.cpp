#include "hosts/window/gamepad_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hosts/window/window_events.h"
#include "keys/key_script.h"
#include "outputs/flight_link.h"
#include "recording_sink.h"
#include "session/session.h"
#include "session/virtual_clock_host.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

namespace fs = std::filesystem;
constexpr int64_t kMs = 1'000'000;

// A pad of SDL's virtual joysticks with the game controller's buttons and
// axes, plugged in while it lives.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (uint32_t{1} << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (uint32_t{1} << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton button, bool held) {
    SDL_JoystickSetVirtualButton(joystick_, button, held ? 1 : 0);
  }
  void Set(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

KeyText Named(const char* name) { return *KeyFromName(name); }

// The window's events and pads, on SDL's dummy video driver. The window
// there never has the focus, and SDL reads pads without it only when told.
class GamepadInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    window_ = SDL_CreateWindow("pads", 0, 0, 640, 350, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    pads.reset();
    events.reset();
    SDL_DestroyWindow(window_);
  }

  // The window's input as it is made when the window opens: the pads
  // plugged in by then are found.
  void Open() {
    events = std::make_unique<WindowEvents>(window_, presenter_, latency_, pause, false);
    pads = std::make_unique<GamepadInput>(pause, latency_);
    events->SetGamepads(*pads);
    events->SetSink(sink);
    pads->SetSink(sink);
  }
  // One poll of the window's input, as its waits do.
  void Poll(int64_t now) {
    events->TakeWaiting();
    pads->Poll(now);
  }

  SDL_Window* window_ = nullptr;
  Presenter presenter_;
  LatencyMeter latency_;
  PauseClock pause;
  RecordingSink sink;
  std::unique_ptr<WindowEvents> events;
  std::unique_ptr<GamepadInput> pads;
};

// SDL's names of the standard layout's places give the table's keys.
TEST_F(GamepadInputTest, EveryButtonAndStickOfSdlTypesItsKey) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  Open();
  pads->SetAtTitle(false);
  struct Case {
    const char* name;
    std::function<void(bool)> hold;
    const char* key;  // a key script's name; null: none
  };
  const auto button = [&pad](SDL_GameControllerButton b) {
    return [&pad, b](bool held) { pad.Set(b, held); };
  };
  const auto axis = [&pad](SDL_GameControllerAxis a, Sint16 value) {
    return [&pad, a, value](bool held) { pad.Set(a, held ? value : Sint16{0}); };
  };
  const Case cases[] = {
      {"A", button(SDL_CONTROLLER_BUTTON_A), "f"},
      {"B", button(SDL_CONTROLLER_BUTTON_B), "b"},
      {"X", button(SDL_CONTROLLER_BUTTON_X), "s"},
      {"Y", button(SDL_CONTROLLER_BUTTON_Y), "c"},
      {"Back", button(SDL_CONTROLLER_BUTTON_BACK), "v"},
      {"Guide", button(SDL_CONTROLLER_BUTTON_GUIDE), "q"},
      {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "+"},
      {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "-"},
      {"left stick click", button(SDL_CONTROLLER_BUTTON_LEFTSTICK), "a"},
      {"right stick click", button(SDL_CONTROLLER_BUTTON_RIGHTSTICK), "5"},
      {"D-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), "up"},
      {"D-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), "down"},
      {"D-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "left"},
      {"D-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "right"},
      {"left stick up", axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), "up"},
      {"left stick right", axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), "right"},
      {"right stick down", axis(SDL_CONTROLLER_AXIS_RIGHTY, 30000), "2"},
      {"right stick left", axis(SDL_CONTROLLER_AXIS_RIGHTX, -30000), "4"},
      {"a stick pushed a third of the way", axis(SDL_CONTROLLER_AXIS_LEFTX, 11000), nullptr},
      {"the left trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), nullptr},
      {"the right trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), nullptr},
  };
  int64_t now = 0;
  for (const Case& c : cases) {
    sink.keys.clear();
    c.hold(true);
    Poll(now += 10 * kMs);
    c.hold(false);
    Poll(now += 10 * kMs);
    const std::vector<KeyText> expected =
        c.key != nullptr ? std::vector<KeyText>{Named(c.key)} : std::vector<KeyText>{};
    EXPECT_EQ(sink.keys, expected) << c.name;
  }
  EXPECT_FALSE(pause.Paused());
}

// Start answers the title screen with a space; in flight it pauses as the
// Pause key does, the pad's other buttons do nothing meanwhile, and Start
// again ends the pause, the Pause key's too.
TEST_F(GamepadInputTest, StartAnswersTheTitleThenPausesAndResumes) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  Open();
  int64_t now = 0;
  const auto press = [&](SDL_GameControllerButton button) {
    pad.Set(button, true);
    Poll(now += 10 * kMs);
    pad.Set(button, false);
    Poll(now += 10 * kMs);
  };
  pads->SetAtTitle(true);
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(sink.keys, std::vector<KeyText>{Named("space")});
  EXPECT_FALSE(pause.Paused());

  pads->SetAtTitle(false);
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(pause.PausedFor(PauseClock::kPauseKey));
  EXPECT_EQ(pause.Pauses(), 1);
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  press(SDL_CONTROLLER_BUTTON_GUIDE);
  pad.Set(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // held on past the pause
  Poll(now += 10 * kMs);
  EXPECT_TRUE(pause.Paused()) << "only Start ends the pause";
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(pause.Paused());
  EXPECT_EQ(sink.keys, std::vector<KeyText>{Named("space")}) << "nothing typed while paused";
  pad.Set(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Poll(now += 10 * kMs);

  // The Pause key's pause: Start ends it, and is swallowed with it.
  SDL_Event pauseKey{};
  pauseKey.type = SDL_KEYDOWN;
  pauseKey.key.keysym.scancode = SDL_SCANCODE_PAUSE;
  pauseKey.key.keysym.sym = SDLK_PAUSE;
  ASSERT_EQ(SDL_PushEvent(&pauseKey), 1);
  Poll(now += 10 * kMs);
  ASSERT_TRUE(pause.PausedFor(PauseClock::kPauseKey));
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(pause.Paused());
  EXPECT_EQ(pause.Pauses(), 2);
  EXPECT_EQ(sink.keys.size(), 1u);
}

// A pad plugged in while the window is open is read from then on; one
// unplugged is let go, what it held ends, and a pad plugged in after it
// starts afresh. Four are read at once; a fifth waits for a free slot.
TEST_F(GamepadInputTest, PadsArePluggedInAndUnpluggedWhileTheWindowIsOpen) {
  auto first = std::make_unique<VirtualPad>();
  ASSERT_TRUE(first->Plugged()) << SDL_GetError();
  Open();
  EXPECT_EQ(pads->OpenPads(), 1) << "a pad plugged in before the window opened";
  pads->SetAtTitle(false);
  int64_t now = 0;
  first->Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Poll(now += 10 * kMs);
  EXPECT_EQ(sink.keys, std::vector<KeyText>{Named("right")});

  first.reset();
  Poll(now += 10 * kMs);
  EXPECT_EQ(pads->OpenPads(), 0);
  VirtualPad second;
  ASSERT_TRUE(second.Plugged()) << SDL_GetError();
  second.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Poll(now += 10 * kMs);
  EXPECT_EQ(pads->OpenPads(), 1);
  Poll(now += 10 * kMs);
  EXPECT_EQ(sink.keys, (std::vector<KeyText>{Named("right"), Named("right")}))
      << "the second pad's push is a press of its own";
  Poll(now += kGamepadRepeatDelayNanos);
  EXPECT_EQ(sink.keys.size(), 3u) << "and repeats 500 ms after its own press";

  std::vector<std::unique_ptr<VirtualPad>> more;
  for (int i = 0; i < GamepadKeys::kMaxPads; ++i) more.push_back(std::make_unique<VirtualPad>());
  Poll(now += 10 * kMs);
  EXPECT_EQ(pads->OpenPads(), GamepadKeys::kMaxPads);
  more.front().reset();
  Poll(now += 10 * kMs);
  EXPECT_EQ(pads->OpenPads(), GamepadKeys::kMaxPads) << "the fifth took the free slot";
  more.back()->Set(SDL_CONTROLLER_BUTTON_X, true);
  sink.keys.clear();
  second.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Poll(now += 10 * kMs);
  EXPECT_EQ(sink.keys, std::vector<KeyText>{Named("s")});
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The window's input on the headless program's clock: each wait of the
// session takes SDL's events and reads the pads, as the window's waits do.
// `atFrameEnd` is told of each frame as it ends.
class PadHost final : public VirtualClockHost, public HostObserver {
 public:
  HostObserver* Observer() override { return this; }
  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    return WriteFarewellText(farewell, stream);
  }
  PadHost(WindowEvents& events, GamepadInput& pads, std::function<void(int64_t)> atFrameEnd)
      : events_(events), pads_(pads), atFrameEnd_(std::move(atFrameEnd)) {}

  void SetKeySink(KeySink& sink) override {
    events_.SetSink(sink);
    pads_.SetSink(sink);
  }
  void SleepUntil(int64_t deadline) override {
    VirtualClockHost::SleepUntil(deadline);
    events_.TakeWaiting();
    pads_.Poll(Now());
  }
  void RunStarting(int) override { pads_.SetAtTitle(true); }
  void FrameEnded(const FrameNews& news) override {
    pads_.SetAtTitle(false);
    atFrameEnd_(news.frame);
  }

 private:
  WindowEvents& events_;
  GamepadInput& pads_;
  std::function<void(int64_t)> atFrameEnd_;
};

struct Flight {
  std::string trace;
  std::string keys;  // the keys the demo read, as a key script
};

// Runs `frames` frames with their trace; on `host` or, without one, on the
// headless program's host with the key script `keys`.
Flight Fly(const fs::path& dir, const std::string& name, int64_t frames, Host* host,
           const std::string& keys = {}) {
  Options options;
  options.frames = frames;
  options.traceFile = (dir / (name + ".jsonl")).string();
  if (host == nullptr) {
    options.keysFile = (dir / (name + ".keys")).string();
    std::ofstream(options.keysFile) << keys;
  }
  Session session(options, std::make_unique<DiskFiles>(options), LoadKeySource);
  session.KeepKeys();
  VirtualClockHost headless;
  Host& runOn = host != nullptr ? *host : headless;
  EXPECT_TRUE(session.Open(HostClock::Virtual)) << name;
  const DemoEnd end = session.Run(runOn, PcSettings{kDefaultRefreshHz, false});
  Flight flight;
  flight.keys = session.KeyScriptSoFar();
  EXPECT_TRUE(session.Finish(runOn, end)) << name;
  flight.trace = ReadFile(options.traceFile);
  return flight;
}

// A push held on the pad steers as the Right key typed at the frames the
// pad gave it: a press, then the keyboard's typematic repeat (500 ms, then
// 10.9 a second) until the push ends, and the same flight frame for frame.
TEST_F(GamepadInputTest, APushedDpadRightSteersAsTheRightKeyDoes) {
  const fs::path dir = fs::path(::testing::TempDir()) / "gamepad_flight";
  fs::remove_all(dir);
  fs::create_directories(dir);
  constexpr int64_t kPressedAfter = 40, kReleasedAfter = 130, kFrames = 300;
  struct Case {
    const char* name;
    std::function<void(VirtualPad&, bool)> hold;
  };
  const Case cases[] = {
      {"the D-pad",
       [](VirtualPad& pad, bool held) { pad.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, held); }},
      {"the left stick",
       [](VirtualPad& pad, bool held) {
         pad.Set(SDL_CONTROLLER_AXIS_LEFTX, held ? Sint16{32767} : Sint16{0});
       }},
  };
  for (const Case& c : cases) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    Open();
    PadHost host(*events, *pads, [&](int64_t frame) {
      if (frame == kPressedAfter) c.hold(pad, true);
      if (frame == kReleasedAfter) c.hold(pad, false);
    });
    const Flight withPad = Fly(dir, "pad", kFrames, &host);
    const Result<std::vector<KeyEvent>> read = ParseKeyScript(withPad.keys, "the pad's keys");
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_FALSE(read->empty()) << c.name;
    EXPECT_EQ(read->front(), (KeyEvent{0, Named("space")})) << c.name;

    // Held 90 frames (1.29 s): the press and nine repeats.
    const std::vector<KeyEvent> rights(read->begin() + 1, read->end());
    ASSERT_EQ(rights.size(), 10u) << c.name << ":\n" << withPad.keys;
    EXPECT_EQ(rights.front().frame, kPressedAfter + 1) << c.name;
    for (size_t i = 0; i < rights.size(); ++i) {
      EXPECT_EQ(rights[i].key, Named("right")) << c.name;
      if (i == 0) continue;
      const double due = static_cast<double>(kGamepadRepeatDelayNanos +
                                             static_cast<int64_t>(i - 1) * kGamepadRepeatNanos) *
                         kDefaultRefreshHz / 1e9;
      EXPECT_LE(std::abs(static_cast<double>(rights[i].frame - rights.front().frame) - due), 1.0)
          << c.name << ", repeat " << i;
    }

    const Flight typed = Fly(dir, "typed", kFrames, nullptr, withPad.keys);
    EXPECT_EQ(typed.keys, withPad.keys) << c.name;
    EXPECT_TRUE(withPad.trace == typed.trace) << c.name << ": the flights differ";
    const Flight still = Fly(dir, "still", kFrames, nullptr, "0 space\n");
    EXPECT_FALSE(withPad.trace == still.trace) << c.name << ": the pad did not steer";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orbilux
