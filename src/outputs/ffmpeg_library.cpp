/*
 * Fills a table of FFmpeg function pointers once and hands the same table to every caller. Load
 * either takes the addresses of linked functions or opens three shared libraries and looks each
 * name up, stopping at the first thing it cannot find. Ffmpeg keeps the result in a static,
 * failure included, so a failed load is not tried again and later callers get the same reason.
 */
#include "outputs/ffmpeg_library.h"

#include "os/os.h"

namespace orbilux {
namespace {

// The shared libraries of the FFmpeg the program was built with, by the
// major versions of its headers.
#define ORBILUX_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

struct Loaded {
  FfmpegFunctions functions;
  bool ok = false;
  std::string why;
};

Loaded Load() {
  Loaded loaded;
#if ORBILUX_FFMPEG_LINKED
#define ORBILUX_FFMPEG_LINK(library, name) loaded.functions.name = &::name;
  ORBILUX_FFMPEG_FUNCTIONS(ORBILUX_FFMPEG_LINK)
#undef ORBILUX_FFMPEG_LINK
  loaded.ok = true;
#else
  // A null skips the opens that follow, so SharedLibraryError below is asked with no other open in
  // between.
  void* avutil = os::OpenSharedLibrary(ORBILUX_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR));
  void* avcodec = avutil != nullptr
                      ? os::OpenSharedLibrary(ORBILUX_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR))
                      : nullptr;
  void* avformat = avcodec != nullptr
                       ? os::OpenSharedLibrary(ORBILUX_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR))
                       : nullptr;
  if (avformat == nullptr) {
    loaded.why = "FFmpeg's libraries cannot be loaded (" + os::SharedLibraryError() + ")";
    return loaded;
  }
#define ORBILUX_FFMPEG_FIND(library, name)                                          \
  loaded.functions.name =                                                           \
      reinterpret_cast<decltype(&::name)>(os::SharedLibrarySymbol(library, #name)); \
  if (loaded.functions.name == nullptr) {                                           \
    loaded.why = "FFmpeg's lib" #library " has no " #name;                          \
    return loaded;                                                                  \
  }
  ORBILUX_FFMPEG_FUNCTIONS(ORBILUX_FFMPEG_FIND)
#undef ORBILUX_FFMPEG_FIND
  loaded.ok = true;
#endif
  return loaded;
}

}  // namespace

const FfmpegFunctions* Ffmpeg(std::string& why) {
  // The language initialises a function's static once, even when several threads arrive together;
  // the others wait until Load has returned.
  static const Loaded loaded = Load();
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace orbilux
