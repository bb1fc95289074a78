// The message of a failed Status, empty for success: what a test compares.
#pragma once

#include <string>

#include "common/error.h"

namespace orbilux {

inline std::string Reason(const Status& status) {
  return status ? std::string() : status.error().message;
}

}  // namespace orbilux
