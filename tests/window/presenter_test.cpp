/*
 * Shows generated pictures through Presenter and TextureRenderer and checks the pixels that come
 * out. The surface tests open hidden windows on SDL's dummy driver, show a graphics page or a text
 * screen and read the window surface back; what they expect comes from a second window, from
 * samples blended here or from CrtPicture. A presenter must be given the same ScreenMemory from
 * picture to picture, because ShowPage writes and stamps only the rows that differ from what that
 * memory holds. The renderer test leaves Presenter out and draws into a plain surface, where it
 * compares the brightness of rows.
 */
#include "hosts/window/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "status_text.h"

namespace orbilux {
namespace {

// `page` shown on the graphics screen `screen` keeps from picture to
// picture, its rows written as the PC writes them: each one that changes
// stamped.
Status ShowPage(Presenter& presenter, ScreenMemory& screen, const Page& page) {
  screen.mode = ScreenMode::Graphics;
  Page& shown = screen.pages[0];
  for (int row = 0; row < kPixelHeight; ++row) {
    const auto from = static_cast<ptrdiff_t>(row) * kPixelWidth;
    // An unchanged row is skipped without a stamp. Stamping it anyway would report a change that
    // did not happen, and the tests of partial redraws would no longer test them.
    if (std::equal(page.begin() + from, page.begin() + from + kPixelWidth, shown.begin() + from)) {
      continue;
    }
    std::copy(page.begin() + from, page.begin() + from + kPixelWidth, shown.begin() + from);
    // Page 0, from this row to this row: a single row is stamped at a time, so unchanged rows
    // between two changed ones stay unstamped.
    screen.MarkWritten(0, row, row);
  }
  return presenter.Show(Picture(screen, false));
}

// SDL's dummy video driver gives windows a surface in plain memory.
class SurfacePathTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The hints come before SDL_Init because SDL picks its video driver there; set later, the
    // first one would not affect this run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  // The window pointer is borrowed, since the fixture's windows_ list destroys the windows. The
  // presenter and its screen memory travel together, so the rows stamped in that memory match what
  // this presenter has been shown.
  struct Shown {
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter = std::make_unique<Presenter>();
    std::unique_ptr<ScreenMemory> screen = std::make_unique<ScreenMemory>();
  };

  Shown Open(Size size, PictureShape shape, Look look = Look::Sharp,
             Monitor monitor = Monitor::Crisp) {
    Shown shown;
    // The look is set before the presenter opens, so the window starts with it; the test of live
    // switching relies on this for its reference windows.
    shown.presenter->SetLook(look, monitor);
    shown.window =
        SDL_CreateWindow("presenter test", 0, 0, size.width, size.height, SDL_WINDOW_HIDDEN);
    // ASSERT_NE cannot be used here, as it returns without a value and this function returns one.
    // A failed window is therefore handed back as null, and callers assert on it themselves.
    EXPECT_NE(shown.window, nullptr) << SDL_GetError();
    if (shown.window == nullptr) return shown;
    // Listed before the presenter opens, so the window is destroyed at the end even when opening
    // fails.
    windows_.push_back(shown.window);
    EXPECT_EQ(Reason(shown.presenter->Open(shown.window, shape)), "");
    EXPECT_STREQ(shown.presenter->PathName(), "window surface");
    return shown;
  }

  // Runs after the test body has ended, so the presenters held in its local variables are already
  // gone when their windows are destroyed.
  void TearDown() override {
    for (SDL_Window* window : windows_) SDL_DestroyWindow(window);
  }

  // Returns the raw value in the surface's own format, taking four bytes a pixel; callers that
  // need red, green and blue pass it to SDL_GetRGB. Rows are found by pitch, which counts bytes
  // and may exceed the width times four. The copy through memcpy avoids reading the bytes through
  // a pointer of another type.
  static uint32_t PixelAt(SDL_Window* window, int x, int y) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    uint32_t pixel = 0;
    std::memcpy(&pixel,
                static_cast<const uint8_t*>(surface->pixels) +
                    static_cast<ptrdiff_t>(y) * surface->pitch + x * 4,
                sizeof pixel);
    return pixel;
  }
  // Writes straight to the window's surface without telling the presenter, so the value lasts only
  // until the presenter draws over that pixel.
  static void SetPixel(SDL_Window* window, int x, int y, uint32_t pixel) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::memcpy(
        static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch + x * 4,
        &pixel, sizeof pixel);
  }

  // Empty when both windows show the same; else where they first differ.
  static std::string Difference(SDL_Window* a, SDL_Window* b) {
    const SDL_Surface* sa = SDL_GetWindowSurface(a);
    const SDL_Surface* sb = SDL_GetWindowSurface(b);
    // Sizes are compared first, because the loops below take their limits from the first surface
    // and would read outside a smaller second one.
    if (sa->w != sb->w || sa->h != sb->h) return "sizes differ";
    for (int y = 0; y < sa->h; ++y) {
      for (int x = 0; x < sa->w; ++x) {
        if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
          return "first at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return "";
  }

  std::vector<SDL_Window*> windows_;
};

// Takes one step per pixel along the longer axis and includes both ends. From 0,0 to 4,2 there are
// 4 steps, and integer division gives 0,0 then 1,0 then 2,1 then 3,1 then 4,2. Nothing is clipped,
// so both ends must lie on the page.
void DrawLine(Page& picture, int x0, int y0, int x1, int y1, uint8_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    // A line whose ends coincide has no steps; the test for zero keeps it from dividing by zero
    // and draws its one pixel.
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    picture[static_cast<size_t>(y * kPixelWidth + x)] = colour;
  }
}

// A series of pictures like the demo's: thin lines that move, with the
// edges of the picture, a picture that repeats and a whole change among them.
std::vector<std::unique_ptr<Page>> Pictures() {
  std::vector<std::unique_ptr<Page>> pictures;
  // A fixed seed, so that a failure at a given picture comes back when the same build runs again.
  std::mt19937 random(7);
  const auto next = [&](int limit) {
    return static_cast<int>(random() % static_cast<uint32_t>(limit));
  };
  auto picture = std::make_unique<Page>();
  // Pictures 0 to 11 are each drawn on an empty page, so going from one to the next erases 20
  // lines as well as drawing 20. Colours run from 1 to 15, leaving 0 to the background.
  for (int step = 0; step < 12; ++step) {
    auto now = std::make_unique<Page>();
    for (int line = 0; line < 20; ++line) {
      DrawLine(*now, next(kPixelWidth), next(kPixelHeight), next(kPixelWidth), next(kPixelHeight),
               static_cast<uint8_t>(1 + next(15)));
    }
    pictures.push_back(std::move(now));
  }
  // Picture 12 adds lines along the outermost rows and columns to a copy of picture 11, so a
  // change reaches the very first and last pixel of both axes.
  auto edges = std::make_unique<Page>(*pictures.back());
  DrawLine(*edges, 0, 0, kPixelWidth - 1, 0, 15);
  DrawLine(*edges, 0, kPixelHeight - 1, kPixelWidth - 1, kPixelHeight - 1, 12);
  DrawLine(*edges, 0, 0, 0, kPixelHeight - 1, 10);
  DrawLine(*edges, kPixelWidth - 1, 0, kPixelWidth - 1, kPixelHeight - 1, 9);
  pictures.push_back(std::move(edges));
  // Picture 13 repeats picture 12, so no row is stamped and nothing needs drawing. Picture 14 then
  // differs from it in one pixel at most.
  pictures.push_back(std::make_unique<Page>(*pictures.back()));
  auto single = std::make_unique<Page>(*pictures.back());
  (*single)[static_cast<size_t>(175 * kPixelWidth + 320)] = 14;
  pictures.push_back(std::move(single));
  // Picture 15 fills the page with one colour and picture 16 is empty again, as make_unique zeroes
  // the page; between them, every row changes.
  auto full = std::make_unique<Page>();
  full->fill(1);
  pictures.push_back(std::move(full));
  pictures.push_back(std::make_unique<Page>());
  return pictures;
}

// A window the picture is shown in, named for the failure message.
struct WindowCase {
  const char* name;
  Size size;
  PictureShape shape;
};

// Two windows go through the same series side by side: one may redraw just what changed, the other
// is told before each picture that its window changed. A difference means the partial redraw
// missed something or drew it differently.
TEST_F(SurfacePathTest, RedrawingWhatChangedShowsTheSameAsRedrawingAll) {
  const WindowCase cases[] = {
      {"640x480: exact across, linear down", {640, 480}, {}},
      {"non-integer on both axes", {1000, 700}, {}},
      {"fullscreen 1440x1080: 2x then linear", {1440, 1080}, {}},
      {"wide window with bars", {1500, 800}, {}},
      {"square pixels at 2x", {1280, 700}, {true, false}},
      {"square pixels, odd size", {777, 555}, {true, false}},
      {"smaller than the picture", {500, 300}, {}},
      {"so small some pixels are not shown", {300, 200}, {}},
      {"integer scaling 2x3", {1920, 1080}, {false, true}},
  };
  const auto pictures = Pictures();
  for (const WindowCase& c : cases) {
    Shown changing = Open(c.size, c.shape);
    Shown whole = Open(c.size, c.shape);
    ASSERT_NE(changing.window, nullptr);
    ASSERT_NE(whole.window, nullptr);
    // The windows are kept for the whole series, so a pixel left stale by one picture can still
    // show up in a later comparison.
    for (size_t step = 0; step < pictures.size(); ++step) {
      ASSERT_EQ(Reason(ShowPage(*changing.presenter, *changing.screen, *pictures[step])), "");
      // This call is what sets the second window apart: it makes the presenter give up what it
      // knows of the window's contents and draw the picture whole.
      whole.presenter->WindowChanged();
      ASSERT_EQ(Reason(ShowPage(*whole.presenter, *whole.screen, *pictures[step])), "");
      // Stops at the first difference, since the pictures after it would be drawn over a window
      // that is already wrong.
      ASSERT_EQ(Difference(changing.window, whole.window), "") << c.name << ", picture " << step;
    }
  }
}

// Each window pixel is the linear blend of its samples, across then down,
// of the picture enlarged to the whole multiple; the bars are black.
TEST_F(SurfacePathTest, ShowsThePictureSampledAsAGraphicsCardWould) {
  const WindowCase cases[] = {
      {"640x480", {640, 480}, {}},
      {"non-integer with bars", {1100, 700}, {}},
      {"smaller, square pixels", {500, 300}, {true, false}},
  };
  auto picture = std::make_unique<Page>();
  std::mt19937 random(11);
  // Neighbouring pixels mostly get unrelated colours, so a sample taken one column or row off, or
  // a wrong weight, gives a visibly different blend.
  for (uint8_t& pixel : *picture) pixel = static_cast<uint8_t>(random() % 16);
  for (const WindowCase& c : cases) {
    Shown shown = Open(c.size, c.shape);
    ASSERT_NE(shown.window, nullptr);
    ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *picture)), "");
    const PictureLayout layout = FitPictureToWindow(c.size, c.shape);
    // One sample for each window column and row the picture covers, counted from the picture's own
    // corner and not the window's. The vectors must have their size before BuildAxisSamples is
    // called, as it is given them to fill.
    std::vector<AxisSample> columns(static_cast<size_t>(layout.place.width));
    std::vector<AxisSample> rows(static_cast<size_t>(layout.place.height));
    BuildAxisSamples(kPixelWidth, layout.multipleX, columns);
    BuildAxisSamples(kPixelHeight, layout.multipleY, rows);
    const SDL_PixelFormat* format = SDL_GetWindowSurface(shown.window)->format;
    int wrong = 0;
    for (int y = 0; y < c.size.height; ++y) {
      for (int x = 0; x < c.size.width; ++x) {
        uint8_t got[3];
        SDL_GetRGB(PixelAt(shown.window, x, y), format, &got[0], &got[1], &got[2]);
        double expected[3] = {0, 0, 0};
        // Moves the window position to the picture's corner. Positions outside the picture are the
        // bars, for which the expected colour stays at the zeros set above.
        const int px = x - layout.place.x;
        const int py = y - layout.place.y;
        if (px >= 0 && py >= 0 && px < layout.place.width && py < layout.place.height) {
          const AxisSample& across = columns[static_cast<size_t>(px)];
          const AxisSample& down = rows[static_cast<size_t>(py)];
          // The weight belongs to the second sample and counts in 256ths: with 64, the result is
          // three quarters of the first and one quarter of the second.
          const double wx = across.weight / 256.0;
          const double wy = down.weight / 256.0;
          const auto colour = [&](int column, int row) {
            return kPalette[(*picture)[static_cast<size_t>(row * kPixelWidth + column)]];
          };
          const auto channel = [](Rgb rgb, int k) {
            return k == 0 ? rgb.r : k == 1 ? rgb.g : rgb.b;
          };
          for (int k = 0; k < 3; ++k) {
            // Blends across within one picture row; the line after it blends two such results
            // down. Both are kept as doubles, so this side adds no rounding of its own.
            const auto rowValue = [&](int row) {
              return (1 - wx) * channel(colour(across.first, row), k) +
                     wx * channel(colour(across.second, row), k);
            };
            expected[k] = (1 - wy) * rowValue(down.first) + wy * rowValue(down.second);
          }
        }
        // The order of the two conditions matters: wrong goes up only for a channel outside the
        // tolerance, and only the first three are printed. The full count is still checked after
        // the loops.
        for (int k = 0; k < 3; ++k) {
          // Two blends, each rounding down by less than one.
          if (std::abs(got[k] - expected[k]) > 2.0 && ++wrong <= 3) {
            ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " channel " << k << " is "
                          << int{got[k]} << ", not " << expected[k];
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// In text mode the presenter draws the text screen, with the cursor while
// the picture says it is on.
TEST_F(SurfacePathTest, ShowsTheTextScreenWithItsCursorWhileOn) {
  // With square pixels at this size one window pixel shows one picture pixel, so the positions
  // read below are also rows and columns of the text screen.
  Shown shown = Open(Size{640, 350}, {true, false});
  ASSERT_NE(shown.window, nullptr);
  auto screen = std::make_unique<ScreenMemory>();
  // A space has no lit pixels, so any yellow found in this cell must come from the cursor.
  screen->Cell(1, 1) = TextCell{' ', 0x1E};  // yellow on blue
  const SDL_PixelFormat* format = SDL_GetWindowSurface(shown.window)->format;
  const auto rgbAt = [&](int x, int y) {
    Rgb got{};
    SDL_GetRGB(PixelAt(shown.window, x, y), format, &got.r, &got.g, &got.b);
    return std::array<uint8_t, 3>{got.r, got.g, got.b};
  };
  constexpr std::array<uint8_t, 3> kYellow{0xFF, 0xFF, 0x55};
  constexpr std::array<uint8_t, 3> kBlue{0x00, 0x00, 0xAA};
  // The text memory is the same all three times and only the cursor flag changes, so the presenter
  // has to notice the flag by itself, both to remove the cursor and to bring it back. Row 10 lies
  // just above the cursor and stays blue throughout.
  for (const bool on : {true, false, true}) {
    ASSERT_EQ(Reason(shown.presenter->Show(Picture(*screen, on))), "");
    EXPECT_EQ(rgbAt(3, 11), on ? kYellow : kBlue) << on;
    EXPECT_EQ(rgbAt(3, 12), on ? kYellow : kBlue) << on;
    EXPECT_EQ(rgbAt(3, 10), kBlue) << on;
  }
}

TEST_F(SurfacePathTest, RedrawsOnlyAroundAChangedPixel) {
  Shown shown = Open(Size{640, 480}, {});
  ASSERT_NE(shown.window, nullptr);
  auto picture = std::make_unique<Page>();
  ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *picture)), "");
  // Marks in the same window rows, a few columns away from the change.
  const uint32_t mark = 0x00123456u;
  // The marks are put in behind the presenter's back and match nothing it would draw there. They
  // survive only if the next picture leaves those pixels alone.
  SetPixel(shown.window, 310, 240, mark);
  SetPixel(shown.window, 330, 240, mark);
  (*picture)[static_cast<size_t>(175 * kPixelWidth + 320)] = 15;
  // The changed pixel is in picture row 175 of 350, which falls on window row 240 of 480, and
  // column 320 keeps its number as the width is not scaled. The marks sit ten columns to either
  // side.
  ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *picture)), "");
  EXPECT_NE(PixelAt(shown.window, 320, 240), 0u);
  EXPECT_EQ(PixelAt(shown.window, 310, 240), mark);
  EXPECT_EQ(PixelAt(shown.window, 330, 240), mark);
}

// A window shorter than the picture reads no window row from some picture
// rows: a change there, as the first or last of a picture's changes, still
// lets the changes in the rows shown be drawn.
TEST_F(SurfacePathTest, AChangeInARowNotShownLeavesNoOtherUndrawn) {
  const Size size{200, 150};
  const PictureLayout layout = FitPictureToWindow(size, {});
  std::vector<AxisSample> rows(static_cast<size_t>(layout.place.height));
  BuildAxisSamples(kPixelHeight, layout.multipleY, rows);
  std::vector<bool> read(kPixelHeight, false);
  // Both rows of a sample count as read, even when the weight of one is zero, so a row left false
  // is one that no window row refers to.
  for (const AxisSample& row : rows) {
    read[row.first] = true;
    read[row.second] = true;
  }
  // The first and last picture rows are left out of the search, so the row found has a neighbour
  // on both sides to draw in.
  const auto unread = std::find(read.begin() + 1, read.end() - 1, false);
  ASSERT_NE(unread, read.end() - 1) << "every picture row is shown at this size";
  const auto skipped = static_cast<int>(unread - read.begin());
  // With the neighbour above, the unread row is the last one changed; with the neighbour below, it
  // is the first. That puts it at either end of the range of changes.
  for (const int shown : {skipped - 1, skipped + 1}) {
    SCOPED_TRACE(testing::Message() << "row " << skipped << " not shown, row " << shown);
    Shown changing = Open(size, {});
    Shown whole = Open(size, {});
    ASSERT_NE(changing.window, nullptr);
    ASSERT_NE(whole.window, nullptr);
    auto picture = std::make_unique<Page>();
    ASSERT_EQ(Reason(ShowPage(*changing.presenter, *changing.screen, *picture)), "");
    DrawLine(*picture, 0, skipped, kPixelWidth - 1, skipped, 14);
    DrawLine(*picture, 0, shown, kPixelWidth - 1, shown, 9);
    ASSERT_EQ(Reason(ShowPage(*changing.presenter, *changing.screen, *picture)), "");
    // This window has been shown nothing before, so its first picture is drawn whole and serves as
    // the reference.
    ASSERT_EQ(Reason(ShowPage(*whole.presenter, *whole.screen, *picture)), "");
    EXPECT_EQ(Difference(changing.window, whole.window), "");
  }
}

// With the CRT look every window pixel is the module's, after whole and
// changed-only redraws alike, and the bars stay black.
TEST_F(SurfacePathTest, CrtLookShowsTheRowsOfTheLookAtEachSize) {
  struct Case {
    Size size;
    Monitor monitor;
    int rowsPerLine;
  };
  // The expected number is how many whole times 350 picture lines go into the window's height:
  // 1080 rows give 3 for each line with 30 left over, and 1440 give 4 with 40 left over.
  const Case cases[] = {
      {{960, 700}, Monitor::Crisp, 2},
      {{1440, 1080}, Monitor::Crisp, 3},
      {{1440, 1080}, Monitor::Soft, 3},
      {{1920, 1440}, Monitor::Soft, 4},
  };
  const auto pictures = Pictures();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size.width << "x" << c.size.height << " " << MonitorName(c.monitor));
    Shown shown = Open(c.size, {}, Look::Crt, c.monitor);
    ASSERT_NE(shown.window, nullptr);
    const CrtLayout fit = FitCrtPicture(c.size, {});
    ASSERT_EQ(fit.rowsPerLine, c.rowsPerLine);
    const PixelRect place = fit.layout.place;
    const CrtPicture crt(place.width, fit.rowsPerLine, c.monitor);
    const SDL_PixelFormat* format = SDL_GetWindowSurface(shown.window)->format;
    std::vector<uint8_t> row(static_cast<size_t>(place.width) * 3);
    // Every fourth picture is taken, 0, 4, 8, 12 and 16, which still includes the one with lines
    // along the edges and the empty one at the end.
    for (size_t step = 0; step < pictures.size(); step += 4) {
      ASSERT_EQ(Reason(ShowPage(*shown.presenter, *shown.screen, *pictures[step])), "");
      EXPECT_TRUE(shown.presenter->ShowsCrt());
      int wrong = 0;
      for (int y = 0; y < c.size.height; ++y) {
        const bool inside = y >= place.y && y < place.y + place.height;
        // The module counts rows from the top of the picture, hence the subtraction. The buffer is
        // reused, so it holds the right row only while y stays the same.
        if (inside) crt.RenderRow(*pictures[step], y - place.y, row);
        for (int x = 0; x < c.size.width; ++x) {
          uint8_t got[3];
          SDL_GetRGB(PixelAt(shown.window, x, y), format, &got[0], &got[1], &got[2]);
          uint8_t expected[3] = {0, 0, 0};
          if (inside && x >= place.x && x < place.x + place.width) {
            std::memcpy(expected, &row[static_cast<size_t>(x - place.x) * 3], 3);
          }
          // No tolerance here, unlike the blended picture: the bytes must equal those of
          // CrtPicture.
          if (std::memcmp(got, expected, 3) != 0 && ++wrong <= 3) {
            ADD_FAILURE() << "picture " << step << ", pixel " << x << "," << y << ": "
                          << int{got[0]} << " " << int{got[1]} << " " << int{got[2]} << ", not "
                          << int{expected[0]} << " " << int{expected[1]} << " " << int{expected[2]};
          }
        }
      }
      ASSERT_EQ(wrong, 0) << "picture " << step;
    }
  }
}

// Shift+F11's steps: sharp, the look on the monitor asked for, the other,
// sharp again; each shows what a presenter opened so shows, and a window too
// small for the look shows the sharp picture.
TEST_F(SurfacePathTest, LookSwitchedLiveShowsWhatItWouldFromTheStart) {
  const auto pictures = Pictures();
  const Page& picture = *pictures[3];
  // The first size has room for the look and the second has not, so both outcomes of fits are
  // covered.
  for (const Size size : {Size{1440, 1080}, Size{640, 480}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    const bool fits = FitCrtPicture(size, {}).Fits();
    Shown live = Open(size, {});
    ASSERT_NE(live.window, nullptr);
    ASSERT_EQ(Reason(ShowPage(*live.presenter, *live.screen, picture)), "");
    const std::pair<Look, Monitor> steps[] = {
        {Look::Crt, Monitor::Crisp}, {Look::Crt, Monitor::Soft}, {Look::Sharp, Monitor::Crisp}};
    for (const auto& [look, monitor] : steps) {
      // What is asked for moves on even in a window too small for the look; ShowsCrt, checked
      // further down, tells whether it is really shown.
      live.presenter->NextLook();
      EXPECT_EQ(live.presenter->AskedLook(), look);
      EXPECT_EQ(live.presenter->AskedMonitor(), monitor);
      Shown fresh = Open(size, {}, look, monitor);
      ASSERT_NE(fresh.window, nullptr);
      // The page is the one already in live's memory, so no row gets stamped. The window can match
      // the fresh one only if the change of look itself causes a redraw.
      ASSERT_EQ(Reason(ShowPage(*live.presenter, *live.screen, picture)), "");
      ASSERT_EQ(Reason(ShowPage(*fresh.presenter, *fresh.screen, picture)), "");
      EXPECT_EQ(live.presenter->ShowsCrt(), look == Look::Crt && fits);
      EXPECT_EQ(Difference(live.window, fresh.window), "") << LookName(look);
    }
    if (!fits) {
      Shown asked = Open(size, {}, Look::Crt);
      Shown sharp = Open(size, {});
      ASSERT_EQ(Reason(ShowPage(*asked.presenter, *asked.screen, picture)), "");
      ASSERT_EQ(Reason(ShowPage(*sharp.presenter, *sharp.screen, picture)), "");
      EXPECT_EQ(Difference(asked.window, sharp.window), "");
    }
  }
}

// The renderer's path, on SDL's software renderer drawing into a surface:
// its blending of the overlay against the rows of the look.
class RendererPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1440, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    ASSERT_EQ(Reason(renderer_.Open(SDL_CreateSoftwareRenderer(surface_))), "");
  }
  void TearDown() override {
    // The renderer is closed before the surface is freed, because SDL's software renderer draws
    // into that surface.
    renderer_.Close();
    SDL_FreeSurface(surface_);
  }
  // The brightness (red + green + blue) of each row of the picture's place.
  std::vector<int64_t> RowBrightness(const PixelRect& place) const {
    std::vector<int64_t> rows(static_cast<size_t>(place.height));
    for (int y = 0; y < place.height; ++y) {
      const auto* pixels =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                            static_cast<ptrdiff_t>(place.y + y) * surface_->pitch);
      for (int x = place.x; x < place.x + place.width; ++x) {
        // The surface was created as ARGB8888, so red, green and blue sit at bits 16, 8 and 0, and
        // alpha is left out of the sum. A white pixel adds 765.
        const uint32_t p = pixels[x];
        rows[static_cast<size_t>(y)] += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      }
    }
    return rows;
  }
  Status Show(const Page& page) {
    // A new tracker each time knows nothing of the page shown before, so the result does not
    // depend on the order of the calls.
    ChangeTracker changes;
    changes.Update(page);
    return renderer_.Show(page, changes);
  }

  SDL_Surface* surface_ = nullptr;
  TextureRenderer renderer_;
};

TEST_F(RendererPathTest, CrtLookKeepsTheRowsOfTheLook) {
  for (const Monitor monitor : {Monitor::Crisp, Monitor::Soft}) {
    SCOPED_TRACE(MonitorName(monitor));
    ASSERT_EQ(Reason(renderer_.Layout({}, Look::Crt, monitor)), "");
    ASSERT_TRUE(renderer_.ShowsCrt());
    const CrtLayout fit = FitCrtPicture({1440, 1080}, {});
    const BeamProfile beams(fit.rowsPerLine, monitor);
    const int n = fit.rowsPerLine;
    // A white page: the rows of every line alike, the middle brightest, each
    // as the module shades white, and the light kept within 10%.
    auto white = std::make_unique<Page>();
    white->fill(15);
    ASSERT_EQ(Reason(Show(*white)), "");
    const std::vector<int64_t> rows = RowBrightness(fit.layout.place);
    const int64_t full = int64_t{255} * 3 * fit.layout.place.width;
    int64_t total = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
      total += rows[y];
      // The position of this row within its picture line. With three rows a line, row 7 is row 1
      // of the line that starts at row 6; it must equal row 1 of the whole picture and be no
      // brighter than the middle row of its own line.
      const int inBeam = static_cast<int>(y) % n;
      EXPECT_EQ(rows[y], rows[y % static_cast<size_t>(n)]) << y;
      EXPECT_LE(rows[y],
                rows[y - static_cast<size_t>(inBeam) + static_cast<size_t>(beams.MiddleRow())]);
      EXPECT_NEAR(static_cast<double>(rows[y]) / static_cast<double>(full),
                  beams.Shade(inBeam, 255) / 255.0, 1 / 255.0)
          << y;
    }
    // The average row must reach nine tenths of full white. Multiplying both sides keeps the
    // comparison in integers.
    EXPECT_GE(total * 10, full * 9 * static_cast<int64_t>(rows.size()));
    // Black stays black; a lit pixel lights its own line's rows only.
    auto page = std::make_unique<Page>();
    (*page)[static_cast<size_t>(100 * kPixelWidth + 300)] = 15;
    ASSERT_EQ(Reason(Show(*page)), "");
    const std::vector<int64_t> lit = RowBrightness(fit.layout.place);
    for (size_t y = 0; y < lit.size(); ++y) {
      EXPECT_EQ(lit[y] > 0, y / static_cast<size_t>(n) == 100) << y;
    }
  }
  // Sharp again: the rows of the sharp picture, no overlay.
  ASSERT_EQ(Reason(renderer_.Layout({}, Look::Sharp)), "");
  EXPECT_FALSE(renderer_.ShowsCrt());
}

}  // namespace
}  // namespace orbilux
