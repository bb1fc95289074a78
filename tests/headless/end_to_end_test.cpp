// The built program, run headless as a user or a CI job would run it.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "pc/font.h"
#include "pc/screen.h"
#include "picture/picture_fit.h"

namespace orbilux {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no failure reported. Tests that
// compare two files therefore have to rule out that both are empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is closed when the statement ends, so the whole text is on disk before a
// command started next reads it. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A newline ends a line and does not start another, so "a\nb\n" gives two entries. The size is
// thus the number of records in a trace, whether or not the last one ends with a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The status stays -1 unless the command exited normally, a value that no test here expects.
struct Result {
  int status = -1;
  std::string out, err;
};

// Gives each test a folder of its own, named after the test, so that the fixed file names used
// below do not clash between tests.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("orbilux_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run broken off before TearDown leaves its folder behind. Without this, an old trace or
    // picture could pass for the output of the new run.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Writes the script and returns its path for --keys. With the default name, a second call in the
  // same test replaces the first script.
  fs::path Keys(const std::string& script, const std::string& name = "keys.txt") const {
    WriteFile(Path(name), script);
    return Path(name);
  }

  // Runs the program through the shell and waits for it to end. The arguments go into the command
  // as they are, so callers put single quotes around paths, and those paths must not hold a single
  // quote themselves. Standard input is always a file, empty by default, so a run can never wait
  // for a terminal. Each call overwrites the captured output of the one before.
  Result Run(const std::string& arguments, const std::string& input = "") const {
    const fs::path out = Path("stdout"), err = Path("stderr"), in = Path("stdin");
    WriteFile(in, input);
    const std::string command = std::string("'") + ORBILUX_BINARY + "' --headless " + arguments +
                                " < '" + in.string() + "' > '" + out.string() + "' 2> '" +
                                err.string() + "'";
    const int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
  }

  fs::path dir_;
};

// The picture in a PNG as colour indices of the palette; -1 for a colour
// outside it.
std::vector<int> ReadPngIndices(const fs::path& path, int height = kPixelHeight) {
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    // An empty picture counts as wrong in every pixel in WrongPixelsInRow, so a caller need not
    // check for it first.
    return {};
  }
  // A wrong size is only recorded as a failure and reading goes on. That stays within bounds
  // because the buffer below is sized from the image itself, not from the expected height.
  EXPECT_EQ(image.width, static_cast<png_uint_32>(kPixelWidth));
  EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
  // Asks for three bytes per pixel however the file stores its colours. This must come before
  // PNG_IMAGE_SIZE, which works out the buffer's size from the format.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // The row stride of 0 means rows packed without gaps, which the index 3 * i below depends on.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  std::vector<int> indices(rgb.size() / 3, -1);
  for (size_t i = 0; i < indices.size(); ++i) {
    for (size_t c = 0; c < kPalette.size(); ++c) {
      if (rgb[3 * i] == kPalette[c].r && rgb[3 * i + 1] == kPalette[c].g &&
          rgb[3 * i + 2] == kPalette[c].b) {
        indices[i] = static_cast<int>(c);
      }
    }
  }
  return indices;
}

// Text row `row` (1-based) of a picture equals `text` in `colour` on black,
// drawn with the 8x14 font and padded with blanks to 80 columns. Returns the
// number of wrong pixels.
int WrongPixelsInRow(const std::vector<int>& picture, int row, const std::string& text,
                     int colour) {
  // Keeps the indexing below within the picture: one that was not read, or is of the 4:3 height,
  // is reported as wholly wrong.
  if (picture.size() != static_cast<size_t>(kPixelCount)) return kPixelCount;
  int wrong = 0;
  for (int column = 0; column < kTextColumns; ++column) {
    // The cast keeps characters above 127 from becoming negative indices into the font.
    const auto character = static_cast<uint8_t>(
        column < static_cast<int>(text.size()) ? text[static_cast<size_t>(column)] : ' ');
    const Glyph& glyph = kFont8x14[character];
    for (int line = 0; line < kCellHeight; ++line) {
      for (int bit = 0; bit < kCellWidth; ++bit) {
        // The highest bit is the leftmost pixel: bit 0 tests 0x80 and bit 3 tests 0x10.
        const bool lit = (glyph[static_cast<size_t>(line)] & (0x80 >> bit)) != 0;
        const int y = (row - 1) * kCellHeight + line;
        const int x = column * kCellWidth + bit;
        // Unlit pixels must be colour 0, so leftovers of other text count as wrong just as missing
        // strokes do.
        if (picture[static_cast<size_t>(y * kPixelWidth + x)] != (lit ? colour : 0)) ++wrong;
      }
    }
  }
  return wrong;
}

TEST_F(Headless, FramesZeroLeavesTheTitleScreenInTheScreenshot) {
  // With no frames to run, the program ends at the prompt and the title is still on the screen.
  // Square pixels keep the picture's rows one to one with the screen's, as WrongPixelsInRow needs.
  const Result run =
      Run("--frames 0 --square-pixels --screenshot '" + Path("title.png").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::vector<int> picture = ReadPngIndices(Path("title.png"));
  struct Row {
    int row;
    const char* text;
    int colour;
  };
  const Row rows[] = {
      {1, "Orbilux v.1b", 15},
      {4, "", 7},
      {5, "Keys to use: (Turn NUMLOCK on!)", 7},
      {6, "  General controls", 15},
      {7, "Q...............Quits", 7},
      {18, "A...............Toggles Auto Center, use this when you lose the craft", 7},
      {22, "Wait a sec...", 7},
      {23, "Press any key to begin...", 7},
      {24, "", 7},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(WrongPixelsInRow(picture, r.row, r.text, r.colour), 0) << "row " << r.row;
  }
}

TEST_F(Headless, ScreenshotIsAtFourByThreeUnlessPixelsAreSquare) {
  const fs::path keys = Keys("0 x\n1 right\n2 up\n");
  const std::string common = "--keys '" + keys.string() + "' --frames 30 --screenshot ";
  // Both runs get the same keys and frame count, so the pictures may differ only in their shape.
  ASSERT_EQ(Run(common + "'" + Path("square.png").string() + "' --square-pixels").status, 0);
  ASSERT_EQ(Run(common + "'" + Path("tall.png").string() + "'").status, 0);
  const std::vector<int> square = ReadPngIndices(Path("square.png"));
  const std::vector<int> tall = ReadPngIndices(Path("tall.png"), kFourByThreeHeight);
  ASSERT_EQ(tall.size(), static_cast<size_t>(kLargestPictureCount));
  ASSERT_EQ(square.size(), static_cast<size_t>(kPixelCount));
  size_t wrong = 0;
  for (int y = 0; y < kFourByThreeHeight; ++y) {
    // Each tall row must be an exact copy of the page row it is taken from. A blended row would
    // show up, since colours outside the palette read as -1.
    const int from = PageRowOf(y, PictureAspect::FourByThree);
    for (int x = 0; x < kPixelWidth; ++x) {
      if (tall[static_cast<size_t>(y * kPixelWidth + x)] !=
          square[static_cast<size_t>(from * kPixelWidth + x)]) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(Headless, QuitWritesTheFarewellAndNoRecordForTheQuittingFrame) {
  // The quit key enters in frame 5, well before the bound of 10 frames, and the quitting frame
  // leaves no record: four remain.
  const fs::path keys = Keys("# quit in frame 5\n5 q\n");
  const Result run =
      Run("--square-pixels --keys '" + keys.string() + "' --frames 10 --trace '" +
          Path("t.jsonl").string() + "' --screenshot '" + Path("end.png").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "See ya later!\n");
  const std::vector<std::string> records = Lines(ReadFile(Path("t.jsonl")));
  ASSERT_EQ(records.size(), 4u);
  for (size_t i = 0; i < records.size(); ++i) {
    // Searching back from position 0 matches only at the start of the line. The comma after the
    // number keeps frame 1 from matching frame 10.
    EXPECT_EQ(records[i].rfind("{\"frame\":" + std::to_string(i + 1) + ",", 0), 0u) << records[i];
  }
  const std::vector<int> picture = ReadPngIndices(Path("end.png"));
  EXPECT_EQ(WrongPixelsInRow(picture, 1, "See ya later!", 7), 0);
  EXPECT_EQ(WrongPixelsInRow(picture, 2, "", 7), 0);
}

TEST_F(Headless, KeysCanComeFromStandardInput) {
  // No --frames is needed because the script quits. The capital Q works as the command too, and
  // quitting in frame 3 leaves two records.
  const Result run = Run("--keys - --trace '" + Path("t.jsonl").string() + "'", "3 Q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "See ya later!\n");
  EXPECT_EQ(Lines(ReadFile(Path("t.jsonl"))).size(), 2u);

  const Result bad = Run("--keys -", "\n1 zz\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "orbilux: <stdin>:2: unknown key \"zz\"\n");
}

TEST_F(Headless, TheKeyAtThePromptIsNoCommand) {
  // Frame 0 is the prompt, so the "q" only answers it and becomes the status text. The script
  // never quits after that, which is why the run needs --frames.
  const Result run = Run("--keys '" + Keys("0 q\n").string() + "' --frames 3 --trace '" +
                         Path("t.jsonl").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> records = Lines(ReadFile(Path("t.jsonl")));
  ASSERT_EQ(records.size(), 3u);
  for (const std::string& record : records) {
    EXPECT_NE(record.find("\"statusText\":\"q\""), std::string::npos) << record;
  }
}

TEST_F(Headless, WithoutKeysThePromptGetsASpace) {
  const Result run = Run("--frames 1 --trace '" + Path("t.jsonl").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFile(Path("t.jsonl")).find("\"statusText\":\" \""), std::string::npos);
}

TEST_F(Headless, FirstFrameProjectsTheModelAtTheStartView) {
  const Result run = Run("--frames 1 --trace '" + Path("t.jsonl").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> records = Lines(ReadFile(Path("t.jsonl")));
  ASSERT_EQ(records.size(), 1u);
  const std::string& record = records[0];
  EXPECT_EQ(record.rfind("{\"frame\":1,\"activePage\":1,\"visiblePage\":0,", 0), 0u) << record;
  EXPECT_NE(record.find("\"craft\":[0,0,-260]"), std::string::npos) << record;
  // UsedPoints entry 0 is the model point (-157, 22, 39).
  EXPECT_NE(record.find("\"screen\":[[143,194],"), std::string::npos) << record;
}

TEST_F(Headless, KeysTakeEffectInTheFrameAfterTheyAreRead) {
  // "f" enters at the start of frame 2 and is read at its end; frame 3 moves.
  const Result run = Run("--keys '" + Keys("2 f\n4 up\n").string() + "' --frames 5 --trace '" +
                         Path("t.jsonl").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> records = Lines(ReadFile(Path("t.jsonl")));
  ASSERT_EQ(records.size(), 5u);
  // Record i belongs to frame i + 1. A record already shows the key read at the end of its own
  // frame, so the speed is 5 in the record of frame 2 although the craft moves only in frame 3.
  EXPECT_NE(records[0].find("\"speed\":0,"), std::string::npos);
  EXPECT_NE(records[1].find("\"speed\":5,"), std::string::npos);
  EXPECT_NE(records[2].find("\"speed\":5,"), std::string::npos);
  EXPECT_NE(records[2].find("\"pitchRate\":0,"), std::string::npos);
  EXPECT_NE(records[3].find("\"pitchRate\":1,"), std::string::npos);
}

TEST_F(Headless, RecordedKeysAreWhatTheBufferTookAndReplayTheSameRun) {
  // Twenty keys at once: the buffer takes fifteen and drops the rest.
  std::string script = "0 x\n";
  for (int i = 0; i < 20; ++i) script += i % 2 == 0 ? "5 up\n" : "5 right\n";
  // By frame 80 the crowded buffer has long been emptied, so the quit key is not dropped like the
  // surplus ones.
  script += "80 q\n";
  const fs::path keys = Keys(script);
  const Result first = Run("--keys '" + keys.string() + "' --trace '" + Path("a.jsonl").string() +
                           "' --record-keys '" + Path("rec.keys").string() + "'");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> recorded = Lines(ReadFile(Path("rec.keys")));
  ASSERT_GE(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].rfind("# orbilux ", 0), 0u) << recorded[0];
  EXPECT_NE(recorded[0].find(", 70 retraces a second"), std::string::npos) << recorded[0];
  size_t atFive = 0;
  // Adds one for each line of frame 5; the space keeps frames such as 50 out of the count.
  for (const std::string& line : recorded) atFive += line.rfind("5 ", 0) == 0;
  EXPECT_EQ(atFive, 15u);
  // The recording holds only the keys that were taken. Equal traces therefore show that the
  // dropped ones had no effect on the first run.
  const Result again =
      Run("--keys '" + Path("rec.keys").string() + "' --trace '" + Path("b.jsonl").string() + "'");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(ReadFile(Path("a.jsonl")) == ReadFile(Path("b.jsonl")));
}

TEST_F(Headless, TheSameScriptGivesTheSameRunByteForByte) {
  const fs::path keys = Keys("0 x\n0 f\n3 up\n3 right\n9 a\n12 +\n15 8\n40 5\n55 b\n70 q\n");
  std::string traces[2], recordings[2];
  for (int i = 0; i < 2; ++i) {
    // Both runs use the same command line and file names, so a path cannot cause a difference. The
    // files have to be read before the next run overwrites them.
    const Result run = Run("--keys '" + keys.string() + "' --trace '" + Path("t.jsonl").string() +
                           "' --record '" + Path("r.gif").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    traces[i] = ReadFile(Path("t.jsonl"));
    recordings[i] = ReadFile(Path("r.gif"));
  }
  EXPECT_EQ(Lines(traces[0]).size(), 69u);
  EXPECT_TRUE(traces[0] == traces[1]);
  // Two missing recordings would also compare as equal, since each reads as an empty string.
  EXPECT_FALSE(recordings[0].empty());
  EXPECT_TRUE(recordings[0] == recordings[1]);
}

TEST_F(Headless, RecordingTakesTheVirtualTime) {
  // 70 frames at 70 Hz end at the 70th retrace: one second.
  const Result run = Run("--frames 70 --record '" + Path("r.gif").string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(Path("r.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  // Reads in all images; the delays can be asked for by image number only after this.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  std::vector<int> delays;
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  ASSERT_GE(delays.size(), 30u);
  // Delays are in hundredths of a second. At 2 or more each, one second has room for about 50
  // images, so the 70 frames cannot all get their own.
  for (int delay : delays) EXPECT_GE(delay, 2);
  const int total = std::accumulate(delays.begin(), delays.end(), 0);
  // The last image lasts at least 2 hundredths, which may go past the end.
  EXPECT_GE(total, 100);
  EXPECT_LE(total, 102);
}

TEST_F(Headless, RefusedRunsSayWhy) {
  struct Case {
    const char* name;
    std::string script;  // empty: no --keys
    std::string more;
    int status;
    std::string message;  // how stderr begins
  };
  // Only the path is formed here. The loop writes each script to this same path, so the expected
  // messages can name it beforehand.
  const std::string keys = Path("keys.txt").string();
  // Status 2 stands for a command line or key script that cannot be used, 1 for an output that
  // cannot be written. In "keys that never quit" the "q" is at frame 0, where it answers the
  // prompt and so does not end the run. /dev/full can be opened but refuses what is written, which
  // tests a failure after the file was opened.
  const Case cases[] = {
      {"bad line", "1 f\n2 nosuchkey\n", "--frames 5", 2,
       "orbilux: " + keys + ":2: unknown key \"nosuchkey\""},
      {"no end without keys", "", "", 2, "orbilux: a headless run without --keys needs --frames"},
      {"keys that never quit", "1 f\n0 q\n", "", 2, "orbilux: the keys of " + keys + " never quit"},
      {"unwritable trace", "", "--frames 1 --trace /nonexistent-dir/t.jsonl", 1,
       "orbilux: cannot write the trace /nonexistent-dir/t.jsonl: No such file or directory"},
      {"unwritable screenshot", "", "--frames 1 --screenshot /nonexistent-dir/s.png", 1,
       "orbilux: cannot write the screenshot /nonexistent-dir/s.png: No such file or directory"},
      {"unwritable recording", "", "--frames 1 --record /nonexistent-dir/r.gif", 1,
       "orbilux: cannot write the recording /nonexistent-dir/r.gif: No such file or directory"},
      {"full disk", "", "--frames 3 --trace /dev/full", 1,
       "orbilux: cannot write the trace /dev/full: No space left on device"},
      {"missing key script", "", "--keys '" + Path("none.txt").string() + "'", 2,
       "orbilux: cannot read the key script " + Path("none.txt").string() +
           ": No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string arguments = c.more;
    if (!c.script.empty()) arguments += " --keys '" + Keys(c.script).string() + "'";
    const Result run = Run(arguments);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.name << ": " << run.err;
    // The reason must be all there is on stderr: a second message or a usage text would fail here.
    EXPECT_EQ(Lines(run.err).size(), 1u) << c.name << ": " << run.err;
  }
}

}  // namespace
}  // namespace orbilux
