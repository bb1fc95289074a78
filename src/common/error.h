// One error type for everything that can fail: a kind, which decides the exit
// status, and a message of one line. A function that can fail returns a
// Result; nobody may ignore it. The top level (main, the page's entry) adds
// the program's name to the message and turns the kind into the exit status.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>

namespace orbilux {

enum class ErrorKind {
  Usage,    // the command line, a setting or an input file is at fault: exit 2
  Failure,  // the run could not do its work (a file, the display): exit 1
};

struct Error {
  ErrorKind kind = ErrorKind::Failure;
  // One line, without the program's name; bytes from outside went through
  // Printable/Quoted before they got here.
  std::string message;
  // The signal that cut a run that failed (a reader that went away: SIGPIPE),
  // or 0: the program says why, then ends by it.
  int signal = 0;
};

template <class T = void>
class [[nodiscard]] Result : public tl::expected<T, Error> {
 public:
  using tl::expected<T, Error>::expected;
  Result(tl::expected<T, Error> other) : tl::expected<T, Error>(std::move(other)) {}
};

using Status = Result<void>;

inline tl::unexpected<Error> UsageError(std::string message) {
  return tl::unexpected<Error>(Error{ErrorKind::Usage, std::move(message)});
}
inline tl::unexpected<Error> Failure(std::string message) {
  return tl::unexpected<Error>(Error{ErrorKind::Failure, std::move(message)});
}
// The same error, its message led by `context` ("--keys: ", "FILE:3: ").
inline tl::unexpected<Error> Within(std::string_view context, Error error) {
  error.message.insert(0, context);
  return tl::unexpected<Error>(std::move(error));
}

constexpr int ExitStatusOf(ErrorKind kind) { return kind == ErrorKind::Usage ? 2 : 1; }

// What leads every line the program writes about itself on standard error.
inline constexpr std::string_view kMessagePrefix = "orbilux: ";

// A line of the program's about itself on `stream` (a warning, a capture's
// notice, the figures of --stats, main's error): the one place that leads
// it with the program's name.
inline void Warn(std::FILE* stream, std::string_view message) {
  std::fprintf(stream, "%.*s%.*s\n", static_cast<int>(kMessagePrefix.size()), kMessagePrefix.data(),
               static_cast<int>(message.size()), message.data());
  std::fflush(stream);
}

}  // namespace orbilux
