#include "session/host.h"

#include "platform/replay/output_file.h"

namespace orbilux {

Status Host::WriteFarewell(std::string_view text, std::FILE* stream) {
  const Status written = WriteAndFlush(stream, text);
  if (written) return {};
  return Within(stream == stdout ? "cannot write the farewell to standard output: "
                                 : "cannot write the farewell to standard error: ",
                written.error());
}

}  // namespace orbilux
