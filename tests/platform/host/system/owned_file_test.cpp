/*
 * Checks when an OwnedFile deletes its file: on destruction, unless it was released, and at once
 * for the tracked files through RemoveOwnedFilesNow. Make creates a real file and has it tracked,
 * and the tests then read the folder's list of names to see what survived.
 */
#include "platform/host/system/owned_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class OwnedFileTest : public ::testing::Test {
 protected:
  // A new file at `name`, owned, perhaps to be renamed to `renamed_to`.
  host::OwnedFile Make(const char* name, const char* renamed_to = nullptr) {
    const fs::path path = folder_.path() / name;
    // O_EXCL makes the open fail if the name exists, so the file tracked is one made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    EXPECT_GE(fd, 0) << path;
    host::OwnedFile owned = host::OwnedFile::Track(
        path, fd, renamed_to != nullptr ? folder_.path() / renamed_to : fs::path());
    ::close(fd);
    // The descriptor is closed already, so what the owner does later cannot count on the caller
    // keeping it open.
    return owned;
  }

  support::TempFolder folder_;
};

TEST_F(OwnedFileTest, GoesWhenDroppedAndStaysWhenReleased) {
  {
    host::OwnedFile dropped = Make("dropped");
  }
  host::OwnedFile kept = Make("kept");
  kept.Release();
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"kept"});
}

TEST_F(OwnedFileTest, FollowsItsRenameAndSparesWhatOthersPutAtEitherName) {
  {
    host::OwnedFile renamed = Make(".a.tmp", "a");
    fs::rename(folder_.path() / ".a.tmp", folder_.path() / "a");
  }
  {
    host::OwnedFile replaced = Make("b");
    fs::remove(folder_.path() / "b");
    // From here the name b leads to another file, and deleting by name alone would take it.
    std::ofstream(folder_.path() / "b") << "somebody else's";
  }
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"b"});
}

// What a signal handler calls: every owned file goes at once, and the owners that let
// go of them afterwards find nothing left to do.
TEST_F(OwnedFileTest, RemoveOwnedFilesNowTakesEveryOwnedFile) {
  host::OwnedFile first = Make("first");
  host::OwnedFile second = Make(".second.tmp", "second");
  host::OwnedFile released = Make("released");
  released.Release();
  host::RemoveOwnedFilesNow();
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"released"});
}

TEST_F(OwnedFileTest, TrackingStopsCleanlyWhenTheTableIsFull) {
  std::vector<host::OwnedFile> owned;
  constexpr int kMany = 1000;
  for (int i = 0; i < kMany; ++i) {
    owned.push_back(Make(std::to_string(i).c_str()));
    // An owner that tests false tracks nothing; it stays in the vector as the last element, its
    // file already on disk.
    if (!owned.back()) break;
  }
  ASSERT_FALSE(owned.back()) << "tracked " << kMany << " files at once";
  ASSERT_GT(owned.size(), 8u) << "room for the program's seven pictures and a temporary";
  // Destroying the owners deletes each tracked file and frees its place in the table.
  owned.clear();
  EXPECT_EQ(folder_.Entries().size(), 1u) << "only the untracked file stays";
  EXPECT_TRUE(Make("again")) << "places come back when files are let go";
}

}  // namespace
