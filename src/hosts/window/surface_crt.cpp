// The window surface's CRT look: each output row shows its source line, each
// output column the blend of two neighbouring pixels, through the beam's
// shade of that row: one table entry a pixel, the tables made at layout.
#include <cassert>

#include "hosts/window/surface_presenter.h"

namespace orbilux {

// The tables of columnBlends_ (a colour pair's blend at each column weight)
// with each colour channel shaded as row `row` of the beam shows it, for
// every row of a beam. The channels are bytes (CanDrawOn), the blends the
// module's MixChannel, so every pixel is the module's.
void SurfacePresenter::LayoutCrt(const CrtLayout& crt, Monitor monitor) {
  const BeamProfile beams(crt.rowsPerLine, monitor);
  const SDL_PixelFormat& format = *surface_->format;
  const uint32_t shifts[] = {format.Rshift, format.Gshift, format.Bshift};
  crtShades_ = columnBlends_.size();
  crtBlends_.resize(crtShades_ * static_cast<size_t>(crt.rowsPerLine));
  for (int row = 0; row < crt.rowsPerLine; ++row) {
    const std::span<const uint8_t, 256> curve = beams.Curve(row);
    uint32_t* shaded = crtBlends_.data() + crtShades_ * static_cast<size_t>(row);
    for (size_t i = 0; i < crtShades_; ++i) {
      uint32_t pixel = columnBlends_[i];
      for (const uint32_t shift : shifts) {
        const uint32_t channel = (pixel >> shift) & 0xFFu;
        pixel = (pixel & ~(0xFFu << shift)) | uint32_t{curve[channel]} << shift;
      }
      shaded[i] = pixel;
    }
  }
}

void SurfacePresenter::DrawCrtRow(std::span<const uint8_t, kPixelCount> picture, int outRow,
                                  std::span<const OutputRun> runs, uint32_t* out) const {
  assert(crtRows_ > 0);
  const auto r = static_cast<size_t>(outRow);
  const uint8_t* line = picture.data() + size_t{rows_[r].first} * kPixelWidth;
  const uint32_t* shaded = crtBlends_.data() + crtShades_ * (r % static_cast<size_t>(crtRows_));
  const AxisSample* columns = columns_.data();
  const uint16_t* tables = columnTable_.data();
  for (const OutputRun& run : runs) {
    for (int o = run.first; o <= run.last; ++o) {
      const auto c = static_cast<size_t>(o);
      const unsigned pair = (unsigned{line[columns[c].first]} << 4) | line[columns[c].second];
      out[o] = shaded[size_t{tables[c]} * 256 + pair];
    }
  }
}

}  // namespace orbilux
