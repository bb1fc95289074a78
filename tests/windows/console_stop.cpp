// Starts a program on this program's console, waits, then presses Ctrl+C at
// the console as a user would (every program on it gets the event; this one
// ignores it), and exits with the program's status; 124 when it outlived the
// event by 20 seconds (it is then ended).
//   console_stop SECONDS PROGRAM ARGUMENTS...
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kMostMillisAfterEvent = 20'000;

std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) line += ' ';
    line.append("\"").append(argv[i]).append("\"");
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: console_stop SECONDS PROGRAM ARGUMENTS...\n", stderr);
    return 2;
  }
  if (GetConsoleWindow() == nullptr && AllocConsole() == 0) {
    std::fputs("console_stop: no console\n", stderr);
    return 3;
  }
  std::string line = CommandLine(argc, argv);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    std::fprintf(stderr, "console_stop: cannot start %s (%lu)\n", argv[2], GetLastError());
    return 3;
  }
  // Ignored here only once the program is started: it would inherit it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  WaitForSingleObject(process.hProcess, static_cast<DWORD>(std::atoi(argv[1]) * 1000));
  if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == 0) {
    std::fprintf(stderr, "console_stop: no Ctrl+C sent (%lu)\n", GetLastError());
  }
  if (WaitForSingleObject(process.hProcess, kMostMillisAfterEvent) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 124);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
