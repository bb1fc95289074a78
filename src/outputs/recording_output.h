// The recording as a run's output (--record), one writer for every format of
// its rows: an animated GIF, a WebM or an MP4 (recording.h) of what is shown
// at every retrace, from the first run's first picture to the end. On a
// virtual clock it is encoded in the run; on a live one the capture worker
// encodes it beside the run, and it is left out when another output failed.
#pragma once

#include <memory>
#include <string>

#include "outputs/output.h"

namespace orbilux {

// The GIF row's: also standard output and devices, in --capture-format's
// format.
std::unique_ptr<Output> RecordingOutput(std::string path);
std::unique_ptr<Output> WebMOutput(std::string path);
std::unique_ptr<Output> Mp4Output(std::string path);

}  // namespace orbilux
