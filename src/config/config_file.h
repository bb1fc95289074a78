// The settings file: any long option the table lets the file set, as a
// "name = value" line, read as the command line is read. The command line
// wins over the file, and a line for an option the chosen run does not use
// (one for another host, or one whose needs are not given) is passed over:
// checked as the command line would check it, then not used, so one file can
// serve the window, the terminal and headless runs alike.
//
// The format: UTF-8 (a byte order mark is skipped); blank lines, and comments
// from a "#" or ";" that begins the line or follows a space; a value is the
// rest of the line, or in double or single quotes (which keep a "#" and spaces
// at its ends). A file that is not a regular one, or larger than 1 MiB, is
// refused; the null device reads as an empty file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "options/given_options.h"
#include "run/options.h"

namespace orbilux {

struct SettingLine {
  int line = 0;  // 1-based
  std::string name;
  std::string value;
};

// Appends the settings of a file's text to `lines`, up to the first line that
// is no setting; that one is refused as "NAME:LINE: why".
Status ReadSettingLines(std::string_view text, std::string_view fileName,
                        std::vector<SettingLine>& lines);

// The text of a file the program reads whole: a regular file of at most
// `limit` bytes, never waiting on a pipe or device (the null device reads as
// empty). `missing`: there is none. A Failure says only why not, as
// ReadBounded does ("it is a directory", "it is a device").
struct FileText {
  bool missing = false;
  std::string text;
};
Result<FileText> ReadSmallFile(const std::string& path, size_t limit);

// The settings file: `path` if given (it must exist), else the default one
// if there is one; without a file, no name and no lines.
struct SettingsFile {
  std::string name;
  std::vector<SettingLine> lines;
};
Result<SettingsFile> ReadSettingsFile(const std::string& path);

// Whether a setting of `value` for the table's row is for the run `given`
// asks for so far.
using SettingFilter =
    std::function<bool(size_t row, std::string_view value, const GivenOptions& given)>;

// Gives each setting to its option in `given`, in the table's order (whether
// one applies can depend on another: the host, the key script), unless the
// command line gave it or it does not apply; a flag set to false is left as it
// is. Every line is checked first, whether the run uses it or not: refused, as
// "NAME:LINE: why" (NAME: given.settingsFile), are a setting that names no
// option the file may set, an option set twice, a flag's value other than
// true or false, and a value its option refuses.
Status ApplySettings(const std::vector<SettingLine>& lines, const SettingFilter& applies,
                     GivenOptions& given);

// The settings in effect as a file ApplySettings reads back: every option the
// file may set, its --help text as a comment; the run's host; options with
// no value given are commented out. Refuses a value no setting can hold.
Result<std::string> WriteConfigText(const GivenOptions& given, HostId host);

}  // namespace orbilux
