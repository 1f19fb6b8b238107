#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/runtime/application.h"
#include "platform/runtime/error.h"
#include "platform/runtime/picture.h"
#include "tests/support/system_limits.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const runtime::RuntimeError& error) {
    return error.number();
  }
  return 0;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.SetProgramFolder(folder_); }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
  }
  // The program's own spelling: folder, backslash, name.
  std::string ProgramPath(const std::string& name) const { return folder_.string() + "\\" + name; }

  // Removed after the run time below, which may still hold its scratch pictures open: a
  // folder with open files in it cannot be removed on Windows.
  support::TempFolder temp_;
  const fs::path folder_ = temp_.path();
  host::HeadlessHost host_;
  runtime::Application app_{host_};
  // Bytes a text-mode write or a re-encoding would change.
  const std::vector<uint8_t> jpeg_{0xFF, 0xD8, 0x00, 0x0A, 0x0D, 0x1A, 0xFF, 0xD9};
  const runtime::Picture picture_{jpeg_};
};

TEST_F(FilesTest, SavePictureWritesTheBytesUnchangedAndLeavesNothingElse) {
  app_.SavePicture(picture_, ProgramPath("back.jpg"));
  EXPECT_EQ(ReadAll(folder_ / "back.jpg"), std::string(jpeg_.begin(), jpeg_.end()));
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"back.jpg"});
}

TEST_F(FilesTest, SavePictureReplacesAnExistingFile) {
  WriteText(folder_ / "1.jpg", std::string(4096, 'x'));
  app_.SavePicture(picture_, ProgramPath("1.jpg"));
  EXPECT_EQ(ReadAll(folder_ / "1.jpg").size(), jpeg_.size());
}

TEST_F(FilesTest, SavePictureReplacesAPlantedLinkWithoutWritingThroughIt) {
  SKIP_WHERE_NO_SYMBOLIC_LINKS();
  const fs::path victim = folder_ / "victim";
  WriteText(victim, "precious");
  fs::create_symlink(victim, folder_ / "2.jpg");

  app_.SavePicture(picture_, ProgramPath("2.jpg"));

  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(folder_ / "2.jpg"));
  EXPECT_EQ(ReadAll(folder_ / "2.jpg").size(), jpeg_.size());
}

TEST_F(FilesTest, SavePictureFailsWith75AndCleansUpWhenItCannotWrite) {
  fs::create_directory(folder_ / "3.jpg");
  EXPECT_EQ(ErrorNumberOf([&] { app_.SavePicture(picture_, ProgramPath("3.jpg")); }), 75);
  EXPECT_TRUE(fs::is_directory(folder_ / "3.jpg"));
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"3.jpg"}) << "no temporary left behind";

  EXPECT_EQ(ErrorNumberOf([&] { app_.SavePicture(picture_, ProgramPath("missing\\4.jpg")); }), 75);
}

TEST_F(FilesTest, KillDeletesTheFileAndThenReportsItGone) {
  WriteText(folder_ / "5.jpg", "x");
  app_.Kill(ProgramPath("5.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "5.jpg"));
  EXPECT_EQ(ErrorNumberOf([&] { app_.Kill(ProgramPath("5.jpg")); }), 53);
}

TEST_F(FilesTest, KillDeletesALinkNotItsTarget) {
  SKIP_WHERE_NO_SYMBOLIC_LINKS();
  WriteText(folder_ / "target", "kept");
  fs::create_symlink(folder_ / "target", folder_ / "6.jpg");
  app_.Kill(ProgramPath("6.jpg"));
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"target"});
}

TEST_F(FilesTest, KillFailsWith75OnADirectory) {
  fs::create_directory(folder_ / "back.jpg");
  EXPECT_EQ(ErrorNumberOf([&] { app_.Kill(ProgramPath("back.jpg")); }), 75);
  EXPECT_TRUE(fs::is_directory(folder_ / "back.jpg"));
}

#ifndef _WIN32
// Root deletes from a folder it cannot write, so under root the deletion is tried as
// nobody: in a child of the test, over a folder and a file given to nobody.
void BecomeNobodyIfRoot(const fs::path& folder, const fs::path& file) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) return;
  if (::chown(folder.c_str(), kNobody, kNobody) != 0 ||
      ::chown(file.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 ||
      ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    std::_Exit(2);
  }
}
#endif

TEST_F(FilesTest, KillFailsWith75InAFolderItCannotWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows folder's read-only attribute does not keep its files";
#else
  const fs::path file = folder_ / "1.jpg";
  WriteText(file, "x");
  fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
  // The child's status: 75 from the run time; 2 where it could not become nobody, 3
  // where it does not see the file at all.
  EXPECT_EXIT(
      {
        BecomeNobodyIfRoot(folder_, file);
        if (!fs::exists(file)) std::_Exit(3);
        std::_Exit(ErrorNumberOf([&] { app_.Kill(ProgramPath("1.jpg")); }));
      },
      testing::ExitedWithCode(75), "");
  EXPECT_TRUE(fs::exists(file));
#endif
}

// The pictures the program saved and did not delete go when the run does, on every
// path; a file somebody else has put at the name since stays.
TEST_F(FilesTest, ScratchPicturesLeftBehindAreRemovedWithTheRunTimeAndNothingElse) {
  SKIP_UNDER_WINE_WHERE_A_DELETED_NAME_STAYS();
  {
    runtime::Application app(host_);
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
      app.SavePicture(picture_, ProgramPath(name));
    app.Kill(ProgramPath("1.jpg"));
    WriteText(folder_ / "1.jpg", "the user's, after the program deleted its own");
    fs::remove(folder_ / "2.jpg");
    WriteText(folder_ / "2.jpg", "the user's, in place of the program's");
  }
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"1.jpg", "2.jpg"}));
  EXPECT_EQ(ReadAll(folder_ / "2.jpg"), "the user's, in place of the program's");
}

// Two copies of the program in one folder use the same names, so the second waits from
// its first save until the first has deleted its last picture.
TEST_F(FilesTest, ASecondCopyWaitsForTheFirstToDeleteItsPictures) {
  host::HeadlessHost other_host;
  other_host.SetProgramFolder(folder_);
  runtime::Application other(other_host);
  app_.SavePicture(picture_, ProgramPath("back.jpg"));

  std::atomic<bool> saved{false};
  std::thread second([&] {
    other.SavePicture(picture_, ProgramPath("back.jpg"));
    saved = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(saved) << "the folder is the first copy's until its last delete";
  app_.Kill(ProgramPath("back.jpg"));
  second.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"back.jpg"});
}

}  // namespace
