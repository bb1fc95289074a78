#include "hosts/window/window_events.h"

#include "common/utf8.h"
#include "hosts/window/display_connection.h"
#include "hosts/window/key_mapping.h"
#include "os/os.h"

namespace orbilux {

namespace {

// What SDL watches besides the display (devices plugged in, a focus change
// it holds back a moment) is fetched at least this often.
constexpr int64_t kFetchEveryNanos = 100'000'000;
// A look at the display's connection that found nothing holds this long:
// the frame's key poll right after its wait does not read it again.
constexpr int64_t kLookHoldsNanos = 1'000'000;

}  // namespace

// SDL_PollEvent and SDL_WaitEventTimeout fetch the system's events (the X
// connection, the game controllers' devices) at every call, several times a
// frame; here they are fetched once, where any may have come, then the
// queue is read.
void WindowEvents::TakeWaiting() {
  if (FetchWanted(false)) Fetch();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
}

bool WindowEvents::FetchWanted(bool displayHasBytes) {
  if (displayHasBytes || !display_.Known()) return true;
  if (gamepads_ != nullptr && gamepads_->OpenPads() > 0) return true;
  const int64_t now = os::MonotonicNanos();
  if (now - kFetchEveryNanos >= lastFetch_) return true;
  if (now - kLookHoldsNanos < lastLook_) return false;
  lastLook_ = now;
  return display_.EventsMayHaveCome();
}

void WindowEvents::Fetch() {
  SDL_PumpEvents();
  lastFetch_ = os::MonotonicNanos();
  lastLook_ = lastFetch_;
}

void WindowEvents::WaitAndTake(int millis) {
  if (WaitsPrecisely()) {
    WaitAndTakeFor(int64_t{millis} * 1'000'000);
    return;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, millis) != 0) Handle(event);
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
}

// Every event read from the connection was fetched by the last pump, so the
// wait is for new bytes.
void WindowEvents::WaitAndTakeFor(int64_t nanos) {
  if (FetchWanted(display_.Wait(nanos))) Fetch();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
}

void WindowEvents::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window.event); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: Changed(); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_TEXTINPUT: HandleText(event.text.text); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (gamepads_ != nullptr) gamepads_->DeviceChanged(event.cdevice);
      break;
    default: break;
  }
}

void WindowEvents::HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  if (HostKeyDown(key.scancode, key.mod, event.repeat != 0)) {
    dropText_ = true;
    return;
  }
  const KeyDecision decision = MapKeyDown(key.scancode, key.sym, key.mod);
  dropText_ = decision.kind != KeyDecision::Kind::FromText;
  if (decision.kind == KeyDecision::Kind::Key) Push(decision.key);
  if (decision.kind == KeyDecision::Kind::ToggleFullscreen && event.repeat == 0) {
    ToggleFullscreen();
  }
}

void WindowEvents::HandleText(const char* text) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  while (*text != '\0') {
    const uint8_t character = Cp437FromCodePoint(NextCodePoint(text));
    if (character != 0) Push(KeyText::Char(static_cast<char>(character)));
  }
}

bool WindowEvents::HostKeyDown(SDL_Scancode scancode, uint16_t mod, bool repeat) {
  // As the BIOS did: the key that ends a pause is swallowed.
  if (pause_.PausedFor(PauseClock::kPauseKey)) {
    if (!repeat && !IsModifierKey(scancode))
      pause_.End(PauseClock::kPauseKey, os::MonotonicNanos());
    return true;
  }
  const HostKey key = HostKeyOf(scancode, mod);
  if (key == HostKey::None) return false;
  if (repeat) return true;
  switch (key) {
    case HostKey::Pause: pause_.Begin(PauseClock::kPauseKey, os::MonotonicNanos()); break;
    case HostKey::ToggleFullscreen: ToggleFullscreen(); break;
    case HostKey::NextLook: presenter_.NextLook(); break;
    case HostKey::Screenshot:
      if (sink_ != nullptr) sink_->Command(HostCommand::Screenshot);
      break;
    case HostKey::ToggleRecording:
      if (sink_ != nullptr) sink_->Command(HostCommand::ToggleRecording);
      break;
    case HostKey::None: break;
  }
  return true;
}

void WindowEvents::HandleWindowEvent(uint8_t what) {
  switch (what) {
    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised_ = false;
      Changed();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: FocusChanged(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: FocusChanged(false); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED: Changed(); break;
    default: break;
  }
}

void WindowEvents::FocusChanged(bool focused) {
  if (!pauseUnfocused_) return;
  if (focused) {
    pause_.End(PauseClock::kUnfocused, os::MonotonicNanos());
  } else {
    pause_.Begin(PauseClock::kUnfocused, os::MonotonicNanos());
  }
}

void WindowEvents::Push(KeyText key) {
  // A full buffer drops the key, as the BIOS did.
  if (sink_ == nullptr || !sink_->Key(key)) return;
  latency_.KeyArrived(os::MonotonicNanos());
}

// Alt+Enter and F11 both come here.
void WindowEvents::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Changed();
}

// What the window shows is to be laid out and drawn anew.
void WindowEvents::Changed() {
  presenter_.WindowChanged();
  redrawPending_ = true;
}

}  // namespace orbilux
