// Page-flipped drawing: each frame draws on the page that is not shown, and
// erases what that page showed by drawing its recorded lines again in colour 0.
#pragma once

#include "state/demo_state.h"
#include "state/pc_services.h"

namespace orbilux {

inline constexpr int16_t kSolidPattern = -1;
inline constexpr int16_t kPlainLine = 0;

// Exchanges the pages and selects them in the graphics mode.
void SwapPages(PagePair& pages, PcServices& services);
// Draws the active page's recorded lines again in the background colour.
void EraseActivePage(const PagePair& pages, PcServices& services);
// Draws every segment whose two ends are shown, end point first, and records
// each line in the active page's erase list.
void DrawSegments(const ModelState& model, const PointIndex& points, const ScreenPoints& screen,
                  PagePair& pages, PcServices& services);

}  // namespace orbilux
