/*
 * Takes one folder's lock through separate FolderLock objects and checks the outcome of each
 * attempt: locked, held elsewhere once the patience runs out, or unlockable.
 */
#include "platform/host/system/folder_lock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/temp_folder.h"

namespace {

using host::FolderLock;
using namespace std::chrono_literals;

// flock belongs to an open file, so two locks in one process contend as two copies do.
TEST(FolderLock, OneHolderAtATimeAndNothingLeftInTheFolder) {
  support::TempFolder folder;
  FolderLock first;
  FolderLock second;
  ASSERT_EQ(first.Acquire(folder.path(), 0ms), FolderLock::Outcome::kLocked);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Acquire(folder.path(), 50ms), FolderLock::Outcome::kHeldElsewhere);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms) << "it waited its patience";
  EXPECT_FALSE(second.held());
  // The second lock then gets the folder with no patience at all, so Release must have freed it by
  // the time it returns.
  first.Release();
  EXPECT_EQ(second.Acquire(folder.path(), 0ms), FolderLock::Outcome::kLocked);
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(FolderLock, AMissingFolderCannotBeLocked) {
  support::TempFolder folder;
  FolderLock lock;
  EXPECT_EQ(lock.Acquire(folder.path() / "missing", 0ms), FolderLock::Outcome::kUnlockable);
}

}  // namespace
