// The recorder's command line: --frames N --out DIR [--only LIST] [--timing].
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace record {

constexpr const char* kUsage =
    "usage: quavlin-record --frames N --out DIR [--only LIST] [--timing]";
// Frame files are numbered in five digits.
constexpr int kMaxFrames = 99999;

struct Options {
  int frames = 0;
  std::filesystem::path out;
  std::set<int> only;  // empty: every frame
  bool help = false;
  bool timing = false;  // print start-up to the first frame and peak memory

  bool Writes(int frame) const { return only.empty() || only.contains(frame); }
};

// The options, or what is wrong with the command line in a few words.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args);

}  // namespace record
