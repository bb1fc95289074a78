/*
 * Fills a table of libvpx function pointers on first use and hands the same table to every caller.
 * One macro list drives both the table's members and this filling, so a function added to the list
 * is declared and found alike.
 */
#include "outputs/vpx_library.h"

#include "os/os.h"

namespace orbilux {
namespace {

struct Loaded {
  VpxFunctions functions;
  bool ok = false;
  std::string why;
};

Loaded Load() {
  Loaded loaded;
#if ORBILUX_VPX_LINKED
#define ORBILUX_VPX_LINK(name) loaded.functions.name = &::name;
  ORBILUX_VPX_FUNCTIONS(ORBILUX_VPX_LINK)
#undef ORBILUX_VPX_LINK
  loaded.ok = true;
#else
  // The shared library the program was built with (ORBILUX_VPX_SONAME, from
  // the build's libvpx).
  void* vpx = os::OpenSharedLibrary(ORBILUX_VPX_SONAME);
  // The handle is not closed on success, because the pointers taken from it are used until the
  // program ends.
  if (vpx == nullptr) {
    loaded.why = "libvpx cannot be loaded (" + os::SharedLibraryError() + ")";
    return loaded;
  }
// The first missing name ends the load, with ok still false, so a partly filled table is never
// handed out.
#define ORBILUX_VPX_FIND(name)                                                  \
  loaded.functions.name =                                                       \
      reinterpret_cast<decltype(&::name)>(os::SharedLibrarySymbol(vpx, #name)); \
  if (loaded.functions.name == nullptr) {                                       \
    loaded.why = "libvpx has no " #name;                                        \
    return loaded;                                                              \
  }
  ORBILUX_VPX_FUNCTIONS(ORBILUX_VPX_FIND)
#undef ORBILUX_VPX_FIND
  loaded.ok = true;
#endif
  return loaded;
}

}  // namespace

const VpxFunctions* Vpx(std::string& why) {
  // The language runs this initialiser once, even when threads arrive together. A failure is kept
  // as well: later calls report the same reason without trying again.
  static const Loaded loaded = Load();
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace orbilux
