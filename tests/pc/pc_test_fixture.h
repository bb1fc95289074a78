// The emulated PC's test fixture: a PC on a fake host whose clock starts
// away from zero.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "fake_host.h"
#include "pc/emulated_pc.h"

namespace orbilux {

using orbilux::testing::FakeHost;

constexpr int64_t kStart = 5'000'000'000;  // the host's clock has its own origin

class PcTest : public ::testing::Test {
 protected:
  // The clock is set before the PC is built, since the PC counts its retraces from the time of its
  // construction. The host gets the key queue only afterwards, once there is a PC that owns one.
  explicit PcTest(PcSettings settings = {}) {
    host.now = kStart;
    pc = std::make_unique<EmulatedPc>(host, settings);
    host.keys = &pc->Keys();
  }

  const ScreenMemory& Screen() const { return pc->Screen(); }
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) {
      text += static_cast<char>(Screen().Cell(row, column).character);
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::pair<int, int> Cursor() const { return {Screen().cursorRow, Screen().cursorColumn}; }
  bool PageBlank(int page) const {
    const Page& p = Screen().pages[static_cast<size_t>(page)];
    return std::all_of(p.begin(), p.end(), [](uint8_t pixel) { return pixel == 0; });
  }
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t colour) {
    pc->SetLineFirstPoint(x0, y0);
    pc->SetLineSecondPoint(x1, y1);
    pc->DrawLine(colour, -1, 0);
  }
  uint8_t Pixel(int page, int x, int y) const {
    return Screen().pages[static_cast<size_t>(page)][static_cast<size_t>(y * kPixelWidth + x)];
  }

  // Declared before the PC, which keeps using it, so that it is destroyed after the PC.
  FakeHost host;
  std::unique_ptr<EmulatedPc> pc;
};

}  // namespace orbilux
