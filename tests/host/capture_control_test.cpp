/*
 * Takes screenshots and recordings through a CaptureControl working over a CaptureWorker, then
 * checks the window title and the files left on disk. Times are handed in as nanosecond counts, so
 * no test has to wait for a notice to run out. The usual order is a key action, Drain on the
 * worker so its results are in, Poll to take up news, then Title for the text. Poll returns true
 * when the title has something new to show, which includes a notice ending.
 */
#include "session_files/capture_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace orbilux {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 1'000'000'000;

class CaptureControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests run side by side do not share files. The folder is
    // only cleared here, not created: the first test relies on the capture code to make it.
    folder_ = fs::path(::testing::TempDir()) /
              (std::string("capture_control_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
  std::unique_ptr<ScreenMemory> screen_ = std::make_unique<ScreenMemory>();
};

TEST_F(CaptureControlTest, KeysSaveNewFilesAndTheTitleSaysSoForTwoSeconds) {
  CaptureWorker worker(PictureAspect::FourByThree);
  // The fixed wall clock gives both captures the same second, which is what puts their file names
  // at risk of clashing.
  CaptureControl control(worker, folder_.string(), nullptr, RecordingShape{.live = true},
                         [] { return std::time_t{1'800'000'000}; });
  const char* base = "Orbilux v.1b";
  EXPECT_EQ(control.Title(base, 0), base);

  control.Screenshot(*screen_);
  control.ToggleRecording(*screen_, 1 * kSecond);
  EXPECT_TRUE(control.Recording());
  worker.Drain();
  EXPECT_TRUE(control.Poll(1 * kSecond));
  EXPECT_NE(control.Title(base, 1 * kSecond).find(" [recording] - recording to "),
            std::string::npos)
      << control.Title(base, 1 * kSecond);
  EXPECT_FALSE(control.Poll(2 * kSecond));  // nothing new
  // The notice taken up at 1 s still stands at 2 s and is gone at 3 s, which leaves just the
  // recording mark in the title.
  EXPECT_TRUE(control.Poll(3 * kSecond));   // the notice is over
  EXPECT_EQ(control.Title(base, 3 * kSecond), std::string(base) + " [recording]");

  control.ToggleRecording(*screen_, 4 * kSecond);
  EXPECT_FALSE(control.Recording());
  worker.Drain();
  EXPECT_TRUE(control.Poll(4 * kSecond));
  const std::string title = control.Title(base, 4 * kSecond);
  // A match at position 0 means the title starts this way, so the recording mark must be gone by
  // now.
  EXPECT_EQ(title.rfind(std::string(base) + " - recording saved to ", 0), 0u) << title;

  // Two captures named for the same second: two files, neither replaced.
  int png = 0, gif = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    png += entry.path().extension() == ".png";
    gif += entry.path().extension() == ".gif";
    EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
  }
  EXPECT_EQ(png, 1);
  EXPECT_EQ(gif, 1);
}

// Shift+F12 records in the format it is given (the settings file's
// capture-format): a file of that ending that starts as that format does.
TEST_F(CaptureControlTest, TheKeysRecordInTheFormatTheyAreGiven) {
  struct Case {
    RecordingFormat format;
    const char* extension;
    // An MP4 file opens with a four-byte box size, so its "ftyp" starts at byte 4, while the WebM
    // mark is at byte 0.
    size_t at;  // where the format's mark starts
    std::string mark;
  };
  const Case cases[] = {
      {RecordingFormat::WebM, ".webm", 0, "\x1a\x45\xdf\xa3"},  // EBML
      {RecordingFormat::Mp4, ".mp4", 4, "ftyp"},
  };
  for (const Case& c : cases) {
    // Emptied for each format, so the count of one file below covers this case's recording alone.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CaptureWorker worker(PictureAspect::FourByThree);
    CaptureControl control(worker, folder_.string(), nullptr,
                           RecordingShape{.format = c.format, .scale = 2, .live = true},
                           [] { return std::time_t{1'800'000'000}; });
    control.ToggleRecording(*screen_, 1 * kSecond);
    control.ToggleRecording(*screen_, 2 * kSecond);
    worker.Drain();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      ++files;
      EXPECT_EQ(entry.path().extension(), c.extension);
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(16, '\0');
      // A file shorter than 16 bytes leaves zeros at the end of the buffer, so the comparison
      // fails cleanly instead of reading past the end.
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      EXPECT_EQ(head.substr(c.at, c.mark.size()), c.mark) << entry.path();
    }
    EXPECT_EQ(files, 1) << c.extension;
  }
}

TEST_F(CaptureControlTest, WithoutAFolderTheReasonIsShown) {
  CaptureWorker worker(PictureAspect::FourByThree);
  CaptureControl control(worker, "", nullptr);
  control.Screenshot(*screen_);
  // There is no Drain before this Poll: the reason has to be there as soon as Screenshot returns.
  EXPECT_TRUE(control.Poll(kSecond));
  EXPECT_NE(control.Title("T", kSecond).find("no pictures folder"), std::string::npos);
  control.ToggleRecording(*screen_, kSecond);
  EXPECT_FALSE(control.Recording());
}

TEST_F(CaptureControlTest, ARecordingFromTheCommandLineIsNotStoppedByTheKey) {
  CaptureWorker worker(PictureAspect::FourByThree);
  fs::create_directories(folder_);
  // Started on the worker directly, so the worker is recording while the control has no recording
  // of its own.
  worker.StartRecording((folder_ / "cli.gif").string(), RecordingShape{.live = true},
                        Picture(*screen_, false), 0);
  CaptureControl control(worker, folder_.string(), nullptr);
  // The recording's own notice of its start comes first, as in a run.
  worker.Drain();
  // The result is left unchecked. The call takes up the start notice, so that the Poll at one
  // second reports the refused key.
  control.Poll(kSecond / 2);
  control.ToggleRecording(*screen_, kSecond);
  EXPECT_TRUE(worker.Recording());
  EXPECT_FALSE(control.Recording());
  EXPECT_TRUE(control.Poll(kSecond));
  EXPECT_NE(control.Title("T", kSecond).find("a recording runs already"), std::string::npos);
  // The control would not stop this recording, so the worker does, and Drain lets it finish before
  // TearDown removes the folder.
  worker.StopRecording(Picture(*screen_, false), kSecond);
  worker.Drain();
}

}  // namespace
}  // namespace orbilux
