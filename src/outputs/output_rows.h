// The table of outputs: one row per format a run can write, saying the option
// that names its file, whether that may be standard output, the endings its
// files claim, the capture key that takes one, and its writer. The session
// opens, feeds, completes and commits every output through its row; the
// check that no file is named twice, the rule that sends the farewell to
// standard error, the capture keys and the manual read the rows too, so a
// format has nothing to add anywhere else (the options' table checks each
// row against its option when it is compiled).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"
#include "outputs/key_script_output.h"
#include "outputs/output.h"
#include "outputs/png_writer.h"
#include "outputs/recording_output.h"
#include "outputs/trace_writer.h"
#include "run/options.h"

namespace orbilux {

// What the capture keys of a live host save as a new file of the capture
// folder.
enum class CaptureKey {
  None,
  Picture,    // the screenshot key (F12)
  Recording,  // the recording key (Shift+F12), started and stopped
};

struct OutputRow {
  std::string_view option{};                  // the option naming its file, without "--"
  std::string Options::*file = nullptr;       // the member that option fills
  bool standardOutput = false;                // "-" may name standard output
  std::array<std::string_view, 2> endings{};  // its files' endings ("" for none); none: any name
  CaptureKey capture = CaptureKey::None;
  // The writer of the file at a path.
  std::unique_ptr<Output> (*make)(std::string path) = nullptr;
};

// In the order the outputs are opened, completed and put in place, which is
// also the order a file named twice is told in ("--record: ... is the same
// file as --trace").
inline constexpr std::array kOutputRows = std::to_array<OutputRow>({
    {.option = "trace", .file = &Options::traceFile, .standardOutput = true, .make = TraceOutput},
    {.option = "screenshot",
     .file = &Options::screenshotFile,
     .standardOutput = true,
     .endings = {".png"},
     .capture = CaptureKey::Picture,
     .make = ScreenshotOutput},
    {.option = "record",
     .file = &Options::recordFile,
     .standardOutput = true,
     .endings = {".gif"},
     .capture = CaptureKey::Recording,
     .make = RecordingOutput},
    {.option = "record",
     .file = &Options::recordFile,
     .standardOutput = true,
     .endings = {".webm"},
     .make = WebMOutput},
    // An MP4 is finished by writing back at its start: a file only.
    {.option = "record", .file = &Options::recordFile, .endings = {".mp4"}, .make = Mp4Output},
    {.option = "record-keys",
     .file = &Options::recordKeysFile,
     .standardOutput = true,
     .make = KeyScriptOutput},
});

// The row that writes the file `path` given to `option`: of the option's
// rows, the one whose ending it has, else its first (standard output, a
// device). Null when no row is the option's.
const OutputRow* OutputRowFor(std::string_view option, std::string_view path);

// True when the options ask `row` to write: its option names a file, and
// the row is the one that writes it.
bool RowWrites(const OutputRow& row, const Options& options);

// The endings the files of `option` may have, as "A, B or C"; empty where
// they may have any name.
std::string OutputEndings(std::string_view option);
// True when `path` ends in one of the endings its output's rows claim (or
// they claim none).
bool HasOutputEnding(std::string_view option, std::string_view path);

// The ending (without its dot) of the files `key` saves: "png".
std::string_view CaptureEnding(CaptureKey key);

// Refuses one file given twice (RefuseSharedFiles of keys/output_file.h): the key
// script and every output the options name, and standard output for an
// output whose row does not allow it.
Status RefuseSharedFiles(const Options& options);

}  // namespace orbilux
