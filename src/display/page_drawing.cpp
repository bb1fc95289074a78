/*
 * Draws line pictures on two pages and keeps, for each page, a list of the lines on it. SwapPages
 * makes the shown page the one to draw on, EraseActivePage paints over the lines in its list, and
 * DrawSegments draws the new ones and overwrites that list. Erasing must therefore come before
 * drawing, while the list still describes what is on the page.
 */
#include "display/page_drawing.h"

#include "geometry/projection.h"

namespace orbilux {

namespace {

// Page 1 has list 1 and every other number falls to list 0, so the index is never out of step with
// a stray page number.
size_t ListOf(int16_t page) { return page == 1 ? 1 : 0; }

}  // namespace

void SwapPages(PagePair& pages, PcServices& services) {
  const int16_t shown = pages.activePage;
  pages.activePage = pages.visiblePage;
  pages.visiblePage = shown;
  services.SelectScreen(ScreenMode::Graphics, pages.activePage, pages.visiblePage);
}

void EraseActivePage(const PagePair& pages, PcServices& services) {
  const EraseList& list = pages.lists[ListOf(pages.activePage)];
  for (int16_t k = 0; k < list.lineCount; ++k) {
    const auto n = static_cast<size_t>(k);
    services.SetLineFirstPoint(list.firstX[n], list.firstY[n]);
    services.SetLineSecondPoint(list.secondX[n], list.secondY[n]);
    services.DrawLine(0, kSolidPattern, kPlainLine);
  }
}

void DrawSegments(const ModelState& model, const PointIndex& points, const ScreenPoints& screen,
                  PagePair& pages, PcServices& services) {
  EraseList& list = pages.lists[ListOf(pages.activePage)];
  size_t n = 0;
  for (size_t i = 0; i < static_cast<size_t>(model.segmentCount); ++i) {
    const auto s = static_cast<size_t>(points.SegStart[i]);
    const auto e = static_cast<size_t>(points.SegEnd[i]);
    // One hidden end drops the whole segment; it is not cut at the near limit.
    if (screen.ScreenX[s] == kHiddenColumn) continue;
    if (screen.ScreenX[e] == kHiddenColumn) continue;
    services.SetLineFirstPoint(screen.ScreenX[e], screen.ScreenY[e]);
    services.SetLineSecondPoint(screen.ScreenX[s], screen.ScreenY[s]);
    services.DrawLine(model.SegmentTable[i].colour, kSolidPattern, kPlainLine);
    list.firstX[n] = screen.ScreenX[e];
    list.firstY[n] = screen.ScreenY[e];
    list.secondX[n] = screen.ScreenX[s];
    list.secondY[n] = screen.ScreenY[s];
    // Counts lines drawn, not segments, so skipped segments leave no gaps in the list.
    ++n;
  }
  // With nothing drawn this stores 0, and the next erase of this page does nothing.
  list.lineCount = static_cast<int16_t>(n);
}

}  // namespace orbilux
