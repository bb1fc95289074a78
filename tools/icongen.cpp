// Cuts the craft out of a screenshot the program made and scales it to one
// square icon: a PNG, or C++ source of its RGBA bytes (for an icon.cpp), the
// icon the window shows.
//
//   orbilux_icongen <screenshot.png> <skip-rows> <size> <icon.png|icon.cpp> [STYLE]
//
// For icon.cpp, <size> may list several sizes, smallest first ("16,24,64"):
// the source holds the icon of each.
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
//
// A transparent icon of kSmallest pixels or fewer (a title bar's, a panel's)
// is drawn to be read at that size on light and dark panels alike: each
// colour its bright EGA twin (dark grey becomes light grey, light grey white),
// a black outline a pixel wide around the lines, and at kThickest pixels or
// fewer the lines a pixel thicker, so that the craft is a filled shape.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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
constexpr int kSmallest = 48;                 // the largest size drawn for small sizes
constexpr int kThickest = 24;                 // the largest with thicker lines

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

// kWindowIcons (hosts/window/window_icon_data.h): each icon's RGBA, row
// by row, and the table of them.
bool WriteCpp(const char* path, const char* from, const std::vector<Picture>& icons) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  const std::string_view name(from);
  const size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::fprintf(out,
               "// Generated by orbilux_icongen from %.*s. Do not edit.\n"
               "#include \"hosts/window/window_icon_data.h\"\n\n"
               "namespace orbilux {\n\n"
               "namespace {\n",
               static_cast<int>(file.size()), file.data());
  for (const Picture& icon : icons) {
    std::fprintf(out, "\nconst uint8_t kIcon%d[] = {\n", icon.width);
    for (int y = 0; y < icon.height; ++y) {
      std::fprintf(out, "   ");
      for (int x = 0; x < icon.width; ++x) {
        const Rgba& p = icon.At(x, y);
        std::fprintf(out, " %d, %d, %d, %d,", p.r, p.g, p.b, p.a);
      }
      std::fprintf(out, "\n");
    }
    std::fprintf(out, "};\n");
  }
  std::fprintf(out, "\n}  // namespace\n\nconst WindowIconImage kWindowIcons[] = {\n");
  for (const Picture& icon : icons)
    std::fprintf(out, "    {%d, kIcon%d},\n", icon.width, icon.width);
  std::fprintf(out, "};\nconst size_t kWindowIconCount = %zu;\n\n}  // namespace orbilux\n",
               icons.size());
  const bool written = std::ferror(out) == 0;
  return std::fclose(out) == 0 && written;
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

// The bright twin of an EGA colour: the dark ones get the intensity bit,
// dark grey becomes light grey and light grey white; others stay.
Rgba Bright(Rgba pixel) {
  struct Twin {
    uint32_t from, to;
  };
  static constexpr Twin kTwins[] = {
      {0x0000AA, 0x5555FF}, {0x00AA00, 0x55FF55}, {0x00AAAA, 0x55FFFF}, {0xAA0000, 0xFF5555},
      {0xAA00AA, 0xFF55FF}, {0xAA5500, 0xFFFF55}, {0xAAAAAA, 0xFFFFFF}, {0x555555, 0xAAAAAA},
  };
  const uint32_t rgb = uint32_t{pixel.r} << 16 | uint32_t{pixel.g} << 8 | pixel.b;
  for (const Twin& twin : kTwins) {
    if (twin.from != rgb) continue;
    pixel.r = static_cast<uint8_t>(twin.to >> 16);
    pixel.g = static_cast<uint8_t>(twin.to >> 8);
    pixel.b = static_cast<uint8_t>(twin.to);
  }
  return pixel;
}

// The clear pixels a small icon's outline (and thicker lines) take around the
// craft, on every side.
int SmallPadding(int size) {
  if (size > kSmallest) return 0;
  return size <= kThickest ? 2 : 1;
}

// A small icon for panels of any shade: where `thicker`, every line a pixel
// thicker (a clear pixel beside a lit one takes its brightest neighbour's
// colour); the colours bright, and clear pixels beside the lines an opaque
// black outline.
Picture ForSmallSizes(const Picture& icon, bool thicker) {
  const auto grown = [](const Picture& from, auto&& paint) {
    Picture to = from;
    for (int y = 0; y < from.height; ++y) {
      for (int x = 0; x < from.width; ++x) {
        if (from.At(x, y).a != 0) continue;
        Rgba best;
        int bestSum = -1;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (x + dx < 0 || y + dy < 0 || x + dx >= from.width || y + dy >= from.height) continue;
            const Rgba& near = from.At(x + dx, y + dy);
            const int sum = near.r + near.g + near.b;
            if (near.a != 0 && sum > bestSum) {
              best = near;
              bestSum = sum;
            }
          }
        }
        if (bestSum >= 0) {
          to.pixels[static_cast<size_t>(y) * static_cast<size_t>(from.width) +
                    static_cast<size_t>(x)] = paint(best);
        }
      }
    }
    return to;
  };
  Picture thick = thicker ? grown(icon, [](Rgba near) { return near; }) : icon;
  for (Rgba& pixel : thick.pixels) {
    if (pixel.a != 0) pixel = Bright(pixel);
  }
  return grown(thick, [](Rgba) { return Rgba{0, 0, 0, 255}; });
}

// The icon of one size: the cut scaled, and drawn for small sizes where it
// is one.
Picture Icon(const Picture& picture, Cut cut, int size, Style style) {
  const int padding = style == Style::kTransparent ? SmallPadding(size) : 0;
  if (padding > 0) {
    // Room for the outline: the cut grows about its centre.
    const double grow = static_cast<double>(size) / (size - 2 * padding);
    cut.left -= cut.width * (grow - 1) / 2;
    cut.top -= cut.height * (grow - 1) / 2;
    cut.width *= grow;
    cut.height *= grow;
  }
  Picture icon = Scale(picture, cut, size, style);
  if (padding > 0) icon = ForSmallSizes(icon, size <= kThickest);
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
        "usage: orbilux_icongen <screenshot.png> <skip-rows> <size> <icon.png|icon.cpp> "
        "[transparent|opaque|maskable]");
  }
  const int skipRows = std::atoi(argv[2]);
  const bool cpp = std::string_view(argv[4]).ends_with(".cpp");
  std::vector<int> sizes;
  for (std::string_view list = argv[3]; !list.empty();) {
    const size_t comma = std::min(list.find(','), list.size());
    sizes.push_back(std::atoi(std::string(list.substr(0, comma)).c_str()));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  if (sizes.empty() || (!cpp && sizes.size() > 1)) return Fail("one size for a PNG");
  for (const int size : sizes) {
    if (size < 1 || size > 4096) return Fail("size out of range");
  }
  if (skipRows < 0) return Fail("skip-rows out of range");
  Style style = Style::kTransparent;
  if (argc == 6 && !ReadStyle(argv[5], style)) return Fail(std::string("no style ") + argv[5]);
  Picture picture;
  if (!ReadPng(argv[1], picture)) return Fail(std::string("cannot read ") + argv[1]);
  Cut found;
  if (!FindCut(picture, skipRows, style, found)) {
    return Fail(std::string("nothing drawn in ") + argv[1]);
  }
  std::vector<Picture> icons;
  icons.reserve(sizes.size());
  for (const int size : sizes) icons.push_back(Icon(picture, found, size, style));
  if (!(cpp ? WriteCpp(argv[4], argv[1], icons) : WritePng(argv[4], icons.front()))) {
    return Fail(std::string("cannot write ") + argv[4]);
  }
  return 0;
}
