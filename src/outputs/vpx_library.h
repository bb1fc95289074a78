// libvpx's functions the WebM's encoder calls, found when the first WebM is
// made: a run that makes none loads no libvpx (see ffmpeg_library.h). Where
// the build links libvpx into the program (the Windows one,
// ORBILUX_VPX_LINKED), they are the linked functions.
#pragma once

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>
#include <vpx/vpx_image.h>

#include <string>

namespace orbilux {

#define ORBILUX_VPX_FUNCTIONS(X)  \
  X(vpx_codec_vp9_cx)             \
  X(vpx_codec_enc_config_default) \
  X(vpx_codec_enc_init_ver)       \
  X(vpx_codec_control_)           \
  X(vpx_codec_encode)             \
  X(vpx_codec_get_cx_data)        \
  X(vpx_codec_error)              \
  X(vpx_codec_error_detail)       \
  X(vpx_codec_destroy)            \
  X(vpx_img_alloc)                \
  X(vpx_img_free)

struct VpxFunctions {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a member's name, which takes none
#define ORBILUX_VPX_POINTER(name) decltype(&::name) name = nullptr;
  ORBILUX_VPX_FUNCTIONS(ORBILUX_VPX_POINTER)
#undef ORBILUX_VPX_POINTER
};

// The functions, found once for the whole program (any thread may ask);
// null where the library or a function is missing, `why` then saying which.
const VpxFunctions* Vpx(std::string& why);

}  // namespace orbilux
