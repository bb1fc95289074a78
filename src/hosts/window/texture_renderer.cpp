/*
 * Draws a palette-indexed picture through an SDL renderer in up to three passes. Open must come
 * first, since it sets the renderer the rest draw with; Layout then decides which extra textures
 * exist, and Show reads that choice from whether enlarged_ and overlay_ are null. The picture
 * texture keeps its contents between calls, so a Show uploads just the changed rows yet redraws
 * the whole window. SDL failures that are checked come back as a Status, and Close may follow at
 * any point.
 */
#include "hosts/window/texture_renderer.h"

#include <cstring>
#include <vector>

#include "hosts/window/sdl_failure.h"
#include "picture/palette.h"

namespace orbilux {

// Textures go before the renderer, because SDL frees a renderer's textures along with it and the
// pointers would then dangle. Nulling them makes a second Close, such as the destructor's, do
// nothing.
void TextureRenderer::Close() {
  if (overlay_ != nullptr) SDL_DestroyTexture(overlay_);
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  enlarged_ = nullptr;
  overlay_ = nullptr;
  picture_ = nullptr;
  renderer_ = nullptr;
}

bool TextureRenderer::DrawsOnGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return false;
  // The six-letter prefix also matches "opengles" and "opengles2". From here on, a question the
  // driver leaves unanswered counts as a GPU.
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

Status TextureRenderer::Open(SDL_Renderer* renderer) {
  // Stored before anything can fail, so Close destroys the renderer even when the texture could
  // not be made.
  renderer_ = renderer;
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kPixelWidth, kPixelHeight);
  if (picture_ == nullptr) return Failure(SdlFailure());
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  return {};
}

// One column of the picture's height: each row the shade the beam gives
// white on it, which the renderer multiplies the picture by.
Status TextureRenderer::MakeOverlay(int rowsPerLine, Monitor monitor) {
  const BeamProfile beams(rowsPerLine, monitor);
  const int height = rowsPerLine * kPixelHeight;
  overlay_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, height);
  if (overlay_ == nullptr) return Failure(SdlFailure());
  SDL_SetTextureScaleMode(overlay_, SDL_ScaleModeNearest);
  // Modulation multiplies what is already drawn by shade / 255: 255 leaves it as it is, 0 makes it
  // black.
  if (SDL_SetTextureBlendMode(overlay_, SDL_BLENDMODE_MOD) != 0) return Failure(SdlFailure());
  std::vector<uint32_t> shades(static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    const uint32_t white = beams.Shade(row % rowsPerLine, 255);
    shades[static_cast<size_t>(row)] = 0xFF000000u | white << 16 | white << 8 | white;
  }
  if (SDL_UpdateTexture(overlay_, nullptr, shades.data(), 4) != 0) return Failure(SdlFailure());
  return {};
}

const char* TextureRenderer::Name() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "renderer";
  return info.name;
}

Status TextureRenderer::Layout(PictureShape shape, Look look, Monitor monitor) {
  Size window;
  if (SDL_GetRendererOutputSize(renderer_, &window.width, &window.height) != 0) {
    return Failure(SdlFailure());
  }
  const CrtLayout crt = look == Look::Crt ? FitCrtPicture(window, shape) : CrtLayout{};
  layout_ = crt.Fits() ? crt.layout : FitPictureToWindow(window, shape);
  // Dropped even if the new layout needs none, since Show takes a non-null enlarged_ as the
  // texture to present.
  if (enlarged_ != nullptr) {
    SDL_DestroyTexture(enlarged_);
    enlarged_ = nullptr;
  }
  if (overlay_ != nullptr) {
    SDL_DestroyTexture(overlay_);
    overlay_ = nullptr;
  }
  if (crt.Fits()) {
    if (Status made = MakeOverlay(crt.rowsPerLine, monitor); !made) return made;
  }
  const int width = layout_.multipleX * kPixelWidth;
  const int height = layout_.multipleY * kPixelHeight;
  // At an exact multiple, such as 2 x 2 filling a place of 1280x700, the nearest-neighbour copy in
  // Show is enough and no second pass is needed.
  if (width == layout_.place.width && height == layout_.place.height) return {};
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
  if (enlarged_ == nullptr) return Failure(SdlFailure());
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  return {};
}

Status TextureRenderer::Show(std::span<const uint8_t, kPixelCount> picture,
                             const ChangeTracker& changes) {
  // Only the band of rows that changed goes up to the texture.
  const int first = changes.FirstRow();
  const int last = changes.LastRow();
  // With no changed row, last is below first and the upload is skipped, but the window is still
  // presented.
  if (last >= first) {
    const SDL_Rect band{0, first, kPixelWidth, last - first + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, &band, &pixels, &pitch) != 0) return Failure(SdlFailure());
    for (int row = first; row <= last; ++row) {
      const uint8_t* source = picture.data() + static_cast<size_t>(row) * kPixelWidth;
      // The locked memory starts at the band's first row, hence row - first. The pitch is in bytes
      // and may exceed 640 x 4, so the step is taken before the cast to pixels.
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                              static_cast<ptrdiff_t>(row - first) * pitch);
      for (int x = 0; x < kPixelWidth; ++x) out[x] = kArgb8888Palette[source[x]];
    }
    SDL_UnlockTexture(picture_);
  }
  SDL_Texture* shown = picture_;
  if (enlarged_ != nullptr) {
    if (SDL_SetRenderTarget(renderer_, enlarged_) != 0) return Failure(SdlFailure());
    // The result is kept, not returned at once, so that the window becomes the target again even
    // after a failed copy.
    const bool copied = SDL_RenderCopy(renderer_, picture_, nullptr, nullptr) == 0;
    if (SDL_SetRenderTarget(renderer_, nullptr) != 0 || !copied) return Failure(SdlFailure());
    shown = enlarged_;
  }
  // SDL does not promise the back buffer's contents after a present, so each frame starts from
  // black, which also paints the bars.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (SDL_RenderClear(renderer_) != 0) return Failure(SdlFailure());
  const SDL_Rect place{layout_.place.x, layout_.place.y, layout_.place.width, layout_.place.height};
  if (SDL_RenderCopy(renderer_, shown, nullptr, &place) != 0) return Failure(SdlFailure());
  // Must follow the picture, whose pixels it multiplies, and use the same rectangle so that the
  // shades line up with the rows.
  if (overlay_ != nullptr && SDL_RenderCopy(renderer_, overlay_, nullptr, &place) != 0) {
    return Failure(SdlFailure());
  }
  SDL_RenderPresent(renderer_);
  return {};
}

}  // namespace orbilux
