#include "host/quiet_stderr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace orbilux {
namespace {

// What reaches file descriptor 2 while `body` runs, caught in a file.
template <typename Body>
std::string CaughtOnStderr(Body body) {
  // Unbuffered, as POSIX has it and the program makes it on Windows.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::fflush(stderr);
  std::FILE* file = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(file), STDERR_FILENO);
  body();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text(256, '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

void Say(const char* text) {
  [[maybe_unused]] const ssize_t ignored =
      write(STDERR_FILENO, text, static_cast<unsigned>(std::char_traits<char>::length(text)));
}

TEST(QuietStderr, KeepsWhatIsWrittenMeanwhileAwayUnlessLetThrough) {
  struct Case {
    bool letThrough;
    std::string expected;
  };
  for (const Case& c : {Case{false, "before own notice after"},
                        Case{true, "before chatter buffered own more notice after"}}) {
    const std::string caught = CaughtOnStderr([&] {
      Say("before ");
      {
        QuietStderr quiet(c.letThrough);
        Say("chatter ");
        std::fputs("buffered ", stderr);  // flushed into /dev/null when quiet
        quiet.Speak();
        Say("own ");
        quiet.Hush();
        Say("more ");
        std::fputs("notice ", quiet.Messages());  // the program's own, while quiet
      }
      Say("after");
    });
    EXPECT_EQ(caught, c.expected) << "let through: " << c.letThrough;
  }
}

}  // namespace
}  // namespace orbilux
