// FFmpeg's functions the videos call, found when the first video is made: a
// run that makes none loads neither FFmpeg nor the many libraries Debian's
// libavcodec links (they would double the program's start-up and resident
// size). Where the build links FFmpeg into the program (the Windows one,
// ORBILUX_FFMPEG_LINKED), they are the linked functions.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <string>

namespace orbilux {

// LIBRARY: avutil, avcodec or avformat; the functions of a library after
// those of the libraries it needs.
#define ORBILUX_FFMPEG_FUNCTIONS(X)           \
  X(avutil, av_log_set_level)                 \
  X(avutil, av_strerror)                      \
  X(avutil, av_malloc)                        \
  X(avutil, av_free)                          \
  X(avutil, av_freep)                         \
  X(avutil, av_opt_set)                       \
  X(avutil, av_dict_set)                      \
  X(avutil, av_dict_free)                     \
  X(avutil, av_frame_alloc)                   \
  X(avutil, av_frame_free)                    \
  X(avutil, av_frame_get_buffer)              \
  X(avutil, av_frame_make_writable)           \
  X(avcodec, avcodec_find_encoder_by_name)    \
  X(avcodec, avcodec_alloc_context3)          \
  X(avcodec, avcodec_free_context)            \
  X(avcodec, avcodec_open2)                   \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, avcodec_send_frame)              \
  X(avcodec, avcodec_receive_packet)          \
  X(avcodec, av_packet_alloc)                 \
  X(avcodec, av_packet_free)                  \
  X(avcodec, av_packet_rescale_ts)            \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_free_context)          \
  X(avformat, avformat_new_stream)            \
  X(avformat, avformat_write_header)          \
  X(avformat, av_interleaved_write_frame)     \
  X(avformat, av_write_trailer)               \
  X(avformat, avio_alloc_context)             \
  X(avformat, avio_context_free)              \
  X(avformat, avio_flush)

struct FfmpegFunctions {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a member's name, which takes none
#define ORBILUX_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  ORBILUX_FFMPEG_FUNCTIONS(ORBILUX_FFMPEG_POINTER)
#undef ORBILUX_FFMPEG_POINTER
};

// The functions, found once for the whole program (any thread may ask);
// null where a library or a function is missing, `why` then saying which.
const FfmpegFunctions* Ffmpeg(std::string& why);

}  // namespace orbilux
