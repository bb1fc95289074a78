// Cuts the craft out of a screenshot the program made and scales it to one
// square icon.
//
//   orbilux_icongen <screenshot.png> <skip-rows> <size> <icon.png> [STYLE]
//
// The picture is searched below its first skip-rows rows (the frame-rate
// text) for the bounding box of every lit pixel, and a square around the box
// is cut, square as the picture is seen: a 640x350 page fills a 4:3 screen, so
// each pixel is 48/35 times as tall as it is wide. STYLE is one of
//   transparent  black becomes transparent (the default: menu icons);
//   opaque       the craft on black, as the screen shows it;
//   maskable     on black, the box within the centre circle of 80% of the
//                side, the part a launcher's mask of any shape keeps.
// Scaling makes no new colours: growing is plain nearest-neighbour; shrinking
// gives each icon pixel the commonest lit colour of the screen pixels it
// covers, because nearest-neighbour would drop most of a line one pixel thin.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
  const Rgba& At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// A square of the screen as it is seen: width pixels wide, height rows tall.
struct Cut {
  double left = 0, top = 0, width = 0, height = 0;
};

enum class Style { kTransparent, kOpaque, kMaskable };

constexpr double kPixelAspect = 48.0 / 35.0;  // height of a pixel / its width
constexpr double kMargin = 0.04;              // of the cut, on every side
constexpr double kSafeDiameter = 0.8;         // a maskable icon's safe circle, of its side

int Fail(const std::string& message) {
  std::fprintf(stderr, "orbilux_icongen: %s\n", message.c_str());
  return 1;
}

bool Lit(const Rgba& pixel) { return pixel.r != 0 || pixel.g != 0 || pixel.b != 0; }

bool ReadPng(const char* path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(image.width) * image.height);
  const bool ok = png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool WritePng(const char* path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&image, path, 0, picture.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// The farthest any lit pixel below skipRows reaches from (centreX, centreY),
// in pixel widths as the screen is seen: to the pixel's far corner.
double Reach(const Picture& picture, int skipRows, double centreX, double centreY) {
  double farthest = 0;
  for (int y = skipRows; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!Lit(picture.At(x, y))) continue;
      const double dx = std::max(std::abs(x - centreX), std::abs(x + 1 - centreX));
      const double dy = std::max(std::abs(y - centreY), std::abs(y + 1 - centreY)) * kPixelAspect;
      farthest = std::max(farthest, std::hypot(dx, dy));
    }
  }
  return farthest;
}

// The square around every lit pixel below skipRows, or false when none is.
// A maskable icon's square is centred on the same box, and as large as puts
// every lit pixel within its safe circle.
bool FindCut(const Picture& picture, int skipRows, Style style, Cut& cut) {
  int minX = picture.width, maxX = -1, minY = picture.height, maxY = -1;
  for (int y = skipRows; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!Lit(picture.At(x, y))) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return false;
  const double centreX = (minX + maxX + 1) / 2.0, centreY = (minY + maxY + 1) / 2.0;
  const double boxWidth = maxX - minX + 1;
  const double boxHeight = (maxY - minY + 1) * kPixelAspect;  // in pixel widths
  const double side =
      style == Style::kMaskable
          ? 2.0 * Reach(picture, skipRows, centreX, centreY) / kSafeDiameter * (1.0 + kMargin)
          : std::max(boxWidth, boxHeight) * (1.0 + 2.0 * kMargin);
  cut.width = side;
  cut.height = side / kPixelAspect;
  cut.left = centreX - cut.width / 2.0;
  cut.top = centreY - cut.height / 2.0;
  return true;
}

// The screen pixel at (x, y), black outside the screen.
Rgba Sample(const Picture& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {};
  return picture.At(x, y);
}

// The commonest lit colour of the screen pixels [x0, x1) x [y0, y1); black
// when none is lit.
Rgba CommonestLit(const Picture& picture, int x0, int x1, int y0, int y1) {
  std::vector<std::pair<Rgba, int>> counts;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgba pixel = Sample(picture, x, y);
      if (!Lit(pixel)) continue;
      auto found = std::find_if(counts.begin(), counts.end(),
                                [&](const auto& entry) { return entry.first == pixel; });
      if (found == counts.end()) {
        counts.emplace_back(pixel, 1);
      } else {
        ++found->second;
      }
    }
  }
  if (counts.empty()) return {};
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

Picture Scale(const Picture& picture, const Cut& cut, int size, Style style) {
  Picture icon;
  icon.width = size;
  icon.height = size;
  icon.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  const double stepX = cut.width / size, stepY = cut.height / size;
  const bool growing = stepX <= 1.0 && stepY <= 1.0;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      Rgba pixel;
      if (growing) {
        pixel = Sample(picture, static_cast<int>(std::floor(cut.left + (i + 0.5) * stepX)),
                       static_cast<int>(std::floor(cut.top + (j + 0.5) * stepY)));
      } else {
        const auto edge = [](double start, double step, int k) {
          return static_cast<int>(std::floor(start + k * step));
        };
        const int x0 = edge(cut.left, stepX, i), y0 = edge(cut.top, stepY, j);
        pixel = CommonestLit(picture, x0, std::max(x0 + 1, edge(cut.left, stepX, i + 1)), y0,
                             std::max(y0 + 1, edge(cut.top, stepY, j + 1)));
      }
      pixel.a = Lit(pixel) || style != Style::kTransparent ? 255 : 0;
      icon.pixels[static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i)] =
          pixel;
    }
  }
  return icon;
}

bool ReadStyle(const std::string& name, Style& style) {
  if (name == "transparent") {
    style = Style::kTransparent;
  } else if (name == "opaque") {
    style = Style::kOpaque;
  } else if (name == "maskable") {
    style = Style::kMaskable;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    return Fail(
        "usage: orbilux_icongen <screenshot.png> <skip-rows> <size> <icon.png> "
        "[transparent|opaque|maskable]");
  }
  const int skipRows = std::atoi(argv[2]);
  const int size = std::atoi(argv[3]);
  if (skipRows < 0 || size < 1 || size > 4096) return Fail("skip-rows or size out of range");
  Style style = Style::kTransparent;
  if (argc == 6 && !ReadStyle(argv[5], style)) return Fail(std::string("no style ") + argv[5]);
  Picture picture;
  if (!ReadPng(argv[1], picture)) return Fail(std::string("cannot read ") + argv[1]);
  Cut cut;
  if (!FindCut(picture, skipRows, style, cut)) {
    return Fail(std::string("nothing drawn in ") + argv[1]);
  }
  if (!WritePng(argv[4], Scale(picture, cut, size, style))) {
    return Fail(std::string("cannot write ") + argv[4]);
  }
  return 0;
}
