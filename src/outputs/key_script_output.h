// The keys the demo read as a run's output (--record-keys): a key script of
// this program's version, written once the run has ended.
#pragma once

#include <memory>
#include <string>

#include "outputs/output.h"

namespace orbilux {

std::unique_ptr<Output> KeyScriptOutput(std::string path);

}  // namespace orbilux
