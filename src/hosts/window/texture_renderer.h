// Puts the picture on the window through SDL's renderer: the 640x350 picture
// in a streaming texture, enlarged nearest-neighbour to a whole multiple,
// then linearly to its place in the window. With a GPU behind the renderer
// the scaling costs the CPU nothing. The CRT look is the renderer's own
// blending: the picture, each line repeated on its rows, multiplied by an
// overlay made once of the beam's shade of white on each row.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>

#include "common/error.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/crt_look.h"
#include "picture/picture_fit.h"

namespace orbilux {

class TextureRenderer {
 public:
  TextureRenderer() = default;
  TextureRenderer(const TextureRenderer&) = delete;
  TextureRenderer& operator=(const TextureRenderer&) = delete;
  ~TextureRenderer() { Close(); }

  // False for SDL's renderers that draw with the CPU, among them an OpenGL
  // one on Mesa's software rasteriser: not worth their cost here.
  static bool DrawsOnGpu(SDL_Renderer* renderer);

  // Takes `renderer` over (it is destroyed with this) and makes the picture's
  // texture on it.
  Status Open(SDL_Renderer* renderer);
  bool IsOpen() const { return renderer_ != nullptr; }
  // Destroys the textures and the renderer: the window is free for its
  // surface again.
  void Close();
  // Fits the picture to the renderer's output as it is now, with the look
  // (the CRT look where it fits, else sharp).
  Status Layout(PictureShape shape, Look look = Look::Sharp, Monitor monitor = Monitor::Crisp);
  bool ShowsCrt() const { return overlay_ != nullptr; }
  // Sends the rows of `picture` that `changes` found changed to the texture
  // and presents the whole window.
  Status Show(std::span<const uint8_t, kPixelCount> picture, const ChangeTracker& changes);
  // The name of SDL's renderer.
  const char* Name() const;

 private:
  Status MakeOverlay(int rowsPerLine, Monitor monitor);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 640x350, sampled nearest
  SDL_Texture* enlarged_ = nullptr;  // the whole multiple, sampled linearly; none when exact
  SDL_Texture* overlay_ = nullptr;   // the CRT look's shade of each row; none when sharp
  PictureLayout layout_;
};

}  // namespace orbilux
