// The Windows implementations of the system's pieces, where Windows differs from POSIX:
// what stands at a name (a read-only file, a folder, a link), the sharing that lets an
// owned file be renamed and deleted while held open, and the folder lock between two
// processes.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/system/folder_lock.h"
#include "platform/host/system/new_file.h"
#include "platform/host/system/read_file.h"
#include "platform/host/system/remove_file.h"
#include "tests/support/system_limits.h"
#include "tests/support/temp_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Bytes that a text-mode stream would spoil on Windows: a newline gains a carriage return when
// written, and 0x1A ends the input when read. Equal contents therefore show that the file was
// handled as binary.
const std::vector<uint8_t> kBytes{'n', 'e', 'w', '\r', '\n', 0x1A};

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

enum class Standing { kNothing, kFile, kReadOnlyFile, kFolder };

// Whatever stood at the name, the name holds a whole file afterwards: the new one, or
// what stood there, unchanged, with the reason the write failed. Never a temporary left
// beside it. A read-only file is replaced under wine and on POSIX, refused on Windows.
TEST(WindowsNewFile, WhatStandsAtTheNameIsReplacedOrKeptWhole) {
  struct Case {
    Standing standing;
    const char* name;
  };
  for (const Case& c :
       {Case{Standing::kNothing, "nothing"}, Case{Standing::kFile, "a file"},
        Case{Standing::kReadOnlyFile, "a read-only file"}, Case{Standing::kFolder, "a folder"}}) {
    support::TempFolder folder;
    const fs::path path = folder.path() / "back.jpg";
    if (c.standing == Standing::kFile || c.standing == Standing::kReadOnlyFile)
      WriteText(path, "old");
    if (c.standing == Standing::kReadOnlyFile)
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    if (c.standing == Standing::kFolder) fs::create_directory(path);

    const std::string failure = WriteWholeFile(path, kBytes);

    // A read-only file may go either way, depending on the system, so a failure is allowed but not
    // required; a folder has to fail. Where nothing or a plain file stood, a failure fails the
    // test.
    const bool may_fail = c.standing == Standing::kReadOnlyFile || c.standing == Standing::kFolder;
    const bool must_fail = c.standing == Standing::kFolder;
    if (failure.empty()) {
      EXPECT_FALSE(must_fail) << c.name;
      EXPECT_EQ(ReadText(path), std::string(kBytes.begin(), kBytes.end())) << c.name;
    } else {
      EXPECT_TRUE(may_fail) << c.name << ": " << failure;
      if (c.standing == Standing::kFolder)
        EXPECT_TRUE(fs::is_directory(path)) << c.name;
      else
        EXPECT_EQ(ReadText(path), "old") << c.name;
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"back.jpg"})
        << c.name << ": no temporary left beside it";
    // Windows refuses to delete a read-only file, so the attribute is cleared before the folder is
    // cleaned away.
    if (c.standing == Standing::kReadOnlyFile)
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST(WindowsOwnedFile, HeldOpenItCanStillBeReadRenamedAndDeletedByOthers) {
  support::TempFolder folder;
  const fs::path path = folder.path() / "face1.jpg";
  NewFile file(path);
  file.Write(kBytes);
  OwnedFile owned = file.Commit();
  ASSERT_TRUE(owned) << file.error();

  EXPECT_EQ(ReadText(path), std::string(kBytes.begin(), kBytes.end()));
  const fs::path moved = folder.path() / "moved.jpg";
  // With no flags the move neither replaces an existing file nor copies, so it is a plain rename,
  // which Windows refuses while an open handle does not share deletion.
  EXPECT_TRUE(::MoveFileExW(path.c_str(), moved.c_str(), 0)) << ::GetLastError();
  EXPECT_TRUE(::DeleteFileW(moved.c_str())) << ::GetLastError();
  // A deleted file's name can linger on Windows until the last handle to it closes, so the owner
  // lets go before the folder is listed.
  owned.Release();
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST(WindowsOwnedFile, AFileSomebodyElsePutAtTheNameStays) {
  // The test needs the name free again while the owner still has the deleted file, or nothing new
  // could be written there.
  SKIP_UNDER_WINE_WHERE_A_DELETED_NAME_STAYS();
  support::TempFolder folder;
  const fs::path path = folder.path() / "face2.jpg";
  NewFile file(path);
  file.Write(kBytes);
  OwnedFile owned = file.Commit();
  ASSERT_TRUE(owned) << file.error();
  ASSERT_TRUE(::DeleteFileW(path.c_str())) << ::GetLastError();
  WriteText(path, "somebody else's");
  // The owner's file is gone and the name belongs to another, so Remove must go by the file and
  // not by the name.
  owned.Remove();
  EXPECT_EQ(ReadText(path), "somebody else's");
}

TEST(WindowsFiles, FoldersAndReadOnlyFilesAreReadAndDeletedAsTheyMayBe) {
  support::TempFolder folder;
  const fs::path file = folder.path() / "1.jpg", read_only = folder.path() / "2.jpg",
                 inner = folder.path() / "3.jpg";
  WriteText(file, "one");
  WriteText(read_only, "two");
  fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directory(inner);

  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile(file, 100, bytes), ReadOutcome::kRead);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one");
  // The text "one" is three bytes, one over this limit of two.
  EXPECT_EQ(ReadWholeFile(file, 2, bytes), ReadOutcome::kTooLarge);
  EXPECT_EQ(ReadWholeFile(inner, 100, bytes), ReadOutcome::kNotAFile);
  EXPECT_EQ(ReadWholeFile(folder.path() / "missing.jpg", 100, bytes), ReadOutcome::kNotFound);

  EXPECT_EQ(RemoveFile(inner), RemoveOutcome::kRefused);
  EXPECT_EQ(RemoveFile(read_only), RemoveOutcome::kRefused);
  EXPECT_EQ(RemoveFile(file), RemoveOutcome::kRemoved);
  EXPECT_EQ(RemoveFile(file), RemoveOutcome::kNotFound);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"2.jpg", "3.jpg"}));
  fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::add);
}

TEST(WindowsFiles, ALinkIsNeitherReadThroughNorDeletedThrough) {
  support::TempFolder folder;
  const fs::path target = folder.path() / "target", link = folder.path() / "4.jpg";
  WriteText(target, "kept");
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    GTEST_SKIP() << "this system lets no unprivileged process make a symbolic link (error "
                 << ::GetLastError() << ")";
  // The attributes are those of the link itself, not of its target, so a link made as a reparse
  // point shows the flag. Without it the outcomes below could not be expected.
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "the symbolic link made here is not shown as a reparse point (wine 8's "
                    "are not)";
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile(link, 100, bytes), ReadOutcome::kLink);
  EXPECT_EQ(RemoveFile(link), RemoveOutcome::kRemoved);
  EXPECT_EQ(ReadText(target), "kept");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
}

// The other process: this same test program, running the holder below alone.
constexpr const char* kHolderFolder = "QUAVLIN_TEST_HOLD_LOCK_IN";
// Both processes meet through this event name; the Local prefix keeps it within one logon session,
// which parent and child share.
constexpr const wchar_t* kHolderReady = L"Local\\quavlin-test-lock-holder-ready";

// In an ordinary run of the whole program the variable is unset and this test skips itself.
// Started by the test below, it takes the lock, signals the event and sleeps until it is killed.
TEST(WindowsFolderLockHolder, HoldsTheFolderItIsToldUntilItIsKilled) {
  const char* folder = std::getenv(kHolderFolder);
  if (folder == nullptr) GTEST_SKIP() << "run by WindowsFolderLock's tests, in a process apart";
  FolderLock lock;
  ASSERT_EQ(lock.Acquire(folder, 0ms), FolderLock::Outcome::kLocked);
  ::SetEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, kHolderReady));
  ::Sleep(INFINITE);
}

TEST(WindowsFolderLock, AnotherProcessHoldsItUntilItDies) {
  support::TempFolder folder;
  // Made before the holder starts, so that the holder finds it to open. It begins unsignalled and,
  // once set, stays so, even if the holder gets there before the wait begins.
  const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, kHolderReady);
  ASSERT_NE(ready, nullptr);
  // The holder inherits this environment, so the variable is set before it starts and can be unset
  // here as soon as it has.
  ASSERT_TRUE(::SetEnvironmentVariableA(kHolderFolder, folder.path().string().c_str()));
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // CreateProcessW may write into the command line it is given, so it gets a buffer of its own;
  // the quotes keep a path with spaces in one piece.
  std::wstring command =
      L"\"" + std::wstring(self) +
      L"\" --gtest_filter=WindowsFolderLockHolder.HoldsTheFolderItIsToldUntilItIsKilled";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION holder{};
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &holder));
  ::SetEnvironmentVariableA(kHolderFolder, nullptr);
  // Without this wait the parent could take the free lock first, and the next check would fail.
  EXPECT_EQ(::WaitForSingleObject(ready, 30'000), WAIT_OBJECT_0) << "the holder never held it";

  FolderLock lock;
  EXPECT_EQ(lock.Acquire(folder.path(), 50ms), FolderLock::Outcome::kHeldElsewhere);
  // Killed while it holds the lock, as a crash would end it: the lock goes with it.
  ::TerminateProcess(holder.hProcess, 1);
  ::WaitForSingleObject(holder.hProcess, INFINITE);
  // The longer patience covers the time the system may take to let go of a dead process's lock.
  EXPECT_EQ(lock.Acquire(folder.path(), 5000ms), FolderLock::Outcome::kLocked);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{}) << "the lock leaves nothing behind";
  ::CloseHandle(holder.hThread);
  ::CloseHandle(holder.hProcess);
  ::CloseHandle(ready);
}

}  // namespace
}  // namespace host
