// Writes the scalable icon: the craft's segments as the program drew them in
// one frame, as SVG lines.
//
//   orbilux_iconsvg <trace.jsonl> <frame> <icon.svg>
//
// The frame's trace line gives the screen position of every distinct point
// (in the order of UsedPoints); the built-in model's point index says which
// two points each segment joins, and its colour. A segment is drawn when both
// its ends are in front of the viewer, as on the screen. The view box is a
// square around the lines, square as the picture is seen (each of the
// 640x350 pixels is 48/35 times as tall as it is wide); the background is
// transparent.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/craft_model.h"
#include "model/point_index.h"
#include "pc/screen.h"
#include "state/demo_state.h"

namespace {

constexpr double kPixelAspect = 48.0 / 35.0;
constexpr double kMargin = 0.04;       // of the view box, on every side
constexpr double kStroke = 1.0 / 128;  // line width, of the view box's side

struct Point {
  long x = 0, y = 0;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "orbilux_iconsvg: %s\n", message.c_str());
  return 1;
}

// The "screen" list of the trace line of the given frame.
bool ReadScreenPoints(const char* path, long frame, std::vector<Point>& points) {
  std::ifstream trace(path);
  const std::string prefix = "{\"frame\":" + std::to_string(frame) + ",";
  std::string line;
  while (std::getline(trace, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t start = line.find("\"screen\":[");
    if (start == std::string::npos) return false;
    const char* cursor = line.c_str() + start + std::strlen("\"screen\":[");
    Point point;
    int used = 0;
    while (std::sscanf(cursor, "[%ld,%ld]%n", &point.x, &point.y, &used) == 2) {
      points.push_back(point);
      cursor += used;
      if (*cursor == ',') ++cursor;
    }
    return *cursor == ']';
  }
  return false;
}

using namespace orbilux;

struct Line {
  double x1, y1, x2, y2;
  int colour;
};

// The lines in front of the viewer, as the screen shows them (pixels made
// square), and the box around them; the text of what is wrong, or empty.
struct Drawing {
  std::vector<Line> lines;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};

std::string DrawSegments(const ModelState& model, const PointIndex& index,
                         const std::vector<Point>& used, Drawing& drawing) {
  // Screen position by point-list index.
  std::vector<Point> at(kSlots);
  std::vector<bool> known(kSlots, false);
  for (size_t u = 0; u < used.size(); ++u) {
    const auto p = static_cast<size_t>(index.UsedPoints[u]);
    at[p] = used[u];
    known[p] = true;
  }
  for (size_t i = 0; i < static_cast<size_t>(model.segmentCount); ++i) {
    const auto s = static_cast<size_t>(index.SegStart[i]);
    const auto e = static_cast<size_t>(index.SegEnd[i]);
    if (!known[s] || !known[e]) return "a segment's end is not in the trace";
    if (at[s].x == -1 || at[e].x == -1) continue;  // behind the viewer
    const Line line{static_cast<double>(at[e].x), static_cast<double>(at[e].y) * kPixelAspect,
                    static_cast<double>(at[s].x), static_cast<double>(at[s].y) * kPixelAspect,
                    model.SegmentTable[i].colour & 15};
    drawing.minX = std::min({drawing.minX, line.x1, line.x2});
    drawing.maxX = std::max({drawing.maxX, line.x1, line.x2});
    drawing.minY = std::min({drawing.minY, line.y1, line.y2});
    drawing.maxY = std::max({drawing.maxY, line.y1, line.y2});
    drawing.lines.push_back(line);
  }
  if (drawing.lines.empty()) return "no segment is in front of the viewer in that frame";
  return {};
}

// The drawing in a square with a margin, as SVG lines.
bool WriteSvg(const char* path, const Drawing& drawing) {
  const double side =
      std::max(drawing.maxX - drawing.minX, drawing.maxY - drawing.minY) * (1.0 + 2.0 * kMargin);
  const double left = (drawing.minX + drawing.maxX - side) / 2.0;
  const double top = (drawing.minY + drawing.maxY - side) / 2.0;
  FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
               "viewBox=\"%.2f %.2f %.2f %.2f\">\n"
               "  <g fill=\"none\" stroke-width=\"%.2f\" stroke-linecap=\"round\">\n",
               left, top, side, side, side * kStroke);
  for (const Line& line : drawing.lines) {
    const Rgb& rgb = kPalette[static_cast<size_t>(line.colour)];
    std::fprintf(out,
                 "    <line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                 "stroke=\"#%02x%02x%02x\"/>\n",
                 line.x1 + 0.5, line.y1 + 0.5 * kPixelAspect, line.x2 + 0.5,
                 line.y2 + 0.5 * kPixelAspect, rgb.r, rgb.g, rgb.b);
  }
  std::fprintf(out, "  </g>\n</svg>\n");
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: orbilux_iconsvg <trace.jsonl> <frame> <icon.svg>");
  const long frame = std::atol(argv[2]);

  ModelState model;
  ReadSegmentCount(model);
  LoadSegments(model);
  PointIndex index;
  BuildPointIndex(model, index);

  std::vector<Point> used;
  if (!ReadScreenPoints(argv[1], frame, used)) {
    return Fail(std::string("no frame ") + argv[2] + " with screen points in " + argv[1]);
  }
  if (used.size() != static_cast<size_t>(index.usedPointCount)) {
    return Fail("the trace has " + std::to_string(used.size()) + " points, the model " +
                std::to_string(index.usedPointCount));
  }
  Drawing drawing;
  if (const std::string why = DrawSegments(model, index, used, drawing); !why.empty()) {
    return Fail(why);
  }
  return WriteSvg(argv[3], drawing) ? 0 : Fail(std::string("cannot write ") + argv[3]);
}
