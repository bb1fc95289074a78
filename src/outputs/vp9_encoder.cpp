/*
 * Feeds 4:4:4 pictures to libvpx one at a time and hands out the compressed packets. Open must
 * succeed first; then, for each frame, the caller fills the planes that Plane returns, calls
 * Encode and drains NextPacket. The image and reference_ both last from frame to frame: the image
 * holds what the caller drew, reference_ what was last compared, and their differences become the
 * active map that limits the work.
 */
#include "outputs/vp9_encoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "outputs/vpx_library.h"

namespace orbilux {
namespace {

// libvpx's blocks of the active map.
constexpr int kBlock = 16;

// The real-time encoder's speed: the fastest that keeps the reference slot
// every frame refreshes (the held pictures' one-byte frames show it again).
constexpr int kSpeed = 8;

}  // namespace

Vp9Encoder::Vp9Encoder() = default;

Vp9Encoder::~Vp9Encoder() { Close(); }

// Also fits an Open that stopped partway: vpx_ is null if the library never loaded, and codec_ and
// image_ are released only where they were made.
void Vp9Encoder::Close() {
  if (vpx_ == nullptr) return;
  if (codec_) vpx_->vpx_codec_destroy(codec_.get());
  codec_.reset();
  if (image_ != nullptr) vpx_->vpx_img_free(image_);
  image_ = nullptr;
}

// Needs codec_ set, since libvpx keeps the error text in the codec's context. The text is copied
// into the Error, so it outlives the context.
Status Vp9Encoder::Failed(const char* step) {
  std::string why = step;
  why += ": ";
  why += vpx_->vpx_codec_error(codec_.get());
  if (const char* detail = vpx_->vpx_codec_error_detail(codec_.get()); detail != nullptr) {
    why += " (";
    why += detail;
    why += ')';
  }
  return tl::unexpected<Error>(Error{ErrorKind::Failure, why});
}

Status Vp9Encoder::Open(Size size, FrameRate rate) {
  std::string why;
  vpx_ = Vpx(why);
  if (vpx_ == nullptr) return tl::unexpected<Error>(Error{ErrorKind::Failure, why});
  size_ = size;
  vpx_codec_iface_t* iface = vpx_->vpx_codec_vp9_cx();
  vpx_codec_enc_cfg_t config{};
  if (vpx_->vpx_codec_enc_config_default(iface, &config, 0) != VPX_CODEC_OK) {
    return tl::unexpected<Error>(Error{ErrorKind::Failure, "libvpx has no VP9 settings"});
  }
  config.g_w = static_cast<unsigned>(size.width);
  config.g_h = static_cast<unsigned>(size.height);
  config.g_profile = 1;  // 4:4:4, 8 bits
  config.g_bit_depth = VPX_BITS_8;
  config.g_input_bit_depth = 8;
  config.g_threads = 1;
  // The time base is the rate turned over, the length of one frame in seconds: 597/10 frames a
  // second gives 10/597, so a pts simply counts frames.
  config.g_timebase.num = static_cast<int>(rate.denominator);
  config.g_timebase.den = static_cast<int>(rate.numerator);
  config.g_pass = VPX_RC_ONE_PASS;
  // With no lookahead, the packet for a picture comes out right after its own Encode, not some
  // calls later.
  config.g_lag_in_frames = 0;
  config.g_error_resilient = 0;
  config.rc_dropframe_thresh = 0;
  config.rc_resize_allowed = 0;
  // Key frames where the caller says, and the first.
  config.kf_mode = VPX_KF_DISABLED;
  // Held locally until libvpx has accepted it, so that Close never destroys a context that was not
  // initialised.
  auto codec = std::make_unique<vpx_codec_ctx_t>();
  if (vpx_->vpx_codec_enc_init_ver(codec.get(), iface, &config, 0, VPX_ENCODER_ABI_VERSION) !=
      VPX_CODEC_OK) {
    const char* detail = codec->err_detail != nullptr ? codec->err_detail : "libvpx refused";
    return tl::unexpected<Error>(
        Error{ErrorKind::Failure, std::string("cannot start the encoder: ") + detail});
  }
  codec_ = std::move(codec);
  const auto control = [this](int id, int value) {
    return vpx_->vpx_codec_control_(codec_.get(), id, value) == VPX_CODEC_OK;
  };
  // These controls need a running codec, hence their place after the start. codec_ already owns
  // it, so a refusal here still leaves it to Close.
  if (!control(VP8E_SET_CPUUSED, kSpeed) || !control(VP9E_SET_LOSSLESS, 1) ||
      !control(VP9E_SET_COLOR_SPACE, VPX_CS_SRGB) ||
      !control(VP9E_SET_COLOR_RANGE, VPX_CR_FULL_RANGE) || !control(VP9E_SET_ROW_MT, 0) ||
      !control(VP8E_SET_ENABLEAUTOALTREF, 0)) {
    return Failed("cannot set the encoder");
  }
  image_ = vpx_->vpx_img_alloc(nullptr, VPX_IMG_FMT_I444, config.g_w, config.g_h, 32);
  if (image_ == nullptr) return tl::unexpected<Error>(Error{ErrorKind::Failure, "out of memory"});
  image_->cs = VPX_CS_SRGB;
  image_->range = VPX_CR_FULL_RANGE;
  // libvpx does not promise cleared memory. Rows are cleared one by one because the stride may be
  // wider than the picture.
  for (int plane = 0; plane < 3; ++plane) {
    for (int row = 0; row < size.height; ++row) {
      std::memset(image_->planes[plane] + static_cast<ptrdiff_t>(row) * image_->stride[plane], 0,
                  static_cast<size_t>(size.width));
    }
  }
  // The map's blocks: libvpx's 8x8 units, rounded up, in pairs.
  blockRows_ = ((size.height + 7) / 8 + 1) / 2;
  // Comes to the size divided by 16, rounded up: 640x350 gives 40 columns and 22 rows, the last
  // row of blocks only 14 pixels high.
  blockColumns_ = ((size.width + 7) / 8 + 1) / 2;
  map_.assign(static_cast<size_t>(blockRows_) * static_cast<size_t>(blockColumns_), 0);
  // Zeros, like the image, so the first comparison finds just what the caller drew.
  reference_.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 3, 0);
  return {};
}

Vp9Plane Vp9Encoder::Plane(int plane) const {
  return {image_->planes[plane], image_->stride[plane]};
}

// The three planes share one map: a block is marked as soon as one of its samples differs in any
// plane, and stays marked for the rest of the pass.
void Vp9Encoder::MarkChanges() {
  std::fill(map_.begin(), map_.end(), uint8_t{0});
  const auto width = static_cast<size_t>(size_.width);
  for (int plane = 0; plane < 3; ++plane) {
    uint8_t* reference =
        reference_.data() + static_cast<size_t>(plane) * width * static_cast<size_t>(size_.height);
    for (int row = 0; row < size_.height; ++row) {
      const uint8_t* now =
          image_->planes[plane] + static_cast<ptrdiff_t>(row) * image_->stride[plane];
      uint8_t* before = reference + static_cast<size_t>(row) * width;
      // Comparing the whole row first lets unchanged rows skip the search by block and the copy.
      if (std::memcmp(now, before, width) == 0) continue;
      uint8_t* blocks = map_.data() + static_cast<ptrdiff_t>(row / kBlock) * blockColumns_;
      for (int column = 0; column < blockColumns_; ++column) {
        if (blocks[column] != 0) continue;
        const auto x = static_cast<size_t>(column) * kBlock;
        // The last block may be narrower: at width 650, column 40 starts at 640 and compares 10
        // bytes. Reading 16 would run past the row.
        const size_t count = std::min<size_t>(kBlock, width - x);
        if (std::memcmp(now + x, before + x, count) != 0) blocks[column] = 1;
      }
      // Only after all blocks of the row are compared, or the later ones would find no difference.
      std::memcpy(before, now, width);
    }
  }
  changed_ = static_cast<size_t>(std::count(map_.begin(), map_.end(), uint8_t{1}));
}

Status Vp9Encoder::Encode(int64_t pts, bool key) {
  // Runs for key frames too, so that reference_ holds this picture when the next one is compared.
  MarkChanges();
  if (key) {
    // A key frame refers to no earlier frame, so every block counts as coded whatever the
    // comparison found.
    changed_ = map_.size();
  } else {
    vpx_active_map_t active{map_.data(), static_cast<unsigned>(blockRows_),
                            static_cast<unsigned>(blockColumns_)};
    if (vpx_->vpx_codec_control_(codec_.get(), VP8E_SET_ACTIVEMAP, &active) != VPX_CODEC_OK) {
      return Failed("cannot mark the frame's changes");
    }
  }
  // A null position makes NextPacket start at this frame's first packet.
  packets_ = nullptr;
  if (vpx_->vpx_codec_encode(codec_.get(), image_, pts, 1, key ? VPX_EFLAG_FORCE_KF : 0,
                             VPX_DL_REALTIME) != VPX_CODEC_OK) {
    return Failed("cannot encode a frame");
  }
  return {};
}

bool Vp9Encoder::NextPacket(Vp9Packet& packet) {
  while (const vpx_codec_cx_pkt_t* out = vpx_->vpx_codec_get_cx_data(codec_.get(), &packets_)) {
    // libvpx can also return packets that are not frame data, such as statistics; they are passed
    // over, not taken for the end.
    if (out->kind != VPX_CODEC_CX_FRAME_PKT) continue;
    packet.data = static_cast<const uint8_t*>(out->data.frame.buf);
    packet.size = out->data.frame.sz;
    packet.pts = out->data.frame.pts;
    packet.key = (out->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
    return true;
  }
  return false;
}

}  // namespace orbilux
