#include "session/host.h"

#include "platform/replay/output_file.h"

namespace orbilux {

Status Host::WriteFarewell(std::string_view text, std::FILE* stream) {
  const std::string why = WriteAndFlush(stream, text);
  if (why.empty()) return {};
  return Failure(std::string("cannot write the farewell to ") +
                 (stream == stdout ? "standard output: " : "standard error: ") + why);
}

}  // namespace orbilux
