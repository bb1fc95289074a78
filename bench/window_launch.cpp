// Times the window's start and end on the X display in DISPLAY, as a user
// sees them: from launch until the title screen's first row is drawn, and
// from the quit key until the process has ended (and until the window went).
//
//   window_launch RUNS ORBILUX [--auto] [ARGUMENTS...]
//
// Each run launches ORBILUX --window ARGUMENTS (without --window after
// --auto: the host as chosen where nothing is asked), waits for the title, presses
// a key to start the flight, then q (both through XTest, timed from the
// moment the key event went to the X server), and prints one line
// of figures; the last line gives the medians and maxima.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr const char* kTitle = "Orbilux v.1b";
constexpr double kTimeoutSeconds = 10;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void SleepSeconds(double seconds) {
  const auto nanos = static_cast<long long>(seconds * 1e9);
  timespec pause{static_cast<time_t>(nanos / 1'000'000'000),
                 static_cast<long>(nanos % 1'000'000'000)};
  nanosleep(&pause, nullptr);
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The viewable top-level window named kTitle, or 0.
Window FindWindow(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      XWindowAttributes attributes{};
      if (std::strcmp(name, kTitle) == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// True when the window's top eighth shows a white pixel: the title row.
bool TitleDrawn(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  const int height = std::max(1, attributes.height / 8);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < height && !lit; ++y) {
    for (int x = 0; x < attributes.width && !lit; ++x) {
      lit = (XGetPixel(image, x, y) & 0xFFFFFFu) == 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return lit;
}

// Presses and releases the key; returns when the press has gone to the
// server.
void Key(Display* display, KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(display, symbol);
  XTestFakeKeyEvent(display, code, True, 0);
  XSync(display, False);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// One launch: times to the title, to the window gone and to the exit after
// q, in milliseconds. False when no title came.
struct RunTimes {
  double toTitle = 0, toGone = 0, toExit = 0;
  bool exitedWell = false;
};

bool TimeOneRun(Display* display, std::vector<char*>& command, RunTimes& times) {
  std::fflush(stdout);
  const double launched = Now();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    execv(command[0], command.data());
    _exit(127);
  }
  Window window = 0;
  double titled = 0;
  while (titled == 0 && Now() - launched < kTimeoutSeconds) {
    // Found again each time: SDL may replace its window while it sets up.
    window = FindWindow(display);
    if (window != 0 && TitleDrawn(display, window)) titled = Now();
    if (titled == 0) SleepSeconds(0.001);
  }
  if (titled == 0) {
    int status = 0;
    const bool ended = waitpid(child, &status, WNOHANG) == child;
    std::fprintf(stderr, "window_launch: no title within %.0f s (%s; the program %s)\n",
                 kTimeoutSeconds, window != 0 ? "a window was found" : "no window",
                 ended ? "ended" : "still runs");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
  }
  SleepSeconds(0.5);
  Key(display, XK_space);
  SleepSeconds(0.5);
  const double quit = Now();
  Key(display, XK_q);
  double gone = 0;
  int status = 0;
  while (Now() - quit < kTimeoutSeconds) {
    if (gone == 0 && FindWindow(display) == 0) gone = Now();
    if (waitpid(child, &status, WNOHANG) == child) break;
    SleepSeconds(0.001);
  }
  const double ended = Now();
  if (gone == 0) gone = ended;
  times = RunTimes{(titled - launched) * 1e3, (gone - quit) * 1e3, (ended - quit) * 1e3,
                   WIFEXITED(status) && WEXITSTATUS(status) == 0};
  return true;
}

// The display with the XTest extension, or null (said why).
Display* OpenTestDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_launch: cannot open the display\n");
    return nullptr;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (XTestQueryExtension(display, &event, &error, &major, &minor) == 0) {
    std::fprintf(stderr, "window_launch: the display has no XTest extension\n");
    XCloseDisplay(display);
    return nullptr;
  }
  XSetErrorHandler(IgnoreErrors);
  return display;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_launch RUNS ORBILUX [--auto] [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  Display* display = OpenTestDisplay();
  if (display == nullptr) return 2;
  std::vector<char*> command = {argv[2]};
  int first = 3;
  if (argc > 3 && std::strcmp(argv[3], "--auto") == 0) {
    ++first;
  } else {
    command.push_back(const_cast<char*>("--window"));
  }
  for (int i = first; i < argc; ++i) command.push_back(argv[i]);
  command.push_back(nullptr);

  std::vector<double> toTitle, toGone, toExit;
  for (int run = 0; run < runs; ++run) {
    RunTimes times;
    if (!TimeOneRun(display, command, times)) return 1;
    toTitle.push_back(times.toTitle);
    toGone.push_back(times.toGone);
    toExit.push_back(times.toExit);
    std::printf("run %d: launch to title %.1f ms, q to window gone %.1f ms, q to exit %.1f ms%s\n",
                run + 1, times.toTitle, times.toGone, times.toExit,
                times.exitedWell ? "" : " (exit status not 0)");
  }
  std::printf(
      "%d runs: launch to title median %.1f ms max %.1f ms; q to exit median %.1f ms max %.1f ms "
      "(window gone: median %.1f ms)\n",
      runs, Median(toTitle), Max(toTitle), Median(toExit), Max(toExit), Median(toGone));
  XCloseDisplay(display);
  return 0;
}
