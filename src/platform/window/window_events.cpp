/*
 * Turns SDL events into DOS keys in the caller's buffer and into flags its owner polls. Both entry
 * points feed Handle, which maps a key-down first and lets the text event after it type only when
 * that key-down left the key to the text. Whatever spoils the picture goes through Changed, which
 * has the presenter lay out anew and leaves a redraw pending; nothing is drawn here.
 */
#include "platform/window/window_events.h"

#include "platform/host/host_clock.h"
#include "platform/window/key_mapping.h"

namespace orbilux {

void WindowEvents::TakeWaiting(KeyBuffer& keys) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event, keys);
}

void WindowEvents::WaitAndTake(int millis, KeyBuffer& keys) {
  SDL_Event event;
  // Takes one event at most; others that came with it stay queued for the next call.
  if (SDL_WaitEventTimeout(&event, millis) != 0) Handle(event, keys);
}

void WindowEvents::Handle(const SDL_Event& event, KeyBuffer& keys) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window.event); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: Changed(); break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const KeyDecision decision = MapKeyDown(key.scancode, key.sym, key.mod);
      // Set anew by each key-down, so a press that brings no text event cannot cost a later key
      // its text.
      dropText_ = decision.kind != KeyDecision::Kind::FromText;
      if (decision.kind == KeyDecision::Kind::Key) Push(decision.key, keys);
      // Key repeat of a held Alt+Enter would otherwise flip the window back and forth.
      if (decision.kind == KeyDecision::Kind::ToggleFullscreen && event.key.repeat == 0) {
        ToggleFullscreen();
      }
      break;
    }
    case SDL_TEXTINPUT: {
      if (dropText_) {
        dropText_ = false;
        break;
      }
      const char* text = event.text.text;
      while (*text != '\0') {
        const uint8_t character = Cp437FromCodePoint(NextCodePoint(text));
        if (character != 0) Push(KeyText::Char(static_cast<char>(character)), keys);
      }
      break;
    }
    default: break;
  }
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
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED: Changed(); break;
    default: break;
  }
}

void WindowEvents::Push(KeyText key, KeyBuffer& keys) {
  if (!keys.Push(key)) return;  // a full buffer drops the key, as the BIOS did
  // Reached only for a key the buffer took, so dropped keys are not timed.
  latency_.KeyArrived(MonotonicNanos());
}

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
