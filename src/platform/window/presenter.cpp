#include "platform/window/presenter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orbilux {
namespace {

// Blends two pixels of 8-bit channels at byte boundaries, `b` weighing
// w / 256, two channels per multiply.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t evens = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t odds = ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) >> 8) &
                        0x00FF00FFu;
  return evens | (odds << 8);
}

bool EightBitChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 &&
         format.Bloss == 0 && format.Rshift % 8 == 0 && format.Gshift % 8 == 0 &&
         format.Bshift % 8 == 0;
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

bool ChangeTracker::Update(std::span<const uint8_t, kPixelCount> picture) {
  firstRow_ = kPictureHeight;
  lastRow_ = -1;
  for (int row = 0; row < kPictureHeight; ++row) {
    const auto r = static_cast<size_t>(row);
    const uint8_t* now = picture.data() + r * kPictureWidth;
    uint8_t* before = last_.data() + r * kPictureWidth;
    uint16_t chunks = 0;
    if (forgotten_) {
      chunks = static_cast<uint16_t>((1u << kChunks) - 1);
    } else if (std::memcmp(now, before, kPictureWidth) != 0) {
      for (int c = 0; c < kChunks; ++c) {
        const size_t at = static_cast<size_t>(c * kChunkWidth);
        if (std::memcmp(now + at, before + at, kChunkWidth) != 0) chunks |= uint16_t(1u << c);
      }
    }
    chunks_[r] = chunks;
    if (chunks == 0) {
      firstColumn_[r] = -1;
      continue;
    }
    int first = std::countr_zero(chunks) * kChunkWidth;
    int last = (16 - std::countl_zero(chunks)) * kChunkWidth - 1;
    if (!forgotten_) {
      while (now[first] == before[first]) ++first;
      while (now[last] == before[last]) --last;
    }
    firstColumn_[r] = static_cast<int16_t>(first);
    lastColumn_[r] = static_cast<int16_t>(last);
    std::memcpy(before, now, kPictureWidth);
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
  const SDL_Rect place{layout_.place.x, layout_.place.y, layout_.place.width,
                       layout_.place.height};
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

// Scales the changed chunks of each source row, then redraws, in each output
// row, the columns that read a changed chunk of its one or two source rows,
// and sends runs of redrawn rows to the window as one rectangle each.
bool Presenter::ShowOnSurface(std::span<const uint8_t, kPixelCount> picture) {
  constexpr int kChunk = ChangeTracker::kChunkWidth;
  // The output columns [first, last] of each run of set chunks in `chunks`.
  const auto forEachRun = [this](uint16_t chunks, auto&& action) {
    while (chunks != 0) {
      const int first = std::countr_zero(chunks);
      const int length = std::countr_one(static_cast<uint16_t>(chunks >> first));
      action(FirstOut(first * kChunk), LastOut((first + length) * kChunk - 1));
      chunks = static_cast<uint16_t>(chunks & ~(((1u << length) - 1) << first));
    }
  };
  for (int row = changes_.FirstRow(); row <= changes_.LastRow(); ++row) {
    forEachRun(changes_.Chunks(row),
               [&](int firstOut, int lastOut) { ScaleRow(picture, row, firstOut, lastOut); });
  }
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  if (redrawAll_) SDL_FillRect(surface_, nullptr, surfacePalette_[0]);
  bands_.clear();
  const Rect& place = layout_.place;
  const size_t width = columns_.size();
  for (int outRow = 0; outRow < place.height; ++outRow) {
    const AxisSample& row = rows_[static_cast<size_t>(outRow)];
    const auto chunks = static_cast<uint16_t>(changes_.Chunks(row.first) | changes_.Chunks(row.second));
    if (chunks == 0) continue;
    uint32_t* out = reinterpret_cast<uint32_t*>(
        static_cast<uint8_t*>(surface_->pixels) +
        static_cast<ptrdiff_t>(place.y + outRow) * surface_->pitch) + place.x;
    const uint32_t* top = scaledRows_.data() + size_t{row.first} * width;
    const uint32_t* bottom = scaledRows_.data() + size_t{row.second} * width;
    forEachRun(chunks, [&](int firstOut, int lastOut) {
      if (row.weight == 0) {
        std::memcpy(out + firstOut, top + firstOut,
                    static_cast<size_t>(lastOut - firstOut + 1) * sizeof(uint32_t));
      } else {
        for (int o = firstOut; o <= lastOut; ++o) out[o] = Blend(top[o], bottom[o], row.weight);
      }
    });

    const int firstOut = FirstOut(std::countr_zero(chunks) * kChunk);
    const int lastOut = LastOut((16 - std::countl_zero(chunks)) * kChunk - 1);
    const SDL_Rect done{place.x + firstOut, place.y + outRow, lastOut - firstOut + 1, 1};
    if (!bands_.empty() && bands_.back().y + bands_.back().h == done.y) {
      SDL_Rect& band = bands_.back();
      const int right = std::max(band.x + band.w, done.x + done.w);
      band.x = std::min(band.x, done.x);
      band.w = right - band.x;
      band.h += 1;
    } else {
      bands_.push_back(done);
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (redrawAll_) return SDL_UpdateWindowSurface(window_) == 0;
  if (bands_.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size())) == 0;
}

}  // namespace orbilux
