/*
 * Writes the farewell, a text screen converted to UTF-8 in a fixed stack buffer, and names the
 * stream in the error if that fails.
 */
#include "session/host.h"

#include <array>

#include "keys/output_file.h"

namespace orbilux {

Status HostObserver::WriteFarewellText(const Picture& farewell, std::FILE* stream) {
  std::array<char, kTextScreenUtf8Capacity> text{};
  const size_t length = TextScreenAsUtf8(farewell.Screen(), text.data(), text.size());
  return WriteText(std::string_view(text.data(), length), stream);
}

Status HostObserver::WriteText(std::string_view text, std::FILE* stream) {
  const Status written = WriteAndFlush(stream, text);
  if (written) return {};
  // Any stream other than stdout is reported as standard error.
  return Within(stream == stdout ? "cannot write the farewell to standard output: "
                                 : "cannot write the farewell to standard error: ",
                written.error());
}

}  // namespace orbilux
