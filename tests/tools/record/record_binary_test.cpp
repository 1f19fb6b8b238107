// The recorder as a user runs it. The program writes its scratch pictures beside the
// binary, so each test runs a copy of its own: other tests run the build's recorder
// at the same time (the browser tests, for the frames they compare).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RecordBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy_file(QUAVLIN_RECORD_BINARY, recorder_); }

  // In the test's own folder, so that a relative --out lands there. The temporary
  // folder's name holds no character the shell would read.
  Outcome Run(const std::string& args) {
    const fs::path err = folder_ / "stderr";
    const std::string command =
        "cd " + folder_.string() + " && " + recorder_.string() + " " + args + " 2>" + err.string();
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(err)};
  }

  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const support::TempFolder work_;
  const fs::path folder_ = work_.path();
  const support::TempFolder program_;  // the recorder's copy, and its scratch pictures
  const fs::path recorder_ = program_.path() / "quavlin-record";
};

TEST_F(RecordBinaryTest, AMalformedCommandLineIsOneUsageLineAndStatus2) {
  for (const std::string args : {"", "--frames 3", "--frames x --out o", "--frames 3 --out o --x",
                                 "--frames 3 --out o --only 9", "--frames 3 --out --timing"}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2) << args;
    EXPECT_EQ(outcome.err.rfind("quavlin-record: ", 0), 0u) << args;
    EXPECT_NE(outcome.err.find("usage: quavlin-record --frames N --out DIR"), std::string::npos);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"stderr"}) << "no folder made for a refusal";
}

TEST_F(RecordBinaryTest, RecordsFramesTonesAndSoundAndLeavesNoScratchFiles) {
  const fs::path out = folder_ / "new" / "out";  // created, parents included
  const Outcome three = Run("--frames 3 --out " + out.string());
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(three.err, "") << "no progress bar when stderr is not a terminal";
  EXPECT_EQ(Names(out), (std::vector<std::string>{"frame-00001.png", "frame-00002.png",
                                                  "frame-00003.png", "tones.csv", "tones.wav"}));
  for (int frame = 1; frame <= 3; ++frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const fs::path png = out / ("frame-0000" + std::to_string(frame) + ".png");
    ASSERT_NE(png_image_begin_read_from_file(&image, png.c_str()), 0) << png;
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    png_image_free(&image);
  }
  EXPECT_EQ(ReadAll(out / "tones.csv"), "frame,hz,ms\n");
  EXPECT_EQ(fs::file_size(out / "tones.wav"), 44u + 2 * 3 * 800) << "three silent refreshes";

  // Far enough for the first bounce each way: the vertical one in frame 36, the
  // horizontal one in frame 41.
  const fs::path some = folder_ / "some";
  const Outcome bounces = Run("--frames 42 --only 36,41 --out " + some.string());
  ASSERT_EQ(bounces.status, 0) << bounces.err;
  EXPECT_EQ(Names(some), (std::vector<std::string>{"frame-00036.png", "frame-00041.png",
                                                   "tones.csv", "tones.wav"}));
  EXPECT_EQ(ReadAll(some / "tones.csv"), "frame,hz,ms\n36,200,50\n41,600,50\n");
  EXPECT_EQ(fs::file_size(some / "tones.wav"), 44u + 2 * (42 * 800 + 2 * 2400));

  // A frame that cannot be written ends the run with status 1, and says which and why.
  const fs::path blocked = folder_ / "blocked";
  fs::create_directories(blocked / "frame-00002.png");
  const Outcome failed = Run("--frames 5 --out " + blocked.string());
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "quavlin-record: cannot write " + (blocked / "frame-00002.png").string() +
                            ": Is a directory\n");
  EXPECT_TRUE(fs::exists(blocked / "tones.csv"));

  // --timing adds two lines on stdout.
  const fs::path printed = folder_ / "stdout";
  const Outcome timed =
      Run("--frames 2 --timing --out " + (folder_ / "timed").string() + " >" + printed.string());
  ASSERT_EQ(timed.status, 0) << timed.err;
  EXPECT_THAT(
      ReadAll(printed),
      testing::MatchesRegex(
          "start-up to first frame: [0-9]+\\.[0-9]{2} ms\npeak memory: [0-9]+\\.[0-9] MB\n"));

  for (const char* scratch : {"back.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"})
    EXPECT_FALSE(fs::exists(program_.path() / scratch)) << scratch;
}

}  // namespace
