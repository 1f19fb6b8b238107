/*
 * Runs the whole program for a few frames with a factory that records its DirectDraw and Direct3D
 * calls, and checks how the background and the six cube faces pass through scratch files into
 * surfaces. Some tests compare the recorded call texts once the run is over. Others hook in with
 * OnCall, to look into the scratch folder or change it while a call is under way. The failure
 * tests combine the exit status, the error text and the last recorded call to pin down the exact
 * step at which the program stopped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/form_main_pictures.h"
#include "platform/host/system/native_path.h"
#include "platform/host/system/remove_file.h"
#include "tests/support/program_run.h"
#include "tests/support/system_limits.h"

namespace program_test {
namespace {

using dx7::Status;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::StartsWith;

// A file that cannot be opened reads as an empty vector, so a missing scratch file shows up as a
// mismatch with any picture that has bytes.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file a CreateSurfaceFromFile names, without its folder: "3.jpg" for "<folder>\3.jpg".
std::string LoadedFile(const support::Call& call) {
  // The argument text opens with a quote, so the path begins at index 1 and its length is the
  // closing quote's index less one. In "C:\t\3.jpg" the closing quote is at 11, which gives the 10
  // characters of the path.
  const std::string path = call.arguments.substr(1, call.arguments.find('"', 1) - 1);
  // Without a backslash, npos + 1 wraps to 0 and the whole path is returned.
  return path.substr(path.find_last_of('\\') + 1);
}

// The image control whose picture a scratch file must hold.
int ImageIndexOf(const std::string& leaf) { return leaf == "back.jpg" ? 6 : leaf[0] - '1'; }

TEST(Pictures, AreLoadedFromScratchFilesWithTheirDescriptionsAndColourKeys) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
  const std::string folder = host::FolderText(run.folder.path());
  // This text ends with the parenthesis that closes the call, so the loop below adds nothing after
  // it.
  const std::string texture =
      "{flags=0x100007 height=512 width=512 pixelFormat={flags=0x41} "
      "caps={caps=0x1000 caps2=0x20000}})";
  // The background comes first, with an empty description, and is then asked for its size. The
  // faces instead request 512 by 512 and get a colour key each.
  std::vector<std::string> expected{"DDraw.CreateSurfaceFromFile(\"" + folder + "\\back.jpg\", {})",
                                    "back.jpg.GetSurfaceDesc()"};
  for (const char* face : {"1", "2", "3", "4", "5", "6"}) {
    expected.push_back("DDraw.CreateSurfaceFromFile(\"" + folder + "\\" + face + ".jpg\", " +
                       texture);
    expected.push_back(std::string(face) + ".jpg.SetColorKey(8, 0, 0)");
  }
  // The filtered list is compared as a whole, so a missing, extra or reordered call among these
  // three operations fails the test.
  EXPECT_EQ(run.factory.Texts({"CreateSurfaceFromFile", "GetSurfaceDesc", "SetColorKey"}),
            expected);
}

// Observed from inside the platform calls: what the folder holds at each load, and that
// each file holds the picture of its own image control.
TEST(Pictures, PassThroughScratchFilesThatAreAllGoneOnceStartUpEnds) {
  ProgramRun run;
  const auto native = [&](const std::string& leaf) { return run.folder.path() / leaf; };
  std::vector<std::string> problems;
  // The observer has to be set before the run. It collects problems in a list, which is checked
  // after the program has returned.
  run.factory.OnCall([&](const support::Call& call) {
    if (call.operation == "CreateSurfaceFromFile") {
      const std::string leaf = LoadedFile(call);
      const auto picture = DesignTimePicture(ImageIndexOf(leaf));
      if (FileBytes(native(leaf)) != std::vector<uint8_t>(picture.begin(), picture.end()))
        problems.push_back(leaf + " does not hold its control's picture");
      // The list is exact, so back.jpg must already be gone by the time the first face is loaded.
      if (leaf == "1.jpg" &&
          run.folder.Entries() !=
              std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"})
        problems.push_back("not all six face files are there before the first is loaded");
    }
    // A recorded surface is named after the file it was loaded from, such as "3.jpg", so the
    // object's name also serves as the file name.
    if (call.operation == "SetColorKey" && std::filesystem::exists(native(call.object)))
      problems.push_back(call.object + " is still there once its texture exists");
    if (call.operation == "Clear" && !run.folder.Entries().empty())
      problems.push_back("scratch files left when the first frame begins");
  });
  ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
  EXPECT_THAT(problems, IsEmpty());
  EXPECT_THAT(run.folder.Entries(), IsEmpty());
}

TEST(Pictures, AnUnwritableFolderEndsStartUpAtTheFirstSave) {
  support::TempFolder parent;
  // Only the parent folder exists; "missing" is never created, so the first save, that of
  // back.jpg, has nowhere to go.
  ProgramRun run(parent.path() / "missing");
  EXPECT_EQ(run.RunFrames(1), 1);
  const std::string before =
      "Run-time error '75': Path/File access error (cannot write the scratch picture " +
      (parent.path() / "missing" / "back.jpg").string() + ": ";
  const std::string after = std::string("; the program's folder must be writable: ") +
                            host::WritableFolderAdvice() + ")\n";
#ifdef _WIN32
  // The system's words for a missing folder are not the same in every Windows, nor wine's.
  EXPECT_THAT(run.stderr_text, AllOf(StartsWith(before), EndsWith(after)));
#else
  EXPECT_EQ(run.stderr_text, before + "No such file or directory" + after);
#endif
  // The save fails before any load is tried, and the display and device set-up has by then run
  // through to CreateDevice.
  EXPECT_THAT(run.factory.Calls("CreateSurfaceFromFile"), IsEmpty());
  EXPECT_EQ(run.LastCall().operation, "CreateDevice");
}

TEST(Pictures, AScratchFileRemovedBeforeItsLoadEndsStartUp) {
  SKIP_UNDER_WINE_WHERE_A_DELETED_NAME_STAYS();
  ProgramRun run;
  run.factory.OnCall([&](const support::Call& call) {
    // All six faces are on disk when 1.jpg is loaded, so removing 3.jpg at that moment lets 1 and
    // 2 load and makes the third face the one that fails.
    if (call.operation == "CreateSurfaceFromFile" && LoadedFile(call) == "1.jpg")
      std::filesystem::remove(run.folder.path() / "3.jpg");
  });
  EXPECT_EQ(run.RunFrames(1), 1);
  EXPECT_EQ(run.stderr_text, ErrorLine(Status::FileNotFound));
  EXPECT_EQ(run.LastCall().operation, "CreateSurfaceFromFile");
  EXPECT_EQ(LoadedFile(run.LastCall()), "3.jpg");
  // The run time removes the pictures the program saved and did not get to delete.
  EXPECT_THAT(run.folder.Entries(), IsEmpty());
}

struct BackgroundCase {
  int32_t width, height;
  const char* copy;  // the Blt, or "" when the narrowing overflows before it
};

// The source rectangle must follow the described size. 200 by 100 would expose swapped sides;
// 32767, the largest signed 16-bit value, still passes, while 32768 is one too many in either
// direction.
TEST(Pictures, BackgroundCopyStretchesTheWholeDescribedSurfaceOverTheScreen) {
  const std::vector<BackgroundCase> cases{
      {128, 128, "BackBuffer.Blt([0, 0, 800, 600], back.jpg, [0, 0, 128, 128], 0x1000000)"},
      {200, 100, "BackBuffer.Blt([0, 0, 800, 600], back.jpg, [0, 0, 200, 100], 0x1000000)"},
      {32767, 1, "BackBuffer.Blt([0, 0, 800, 600], back.jpg, [0, 0, 32767, 1], 0x1000000)"},
      {32768, 128, ""},
      {128, 40000, ""},
  };
  for (const BackgroundCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ProgramRun run;
    run.factory.answers().picture_width = c.width;
    run.factory.answers().picture_height = c.height;
    const int status = run.RunFrames(2);
    if (*c.copy) {
      EXPECT_EQ(status, 0) << run.stderr_text;
      // Two frames ran, so the same copy must appear twice.
      EXPECT_THAT(run.factory.Texts({"Blt"}), ElementsAre(c.copy, c.copy));
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(run.stderr_text, "Run-time error '6': Overflow\n");
      // The overflow strikes inside the first frame, after its Clear and before any Blt, and not
      // during start-up.
      EXPECT_EQ(run.LastCall().operation, "Clear");
    }
  }
}

// A refused copy is not passed over: it ends the program like any other failure.
TEST(Pictures, ARefusedBackgroundCopyEndsTheProgram) {
  ProgramRun run;
  // The second Blt is refused, so one frame has been presented and the third asked for never
  // begins.
  run.factory.FailOperation("Blt", Status::SurfaceLost, 2);
  EXPECT_EQ(run.RunFrames(3), 1);
  EXPECT_EQ(run.stderr_text, ErrorLine(Status::SurfaceLost));
  EXPECT_EQ(run.LastCall().operation, "Blt");
  EXPECT_EQ(run.host.frames_presented(), 1);
}

}  // namespace
}  // namespace program_test
