/*
 * Builds time-stamped capture names and looks for one still free in a folder. ClaimCaptureFile
 * makes the folder, checks that it can be written in, then tries the names CaptureFileName gives
 * for rising attempts. CaptureNameAttempt numbers a whole path the same way, for a name found
 * taken only at commit.
 */
#include "outputs/capture_names.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/printable_text.h"
#include "os/os.h"

namespace orbilux {

namespace {

// Names up to this attempt are tried before giving up.
constexpr int kMostAttempts = 1000;

}  // namespace

std::string CaptureFileName(const std::tm& localTime, int attempt, std::string_view extension) {
  std::array<char, 64> name{};
  // tm_year counts from 1900 and tm_mon from 0: 126 and 11 print as 2026-12.
  std::snprintf(name.data(), name.size(), "orbilux-%04d-%02d-%02d-%02d-%02d-%02d",
                localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday,
                localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
  const size_t length = std::strlen(name.data());
  if (attempt > 1) {
    std::snprintf(name.data() + length, name.size() - length, "-%d", attempt);
  }
  std::string text = name.data();
  text += '.';
  text += extension;
  return text;
}

Result<std::string> ClaimCaptureFile(const std::string& folder, std::time_t when,
                                     std::string_view extension) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return Failure("cannot make the folder " + PrintablePath(folder) + ": " + error.message());
  const std::tm local = os::LocalTime(when);
  if (!os::MayWriteIn(folder)) {
    return Failure("cannot write in " + PrintablePath(folder) + ": " + std::strerror(errno));
  }
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    std::string path = os::JoinPath(folder, CaptureFileName(local, attempt, extension));
    // Free means not taken and errno ENOENT; with another errno the loop goes on to the next
    // attempt.
    if (!os::NameTaken(path) && errno == ENOENT) return path;
  }
  return Failure("cannot find a free name in " + PrintablePath(folder));
}

std::string CaptureNameAttempt(std::string_view first, int attempt) {
  if (attempt <= 1) return std::string(first);
  const size_t slash = os::LastSeparator(first);
  size_t dot = first.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/shot" has its dot at 1 and slash at
  // 3, so it becomes "a.b/shot-2".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    dot = first.size();
  }
  return std::string(first.substr(0, dot)) + "-" + std::to_string(attempt) +
         std::string(first.substr(dot));
}

}  // namespace orbilux
