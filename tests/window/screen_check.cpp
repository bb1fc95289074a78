// Checks screenshots of the window for the end-to-end test, and does the two
// things to its X display that xdotool cannot: lock NumLock and press the
// close button (WM_DELETE_WINDOW).
//
//   screen_check text SHOT.ppm SHAPE ROW COLOUR TEXT   the text's cells show its glyphs
//   screen_check colours SHOT.ppm SHAPE COLOUR...      each colour shows somewhere
//   screen_check same|differ A.ppm B.ppm SHAPE         the pictures below row 2 match or not
//   screen_check numlock on|off
//   screen_check close WINDOW
//
// SHAPE is "4:3", "square", "4:3-integer" or "square-integer", as the window
// was started. Exit status 0 when the check holds, 1 with the reason otherwise.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pc/font.h"
#include "pc/screen.h"
#include "picture/picture_fit.h"

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace orbilux {
namespace {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  const unsigned char* At(int x, int y) const {
    return rgb.data() +
           (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  }
};

// Empty on success, else the reason.
[[nodiscard]] std::string ReadPpm(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> shot.width >> shot.height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) {
    return std::string(path) + ": not a binary PPM of 8-bit channels";
  }
  shot.rgb.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3);
  in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  if (!in) return std::string(path) + ": the pixels end early";
  return {};
}

// Reads the shot at `path`; false, having said why, when it cannot.
bool Load(const char* path, Shot& shot) {
  const std::string failure = ReadPpm(path, shot);
  if (failure.empty()) return true;
  std::fprintf(stderr, "%s\n", failure.c_str());
  return false;
}

bool ParseShape(const std::string& text, PictureShape& shape) {
  shape.squarePixels = text.rfind("square", 0) == 0;
  shape.integerScaling = text.find("-integer") != std::string::npos;
  return text == "4:3" || text == "square" || text == "4:3-integer" || text == "square-integer";
}

// The window pixels that show source pixels [x0, x1) x [y0, y1).
PixelRect Area(const PictureLayout& layout, int x0, int y0, int x1, int y1) {
  const PixelRect& p = layout.place;
  const auto scale = [](int v, int from, int to) {
    return static_cast<int>(static_cast<int64_t>(v) * to / from);
  };
  const int left = p.x + scale(x0, kPixelWidth, p.width);
  const int top = p.y + scale(y0, kPixelHeight, p.height);
  return PixelRect{left, top, p.x + scale(x1, kPixelWidth, p.width) - left,
                   p.y + scale(y1, kPixelHeight, p.height) - top};
}

// Each cell of TEXT on ROW must hold about as much of COLOUR as its glyph has
// lit pixels, and where the picture is a whole multiple, exactly its glyph.
int CheckText(const Shot& shot, const PictureLayout& layout, int row, int colour,
              const std::string& text) {
  const Rgb ink = kPalette[static_cast<size_t>(colour)];
  const bool exact = layout.place.width == layout.multipleX * kPixelWidth &&
                     layout.place.height == layout.multipleY * kPixelHeight;
  int failures = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = kFont8x14[static_cast<unsigned char>(text[i])];
    const int cellX = static_cast<int>(i) * kCellWidth;
    const int cellY = (row - 1) * kCellHeight;
    int lit = 0;
    for (uint8_t bits : glyph) lit += __builtin_popcount(bits);
    const PixelRect area = Area(layout, cellX, cellY, cellX + kCellWidth, cellY + kCellHeight);
    double sum = 0;
    int wrongPixels = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const unsigned char* px = shot.At(x, y);
        sum += (px[0] + px[1] + px[2]) / static_cast<double>(ink.r + ink.g + ink.b);
        if (!exact) continue;
        const int gx = (x - layout.place.x) / layout.multipleX - cellX;
        const int gy = (y - layout.place.y) / layout.multipleY - cellY;
        const bool on = ((glyph[static_cast<size_t>(gy)] << gx) & 0x80) != 0;
        const Rgb want = on ? ink : kPalette[0];
        if (px[0] != want.r || px[1] != want.g || px[2] != want.b) ++wrongPixels;
      }
    }
    const double measured = sum / (area.width * area.height);
    const double expected = lit / static_cast<double>(kCellWidth * kCellHeight);
    if (std::abs(measured - expected) > 0.06 || wrongPixels != 0) {
      std::fprintf(stderr, "row %d column %zu '%c': ink %.3f, expected %.3f, %d wrong pixels\n",
                   row, i + 1, text[i], measured, expected, wrongPixels);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

bool Near(const unsigned char* px, Rgb colour, int tolerance) {
  return std::abs(px[0] - colour.r) <= tolerance && std::abs(px[1] - colour.g) <= tolerance &&
         std::abs(px[2] - colour.b) <= tolerance;
}

// Below the status text: the craft's area.
PixelRect BelowText(const PictureLayout& layout) {
  return Area(layout, 0, 2 * kCellHeight, kPixelWidth, kPixelHeight);
}

int CheckColours(const Shot& shot, const PictureLayout& layout, int argc, char** argv) {
  const PixelRect area = BelowText(layout);
  int failures = 0;
  for (int a = 0; a < argc; ++a) {
    const int colour = std::atoi(argv[a]);
    const Rgb want = kPalette[static_cast<size_t>(colour & 15)];
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) count += Near(shot.At(x, y), want, 16);
    }
    if (count < 20) {
      std::fprintf(stderr, "colour %d shows in %d pixels only\n", colour, count);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int Compare(const Shot& a, const Shot& b, const PictureLayout& layout, bool wantSame) {
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "the shots differ in size\n");
    return 1;
  }
  const PixelRect area = BelowText(layout);
  int differing = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const unsigned char* p = a.At(x, y);
      const unsigned char* q = b.At(x, y);
      differing += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48;
    }
  }
  const bool same = differing == 0;
  const bool clearlyDifferent = differing >= 100;
  if (wantSame ? same : clearlyDifferent) return 0;
  std::fprintf(stderr, "%d pixels differ; expected %s\n", differing,
               wantSame ? "none" : "at least 100");
  return 1;
}

int LockNumLock(bool on) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Bool done = XkbLockModifiers(display, XkbUseCoreKbd, Mod2Mask, on ? Mod2Mask : 0);
  XSync(display, False);
  XCloseDisplay(display);
  return done ? 0 : 1;
}

int PressCloseButton(const char* windowText) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(windowText, nullptr, 0);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: see the head of screen_check.cpp\n");
  return 2;
}

int Run(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "numlock") return LockNumLock(std::strcmp(argv[2], "on") == 0);
  if (command == "close") return PressCloseButton(argv[2]);

  const bool comparing = command == "same" || command == "differ";
  const int shapeArg = comparing ? 4 : 3;
  if (argc <= shapeArg) return Usage();
  PictureShape shape;
  if (!ParseShape(argv[shapeArg], shape)) return Usage();
  Shot shot;
  if (!Load(argv[2], shot)) return 1;
  const PictureLayout layout = FitPictureToWindow(Size{shot.width, shot.height}, shape);

  if (comparing) {
    Shot other;
    if (!Load(argv[3], other)) return 1;
    return Compare(shot, other, layout, command == "same");
  }
  if (command == "text" && argc == 7) {
    return CheckText(shot, layout, std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
  }
  if (command == "colours") return CheckColours(shot, layout, argc - 4, argv + 4);
  return Usage();
}

}  // namespace
}  // namespace orbilux

int main(int argc, char** argv) { return orbilux::Run(argc, argv); }
