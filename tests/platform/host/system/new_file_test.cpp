/*
 * Checks that a file written through NewFile or WriteWholeFile appears at its name whole or not at
 * all. Each test works in a folder of its own and compares the folder's complete list of names at
 * the end, which is how a forgotten temporary would show. An empty string from WriteWholeFile
 * means success; anything else is the system's reason.
 */
#include "platform/host/system/new_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Only a view: the string must outlive it. A temporary argument lasts to the end of the full
// expression, long enough for the call it is passed to.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class NewFileTest : public ::testing::Test {
 protected:
  fs::path At(const char* name) const { return folder_.path() / name; }
  support::TempFolder folder_;
};

TEST_F(NewFileTest, CommitPutsTheWholeFileUnderItsNameAndNothingElse) {
  std::ofstream(At("old")) << "an earlier file of the same name";
  fs::create_symlink(At("victim"), At("link"));
  std::ofstream(At("victim")) << "must stay";
  for (const char* name : {"new", "old", "link"}) {
    EXPECT_EQ(host::WriteWholeFile(At(name), Bytes("whole")), "") << name;
    EXPECT_EQ(ReadAll(At(name)), "whole") << name;
  }
  EXPECT_FALSE(fs::is_symlink(At("link"))) << "a planted link is replaced, not followed";
  EXPECT_EQ(ReadAll(At("victim")), "must stay");
  EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"link", "new", "old", "victim"}));
}

TEST_F(NewFileTest, AFileNeverCommittedLeavesNothing) {
  {
    host::NewFile file(At("abandoned"));
    file.Write(Bytes("half"));
  }
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

// Each failure names its cause as the system does, leaves no temporary, and leaves what
// stood at the name as it was.
TEST_F(NewFileTest, FailuresSayWhyAndChangeNothing) {
  fs::create_directory(At("directory"));
  EXPECT_EQ(host::WriteWholeFile(At("directory"), Bytes("x")), "Is a directory");
  EXPECT_EQ(host::WriteWholeFile(At("missing") / "file", Bytes("x")), "No such file or directory");

  // Over the file size limit, as under `ulimit -f`; SIGXFSZ ignored as the binaries do.
  std::ofstream(At("limited")) << "as it was";
  // Without this, passing the limit would end the process by SIGXFSZ; ignored, the write fails
  // with EFBIG, whose text is checked below.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops, so it can be raised again without privilege. The 8192 bytes written
  // below are twice what it lets through.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = host::WriteWholeFile(At("limited"), Bytes(std::string(8192, 'x')));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(ReadAll(At("limited")), "as it was");

  EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"directory", "limited"}));
}

}  // namespace
