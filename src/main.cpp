// orbilux: parses the command line, picks the host and runs the demo on it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "options.h"
#include "platform/headless/headless_host.h"
#include "platform/replay/flight_link.h"
#include "platform/terminal/terminal_host.h"
#ifdef ORBILUX_HAVE_WINDOW
#include "platform/window/window_host.h"
#endif

namespace orbilux {
namespace {

// "host" or a rate in hertz.
std::string ParseRefresh(const std::string& text, Options& options) {
  if (text == "host") {
    options.refreshFollowsDisplay = true;
    return {};
  }
  char* end = nullptr;
  const double hz = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !(hz >= 1.0 && hz <= 1000.0)) {
    return "--refresh takes \"host\" or a rate from 1 to 1000 (hertz), not \"" + text + "\"";
  }
  options.refreshHz = hz;
  return {};
}

// Help with each option's value named plainly; which options go together is
// told by the descriptions, and CLI11 still enforces it.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
    // CLI11 appends the descriptions of an option's checks to its type name
    // after a colon; only the name is shown, the option's description says
    // the rest.
    const std::string name = option->get_type_name();
    return " " + name.substr(0, name.find(':'));
  }
};

bool WindowAvailable() {
#ifdef ORBILUX_HAVE_WINDOW
  return WindowDisplayAvailable();
#else
  return false;
#endif
}

int RunChosenHost(const Options& options) {
  using HostKind = Options::HostKind;
  HostKind host = options.host;
  if (host == HostKind::Auto) {
    if (WindowAvailable()) {
      host = HostKind::Window;
    } else if (TerminalAvailable()) {
      host = HostKind::Terminal;
    } else {
      std::fprintf(stderr,
                   "orbilux: there is neither a display nor a terminal here; "
                   "try --headless\n");
      return 2;
    }
  }
  switch (host) {
    case HostKind::Headless: return RunHeadless(options);
    case HostKind::Terminal: return RunTerminal(options);
    case HostKind::Window:
#ifdef ORBILUX_HAVE_WINDOW
      return RunWindow(options);
#else
      std::fprintf(stderr, "orbilux: this build has no window host; try --terminal\n");
      return 2;
#endif
    case HostKind::Auto: break;
  }
  return 2;
}

}  // namespace
}  // namespace orbilux

int main(int argc, char** argv) {
  using orbilux::Options;
  Options options;
  CLI::App app{
      "Orbilux v.1b: a real-time wireframe flight demo for the EGA/VGA PC, in a window, "
      "in a terminal or headless.\nWithout options it opens a window where there is a "
      "display, else runs in the terminal.",
      "orbilux"};
  app.set_version_flag("--version", std::string("orbilux ") + ORBILUX_VERSION);
  app.formatter(std::make_shared<orbilux::HelpFormatter>());

  bool headless = false, window = false, terminal = false;
  std::string refresh;
  auto* headlessFlag =
      app.add_flag("--headless", headless, "No window, no terminal: a key script, a virtual clock");
  auto* windowFlag = app.add_flag("--window", window, "Open a window (SDL2)");
  auto* terminalFlag = app.add_flag("--terminal", terminal, "Run in this terminal");
  headlessFlag->excludes(windowFlag, terminalFlag);
  windowFlag->excludes(terminalFlag);

  app.add_option("--refresh", refresh,
                 "Vertical retraces per second: a rate (70 VGA, 59.7 EGA) or \"host\" "
                 "(the display's own)")
      ->type_name("HZ|host");
  app.add_flag("--uncapped", options.uncapped, "Never wait for the retrace (benchmarks)");

  const auto headlessOnly = [&](CLI::Option* option) { option->needs(headlessFlag); };
  headlessOnly(
      app.add_option("--keys", options.keysFile,
                     "Headless: the key script, lines of FRAME KEY (- for standard input), or "
                     "a web page link with #keys=")
          ->type_name("FILE"));
  headlessOnly(app.add_option("--frames", options.frames,
                              "Headless: end after frame N (0: right after start-up)")
                   ->check(CLI::NonNegativeNumber)
                   ->type_name("N"));
  headlessOnly(
      app.add_option("--trace", options.traceFile, "Headless: write a JSON line for every frame")
          ->type_name("FILE"));
  headlessOnly(app.add_option("--screenshot", options.screenshotFile,
                              "Headless: write what the screen shows at the end (PNG)")
                   ->type_name("FILE.png"));
  headlessOnly(app.add_option("--record", options.recordFile,
                              "Headless: record what is shown at every retrace (animated GIF)")
                   ->type_name("FILE.gif"));

  std::string linkSource;
  app.add_option("--link", linkSource,
                 "Print the #keys= part of a web page address that flies this key script")
      ->type_name("FILE.keys")
      ->excludes(headlessFlag, windowFlag, terminalFlag);

  const auto notHeadlessOrTerminal = [&](CLI::Option* option) {
    option->excludes(headlessFlag)->excludes(terminalFlag);
  };
  notHeadlessOrTerminal(
      app.add_option("--scale", options.scale, "Window: its size, N (1 to 8) x 640x480")
          ->check(CLI::Range(1, 8))
          ->type_name("N"));
  notHeadlessOrTerminal(app.add_flag("--integer-scaling", options.integerScaling,
                                     "Window: scale the picture by whole multiples only"));
  notHeadlessOrTerminal(app.add_flag("--square-pixels", options.squarePixels,
                                     "Window: show the pixels square instead of at 4:3"));
  notHeadlessOrTerminal(app.add_flag("--fullscreen", options.fullscreen,
                                     "Window: start in desktop fullscreen (Alt+Enter toggles)"));
  app.add_flag("--stats", options.stats,
               "Window, terminal: at exit, print timing figures on stderr")
      ->excludes(headlessFlag);
  app.add_option("--cells", options.cells,
                 "Terminal: how the picture is drawn: braille, sextant, halfblock, ascii or pixels")
      ->check(CLI::IsMember({"braille", "sextant", "halfblock", "ascii", "pixels"}))
      ->type_name("KIND")
      ->excludes(headlessFlag)
      ->excludes(windowFlag);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (!linkSource.empty()) return orbilux::PrintFlightLink(linkSource);
  if (!refresh.empty()) {
    const std::string error = orbilux::ParseRefresh(refresh, options);
    if (!error.empty()) {
      std::fprintf(stderr, "orbilux: %s\n", error.c_str());
      return 2;
    }
  }
  if (headless) options.host = Options::HostKind::Headless;
  if (window) options.host = Options::HostKind::Window;
  if (terminal) options.host = Options::HostKind::Terminal;
  if ((headless || terminal) && options.refreshFollowsDisplay) {
    std::fprintf(stderr, "orbilux: --refresh host needs a window; give a rate in hertz\n");
    return 2;
  }
  return orbilux::RunChosenHost(options);
}
