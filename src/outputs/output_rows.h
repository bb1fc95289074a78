// The table of outputs: one row per format a run can write, saying the option
// that names its file, whether that may be standard output, the endings its
// files claim, the capture key that takes one, and its writer. The session
// opens, feeds, completes and commits every output through its row; the
// check that no file is named twice, the rule that sends the farewell to
// standard error, the capture keys and the manual read the rows too, and the
// first row of an option carries that option (the table of options makes its
// row), so a format has nothing to add anywhere else (the options' table
// checks the rows when it is compiled).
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

// The option that names an output's files, carried by the first of its
// rows: the table of options makes its row from it (a file name, taken on
// every host).
struct OutputOption {
  std::string_view valueName = "FILE";  // in --help
  std::string_view help{};
  std::string_view manual{};  // its paragraph under OPTIONS, as the option table's rows
  // --help (and the manual, and the settings file) shows it after this
  // option.
  std::string_view after{};
  // Options it cannot go with, and why.
  std::array<std::string_view, 2> excludes{};
  std::string_view excludesWhy{};
};

struct OutputRow {
  std::string_view option{};  // the option naming its file, without "--"
  // The member that option fills; none: a slot of Options::outputFiles.
  std::string Options::*file = nullptr;
  bool standardOutput = false;                // "-" may name standard output
  std::array<std::string_view, 2> endings{};  // its files' endings ("" for none); none: any name
  CaptureKey capture = CaptureKey::None;
  // The writer of the file at a path.
  std::unique_ptr<Output> (*make)(std::string path) = nullptr;
  // Its option, on the first row of that option; the others leave it empty.
  OutputOption about{};
};

// In the order the outputs are opened, completed and put in place, which is
// also the order a file named twice is told in ("--record: ... is the same
// file as --trace").
inline constexpr std::array kOutputRows = std::to_array<OutputRow>({
    {.option = "trace",
     .file = &Options::traceFile,
     .standardOutput = true,
     .make = TraceOutput,
     .about = {.help = "a JSON line for every frame; - for standard output [default: none]",
               .manual = "Write a JSON line for every frame (see `TRACE`).",
               .after = "record-keys"}},
    {.option = "screenshot",
     .file = &Options::screenshotFile,
     .standardOutput = true,
     .endings = {".png"},
     .capture = CaptureKey::Picture,
     .make = ScreenshotOutput,
     .about = {.valueName = "FILE.png",
               .help = "a PNG of what the screen shows at the end [default: none]",
               .manual = "At the end, write what the screen shows, as a PNG.",
               .after = "trace"}},
    // Without waiting for the retrace the virtual clock stands still: every
    // image would fall in the same hundredth of a second.
    {.option = "record",
     .file = &Options::recordFile,
     .standardOutput = true,
     .endings = {".gif"},
     .capture = CaptureKey::Recording,
     .make = RecordingOutput,
     .about =
         {.help = "the run at the real pace, as its name ends: an animated .gif, a lossless .webm "
                  "(VP9) or an .mp4 (H.264) [default: none]",
          .manual =
              "Record what is shown at every retrace, in the format the name's ending says: "
              "*.gif* an animated GIF (in the window and the terminal at most 25 pictures a "
              "second); *.webm* a lossless VP9 video, every frame the screenshot of its retrace "
              "pixel for pixel; *.mp4* an H.264 video (4:2:0) that phones, browsers and "
              "messaging apps play, at twice the size by default.\n"
              "A video has one frame per retrace at the run's own rate as an exact fraction "
              "(70/1, 597/10 for 59.7 Hz), or at --video-rate.\n"
              "Standard output and devices take the format of --capture-format; an MP4 needs a "
              "file.\n"
              "It cannot go with --uncapped: an uncapped run's clock stands still.",
          .after = "screenshot",
          .excludes = {"uncapped"},
          .excludesWhy = "an uncapped run has no timing to record"}},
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
     .make = KeyScriptOutput,
     .about = {.help = "the keys the demo read, at their frames, as a key script",
               .manual = "Write the keys the demo read, each at its frame, as a key script; "
                         "replayed headless it flies the same flight.",
               .after = "loop"}},
});

// The slot of Options::outputFiles that `row`'s option fills, where it has
// no member of its own: one a name, in the order of the rows.
constexpr size_t OutputSlot(const OutputRow& row) {
  size_t slot = 0;
  for (size_t i = 0; i < kOutputRows.size() && kOutputRows[i].option != row.option; ++i) {
    const OutputRow& earlier = kOutputRows[i];
    bool first = earlier.file == nullptr;
    for (size_t j = 0; first && j < i; ++j) first = kOutputRows[j].option != earlier.option;
    if (first) ++slot;
  }
  return slot;
}

// Every output without a member of its own has its slot.
consteval bool OutputSlotsSuffice() {
  for (const OutputRow& row : kOutputRows) {
    if (row.file == nullptr && OutputSlot(row) >= kOutputSlotCount) return false;
  }
  return true;
}
static_assert(OutputSlotsSuffice(), "more outputs than Options::outputFiles has slots");

// The file the options give `row`'s option; empty: none.
inline const std::string& OutputPath(const OutputRow& row, const Options& options) {
  return row.file != nullptr ? options.*row.file : options.outputFiles[OutputSlot(row)];
}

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
