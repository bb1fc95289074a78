// orbilux: parses the command line, picks the host and runs the demo on it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "config/config_file.h"
#include "config/window_memory.h"
#include "options.h"
#include "platform/headless/headless_host.h"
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

// Refuses a file name that does not end in `ending`.
CLI::Validator FileEnding(const std::string& ending) {
  return CLI::Validator(
      [ending](std::string& name) {
        const bool ends = name.size() > ending.size() &&
                          name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
        return ends ? std::string()
                    : "the file name must end in " + ending + ", not \"" + name + "\"";
      },
      "", "FILE" + ending);
}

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
  auto* keysOption =
      app.add_option("--keys", options.keysFile,
                     "The key script, lines of FRAME KEY, typed at its frames (- for standard "
                     "input, headless only)")
          ->type_name("FILE");
  headlessOnly(app.add_option("--frames", options.frames,
                              "Headless: end after frame N (0: right after start-up)")
                   ->check(CLI::NonNegativeNumber)
                   ->type_name("N"));
  auto* traceOption =
      app.add_option("--trace", options.traceFile, "Write a JSON line for every frame")
          ->type_name("FILE");
  app.add_option("--screenshot", options.screenshotFile,
                 "Write what the screen shows at the end (PNG)")
      ->check(orbilux::FileEnding(".png"))
      ->type_name("FILE.png");
  app.add_option("--record", options.recordFile,
                 "Record what is shown at every retrace, at the real pace (animated GIF)")
      ->check(orbilux::FileEnding(".gif"))
      ->type_name("FILE.gif");

  const auto notHeadlessOrTerminal = [&](CLI::Option* option) {
    option->excludes(headlessFlag)->excludes(terminalFlag);
  };
  notHeadlessOrTerminal(
      app.add_option("--scale", options.scale, "Window: its size, N (1 to 8) x 640x480")
          ->check(CLI::Range(1, 8))
          ->type_name("N"));
  notHeadlessOrTerminal(app.add_flag("--integer-scaling", options.integerScaling,
                                     "Window: scale the picture by whole multiples only"));
  app.add_flag("--square-pixels", options.squarePixels,
               "Show and save the pixels square (640x350) instead of at 4:3 (640x480)");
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

  // Keeping and sharing a flight.
  auto* recordKeysOption =
      app.add_option("--record-keys", options.recordKeysFile,
                     "Write the keys the demo read, at their frames, as a key script")
          ->type_name("FILE");
  app.add_flag("--loop", options.loop,
               "Window, terminal: start the --keys replay again from the title screen when it "
               "quits")
      ->needs(keysOption)
      ->excludes(headlessFlag)
      ->excludes(recordKeysOption)
      ->excludes(traceOption);
  notHeadlessOrTerminal(
      app.add_option("--screenshot-dir", options.screenshotDir,
                     "Window: where F12 (screenshot) and Shift+F12 (recording) save, instead "
                     "of the pictures folder")
          ->type_name("DIR"));
  notHeadlessOrTerminal(app.add_flag("--pause-unfocused", options.pauseUnfocused,
                                     "Window: pause while the window has no focus"));
  notHeadlessOrTerminal(app.add_flag("--remember-window", options.rememberWindow,
                                     "Window: keep its size and fullscreen state for next time"));

  // The settings file.
  std::string configFile;
  bool writeConfig = false;
  app.add_option("--config", configFile,
                 "Read the settings from FILE instead of ~/.config/orbilux/orbilux.conf "
                 "(lines of name = value; the command line wins)")
      ->type_name("FILE")
      ->configurable(false);
  app.add_flag("--write-config", writeConfig,
               "Print the settings in effect as a commented configuration file")
      ->configurable(false);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // The window's remembered state yields to the command line only.
  const bool scaleGiven = app.count("--scale") > 0;
  const bool fullscreenGiven = app.count("--fullscreen") > 0;
  if (const std::string why = orbilux::LoadConfigFile(app, configFile); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
  }
  if (options.rememberWindow) {
    options.windowMemoryFile =
        orbilux::WindowMemoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const orbilux::WindowMemory memory = orbilux::ReadWindowMemory(options.windowMemoryFile);
    if (!scaleGiven && !fullscreenGiven) {
      options.windowWidth = memory.width;
      options.windowHeight = memory.height;
    }
    if (!fullscreenGiven && memory.fullscreenKnown) options.fullscreen = memory.fullscreen;
  }
  if (writeConfig) {
    std::fputs(orbilux::WriteConfigText(app).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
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
