// What a host's capture keys (HostCommand: a screenshot, a recording started
// and stopped) do in a session: natively a new file in the capture folder,
// on the page a download.
#pragma once

#include <cstdint>
#include <string>

#include "picture/picture.h"
#include "session/host.h"

namespace orbilux {

class CaptureKeys {
 public:
  virtual ~CaptureKeys() = default;

  // The key `command`, with `picture` shown at `now`.
  virtual void Command(HostCommand command, const Picture& picture, int64_t now) = 0;
  // The line the host shows about the captures, when it changed since the
  // last call. Allocates nothing when nothing happened.
  virtual bool NoticeChanged(int64_t /*now*/, std::string& /*notice*/) { return false; }
  // The run ended at `now` with `picture` shown: a recording the keys
  // started ends, and says where it went.
  virtual void End(const Picture& /*picture*/, int64_t /*now*/) {}
};

}  // namespace orbilux
