// The recording as a run's output (--record): an animated GIF of what is
// shown at every retrace, from the first run's first picture to the end. On
// a virtual clock it is encoded in the run; on a live one the capture worker
// encodes it beside the run, and it is left out when another output failed.
#pragma once

#include <memory>
#include <string>

#include "outputs/output.h"

namespace orbilux {

std::unique_ptr<Output> RecordingOutput(std::string path);

}  // namespace orbilux
