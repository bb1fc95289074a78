#include "platform/window/presenter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbilux {
namespace {

// Changed columns closer than this are redrawn as one run: a run costs
// about as much as this many pixels.
constexpr int kJoinGap = 4;
// Unchanged pixels a rectangle sent to the window may carry rather than be
// split in two.
constexpr int64_t kRectangleCost = 2048;

// Blends two pixels of 8-bit channels at byte boundaries, `b` weighing
// w / 256, two channels per multiply.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t evens = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t odds =
      ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  return evens | (odds << 8);
}

bool EightBitChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

// SDL's renderers that draw with the CPU: not worth their cost here.
bool DrawsOnGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return true;
  // Mesa's software OpenGL passes for accelerated.
  using GetString = const unsigned char* (*)(unsigned int);
  auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return true;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return true;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (std::strstr(name, software) != nullptr) return false;
  }
  return true;
}

bool SoftwareAskedFor() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver != nullptr && std::strcmp(driver, "software") == 0;
}

}  // namespace

// --- ChangeTracker ------------------------------------------------------------

namespace {

// One bit per byte of the 64 at `now` that differs from its match at
// `before`: bit k for byte k.
inline uint64_t ChangedBytes(const uint8_t* now, const uint8_t* before) {
#if defined(__SSE2__)
  uint64_t same = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + 16 * part));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * part));
    const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    same |= uint64_t{equal} << (16 * part);
  }
  return ~same;
#else
  constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Fu;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  // Gathers bit 8k into bit 56 + k: every pair of set bits lands on its own
  // power of two, so nothing carries.
  constexpr uint64_t kGatherBytes = 0x0102040810204080u;
  uint64_t changed = 0;
  for (int part = 0; part < 8; ++part) {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, now + 8 * part, sizeof a);
    std::memcpy(&b, before + 8 * part, sizeof b);
    uint64_t x = a ^ b;
    if (x == 0) continue;
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    // The top bit of each byte set when any of its bits is.
    const uint64_t nonZero = (((x & kLowSevenBits) + kLowSevenBits) | x) & kHighBits;
    changed |= (((nonZero >> 7) * kGatherBytes) >> 56) << (8 * part);
  }
  return changed;
#endif
}

}  // namespace

bool ChangeTracker::Update(std::span<const uint8_t, kPixelCount> picture) {
  firstRow_ = kPictureHeight;
  lastRow_ = -1;
  for (int row = 0; row < kPictureHeight; ++row) {
    const auto r = static_cast<size_t>(row);
    const uint8_t* now = picture.data() + r * kPictureWidth;
    uint8_t* before = last_.data() + r * kPictureWidth;
    RowMask& changed = changed_[r];
    uint64_t any = 0;
    if (forgotten_) {
      changed.fill(~uint64_t{0});
      std::memcpy(before, now, kPictureWidth);
      any = 1;
    } else {
      for (size_t word = 0; word < changed.size(); ++word) {
        const uint64_t bits = ChangedBytes(now + word * 64, before + word * 64);
        changed[word] = bits;
        any |= bits;
      }
      if (any != 0) std::memcpy(before, now, kPictureWidth);
    }
    if (any == 0) {
      firstColumn_[r] = -1;
      continue;
    }
    size_t firstWord = 0;
    while (changed[firstWord] == 0) ++firstWord;
    size_t lastWord = changed.size() - 1;
    while (changed[lastWord] == 0) --lastWord;
    firstColumn_[r] = static_cast<int16_t>(
        firstWord * 64 + static_cast<size_t>(std::countr_zero(changed[firstWord])));
    lastColumn_[r] = static_cast<int16_t>(lastWord * 64 + 63 -
                                          static_cast<size_t>(std::countl_zero(changed[lastWord])));
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = row;
  }
  forgotten_ = false;
  return lastRow_ >= 0;
}

// --- Presenter ------------------------------------------------------------------

Presenter::~Presenter() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

bool Presenter::Open(SDL_Window* window, PictureShape shape) {
  window_ = window;
  shape_ = shape;
  if (!SoftwareAskedFor()) {
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ != nullptr && !DrawsOnGpu(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    gpu_ = renderer_ != nullptr;
  }
  if (renderer_ == nullptr) {
    surface_ = SDL_GetWindowSurface(window);
    if (surface_ == nullptr || !EightBitChannels(*surface_->format)) {
      // An unusual surface: SDL's own software renderer copes with any.
      surface_ = nullptr;
      renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (renderer_ == nullptr) return false;
    }
  }
  if (renderer_ != nullptr) {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kPictureWidth, kPictureHeight);
    if (picture_ == nullptr) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    for (size_t c = 0; c < kPalette.size(); ++c) {
      texturePalette_[c] = 0xFF000000u | uint32_t{kPalette[c].r} << 16 |
                           uint32_t{kPalette[c].g} << 8 | kPalette[c].b;
    }
  }
  relayout_ = true;
  return Layout();
}

const char* Presenter::PathName() const {
  if (surface_ != nullptr || renderer_ == nullptr) return "window surface";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "renderer";
  return info.name;
}

bool Presenter::Layout() {
  relayout_ = false;
  redrawAll_ = true;
  return renderer_ != nullptr ? LayoutRenderer() : LayoutSurface();
}

bool Presenter::Show(std::span<const uint8_t, kPixelCount> picture) {
  if (relayout_ && !Layout()) return false;
  if (redrawAll_) changes_.ForgetAll();
  if (!changes_.Update(picture)) return true;
  const bool shown = renderer_ != nullptr ? ShowWithRenderer(picture) : ShowOnSurface(picture);
  redrawAll_ = !shown;
  return shown;
}

// --- With SDL's renderer ------------------------------------------------------

bool Presenter::LayoutRenderer() {
  Size window;
  if (SDL_GetRendererOutputSize(renderer_, &window.width, &window.height) != 0) return false;
  layout_ = FitPicture(window, shape_);
  if (enlarged_ != nullptr) {
    SDL_DestroyTexture(enlarged_);
    enlarged_ = nullptr;
  }
  const int width = layout_.multipleX * kPictureWidth;
  const int height = layout_.multipleY * kPictureHeight;
  if (width == layout_.place.width && height == layout_.place.height) return true;
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
  if (enlarged_ == nullptr) return false;
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  return true;
}

bool Presenter::ShowWithRenderer(std::span<const uint8_t, kPixelCount> picture) {
  // Only the band of rows that changed goes up to the texture.
  const int first = changes_.FirstRow();
  const int last = changes_.LastRow();
  if (last >= first) {
    const SDL_Rect band{0, first, kPictureWidth, last - first + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, &band, &pixels, &pitch) != 0) return false;
    for (int row = first; row <= last; ++row) {
      const uint8_t* source = picture.data() + static_cast<size_t>(row) * kPictureWidth;
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                              static_cast<ptrdiff_t>(row - first) * pitch);
      for (int x = 0; x < kPictureWidth; ++x) out[x] = texturePalette_[source[x]];
    }
    SDL_UnlockTexture(picture_);
  }
  SDL_Texture* shown = picture_;
  if (enlarged_ != nullptr) {
    if (SDL_SetRenderTarget(renderer_, enlarged_) != 0) return false;
    const bool copied = SDL_RenderCopy(renderer_, picture_, nullptr, nullptr) == 0;
    if (SDL_SetRenderTarget(renderer_, nullptr) != 0 || !copied) return false;
    shown = enlarged_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (SDL_RenderClear(renderer_) != 0) return false;
  const SDL_Rect place{layout_.place.x, layout_.place.y, layout_.place.width, layout_.place.height};
  if (SDL_RenderCopy(renderer_, shown, nullptr, &place) != 0) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

// --- On the window surface ------------------------------------------------------

bool Presenter::LayoutSurface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr || !EightBitChannels(*surface_->format)) return false;
  layout_ = FitPicture(Size{surface_->w, surface_->h}, shape_);
  const auto width = static_cast<size_t>(layout_.place.width);
  const auto height = static_cast<size_t>(layout_.place.height);
  columns_.resize(width);
  rows_.resize(height);
  BuildAxisSamples(kPictureWidth, layout_.multipleX, columns_);
  BuildAxisSamples(kPictureHeight, layout_.multipleY, rows_);
  firstOutColumn_.assign(kPictureWidth, INT32_MAX);
  lastOutColumn_.assign(kPictureWidth, -1);
  for (size_t o = 0; o < width; ++o) {
    for (const uint16_t source : {columns_[o].first, columns_[o].second}) {
      firstOutColumn_[source] = std::min(firstOutColumn_[source], static_cast<int32_t>(o));
      lastOutColumn_[source] = std::max(lastOutColumn_[source], static_cast<int32_t>(o));
    }
  }
  // A narrower picture skips some source columns. A run of columns starts
  // at the first output column reading any column from its first on, and
  // ends at the last one reading any column up to its last: outputs read
  // neighbouring columns, so a run no output reads comes out empty.
  for (size_t c = kPictureWidth - 1; c-- > 0;) {
    firstOutColumn_[c] = std::min(firstOutColumn_[c], firstOutColumn_[c + 1]);
  }
  for (size_t c = 1; c < kPictureWidth; ++c) {
    lastOutColumn_[c] = std::max(lastOutColumn_[c], lastOutColumn_[c - 1]);
  }
  firstOutRow_.assign(kPictureHeight, INT32_MAX);
  lastOutRow_.assign(kPictureHeight, -1);
  for (size_t o = 0; o < height; ++o) {
    for (const uint16_t source : {rows_[o].first, rows_[o].second}) {
      firstOutRow_[source] = std::min(firstOutRow_[source], static_cast<int32_t>(o));
      lastOutRow_[source] = std::max(lastOutRow_[source], static_cast<int32_t>(o));
    }
  }
  // Runs are at least kJoinGap + 1 columns apart.
  runs_.resize(kPictureHeight * (kPictureWidth / (kJoinGap + 1) + 1));
  redrawnFirst_.assign(height, INT32_MAX);
  redrawnLast_.assign(height, -1);
  bands_.reserve(height + 1);
  scaledRows_.assign(width * kPictureHeight, 0);
  for (size_t c = 0; c < kPalette.size(); ++c) {
    surfacePalette_[c] = SDL_MapRGB(surface_->format, kPalette[c].r, kPalette[c].g, kPalette[c].b);
  }
  return true;
}

// The changed part of source row `row`, scaled to the output width.
void Presenter::ScaleRow(std::span<const uint8_t, kPixelCount> picture, int row, int firstOut,
                         int lastOut) {
  const uint8_t* source = picture.data() + static_cast<size_t>(row) * kPictureWidth;
  uint32_t* out = scaledRows_.data() + static_cast<size_t>(row) * columns_.size();
  const auto& palette = surfacePalette_;
  const int multiple = layout_.multipleX;
  if (multiple * kPictureWidth == layout_.place.width) {
    // A whole multiple across: each source pixel is repeated, nothing blends.
    for (int x = firstOut / multiple; x <= lastOut / multiple; ++x) {
      std::fill_n(out + x * multiple, multiple, palette[source[x]]);
    }
    return;
  }
  for (int o = firstOut; o <= lastOut; ++o) {
    const AxisSample& column = columns_[static_cast<size_t>(o)];
    uint32_t pixel = palette[source[column.first]];
    if (column.weight != 0) pixel = Blend(pixel, palette[source[column.second]], column.weight);
    out[o] = pixel;
  }
}

// Scales the changed runs of each source row, then redraws them in the
// output rows that read that row, and sends the redrawn parts to the window
// in a few rectangles.
bool Presenter::ShowOnSurface(std::span<const uint8_t, kPixelCount> picture) {
  const int firstRow = changes_.FirstRow();
  const int lastRow = changes_.LastRow();
  // A picture as wide as the source reads the source pixels themselves.
  const bool sourceWidth = layout_.place.width == kPictureWidth;
  uint32_t runCount = 0;
  for (int row = firstRow; row <= lastRow; ++row) {
    runStart_[static_cast<size_t>(row)] = runCount;
    if (!changes_.RowChanged(row)) continue;
    ForEachRun(changes_.Changed(row), kJoinGap, [&](int first, int last) {
      const int firstOut = FirstOut(first);
      const int lastOut = LastOut(last);
      if (firstOut > lastOut) return;
      if (!sourceWidth) ScaleRow(picture, row, firstOut, lastOut);
      runs_[runCount++] = OutputRun{firstOut, lastOut};
    });
  }
  runStart_[static_cast<size_t>(lastRow + 1)] = runCount;

  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  if (redrawAll_) SDL_FillRect(surface_, nullptr, surfacePalette_[0]);
  const Rect& place = layout_.place;
  const size_t width = columns_.size();
  int firstOutRow = INT32_MAX;
  int lastOutRow = -1;
  for (int row = firstRow; row <= lastRow; ++row) {
    const OutputRun* begin = runs_.data() + runStart_[static_cast<size_t>(row)];
    const OutputRun* end = runs_.data() + runStart_[static_cast<size_t>(row + 1)];
    if (begin == end) continue;
    const int rowFirst = firstOutRow_[static_cast<size_t>(row)];
    const int rowLast = lastOutRow_[static_cast<size_t>(row)];
    firstOutRow = std::min(firstOutRow, rowFirst);
    lastOutRow = std::max(lastOutRow, rowLast);
    // An output row that reads two changed source rows is redrawn for
    // each: the second time the same pixels again.
    for (int outRow = rowFirst; outRow <= rowLast; ++outRow) {
      const AxisSample& sample = rows_[static_cast<size_t>(outRow)];
      uint32_t* out =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                      static_cast<ptrdiff_t>(place.y + outRow) * surface_->pitch) +
          place.x;
      const uint32_t weight = sample.weight;
      if (sourceWidth) {
        const uint8_t* top = picture.data() + size_t{sample.first} * kPictureWidth;
        const uint8_t* bottom = picture.data() + size_t{sample.second} * kPictureWidth;
        const auto& palette = surfacePalette_;
        for (const OutputRun* run = begin; run != end; ++run) {
          const int first = run->first;
          const int last = run->last;
          if (weight == 0) {
            for (int o = first; o <= last; ++o) out[o] = palette[top[o]];
          } else {
            for (int o = first; o <= last; ++o) {
              out[o] = Blend(palette[top[o]], palette[bottom[o]], weight);
            }
          }
        }
      } else {
        const uint32_t* top = scaledRows_.data() + size_t{sample.first} * width;
        const uint32_t* bottom = scaledRows_.data() + size_t{sample.second} * width;
        for (const OutputRun* run = begin; run != end; ++run) {
          const int first = run->first;
          const int last = run->last;
          if (weight == 0) {
            std::memcpy(out + first, top + first,
                        static_cast<size_t>(last - first + 1) * sizeof(uint32_t));
          } else {
            for (int o = first; o <= last; ++o) out[o] = Blend(top[o], bottom[o], weight);
          }
        }
      }
      const auto r = static_cast<size_t>(outRow);
      redrawnFirst_[r] = std::min(redrawnFirst_[r], begin->first);
      redrawnLast_[r] = std::max(redrawnLast_[r], (end - 1)->last);
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);

  bands_.clear();
  for (int outRow = firstOutRow; outRow <= lastOutRow; ++outRow) {
    const auto r = static_cast<size_t>(outRow);
    if (redrawnFirst_[r] > redrawnLast_[r]) continue;
    AddToBands(outRow, redrawnFirst_[r], redrawnLast_[r]);
    redrawnFirst_[r] = INT32_MAX;
    redrawnLast_[r] = -1;
  }
  if (redrawAll_) return SDL_UpdateWindowSurface(window_) == 0;
  if (bands_.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size())) == 0;
}

// Each rectangle costs the window system about as much as sending a few
// thousand more pixels, so a row joins the band above it unless that would
// send many more pixels than were redrawn.
void Presenter::AddToBands(int row, int first, int last) {
  const SDL_Rect done{layout_.place.x + first, layout_.place.y + row, last - first + 1, 1};
  if (!bands_.empty()) {
    SDL_Rect& band = bands_.back();
    if (band.y + band.h == done.y) {
      const int left = std::min(band.x, done.x);
      const int right = std::max(band.x + band.w, done.x + done.w);
      const int64_t sent = int64_t{right - left} * (band.h + 1);
      if (sent - (bandDrawn_ + done.w) <= kRectangleCost) {
        band.x = left;
        band.w = right - left;
        band.h += 1;
        bandDrawn_ += done.w;
        return;
      }
    }
  }
  bands_.push_back(done);
  bandDrawn_ = done.w;
}

}  // namespace orbilux
