/*
 * Reads the arguments left to right in one pass, filling the options as it goes and returning a
 * message at the first problem. Numbers, alone or in a list, pass through one strict parser. What
 * depends on several options is checked after the pass, so their order is free.
 */
#include "tools/record/options.h"

#include <charconv>

namespace record {

namespace {

// A whole decimal number in 1..kMaxFrames, nothing else around it.
bool ParseFrameNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  // An overflow gives an error, and "12x" stops before the end; a sign or digits out of range, as
  // in "-5", fail the range check.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= 1 && value <= kMaxFrames;
}

bool ParseFrameList(std::string_view text, std::set<int>& frames) {
  while (true) {
    const size_t comma = text.find(',');
    int frame = 0;
    // Without a comma this takes the whole rest. An empty piece, as in "3,,5" or "3,", has no
    // digits and fails.
    if (!ParseFrameNumber(text.substr(0, comma), frame)) return false;
    frames.insert(frame);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// A value forgotten before the next option ("--out --timing") would otherwise be taken
// for the value: a folder named "--timing". A folder of that name is still "./--timing".
bool LooksLikeOption(std::string_view text) { return text.starts_with("--") || text == "-h"; }

}  // namespace

std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool have_frames = false, have_out = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Returns before the checks for missing options, so help works alone.
    if (name == "--help" || name == "-h") {
      options.help = true;
      return options;
    }
    if (name == "--timing") {
      options.timing = true;
      continue;
    }
    if (name != "--frames" && name != "--out" && name != "--only")
      return "unknown option '" + name + "'";
    if (i + 1 == args.size()) return name + " needs a value";
    const std::string& value = args[++i];
    if (LooksLikeOption(value)) return name + " needs a value before '" + value + "'";
    if (name == "--frames") {
      if (!ParseFrameNumber(value, options.frames))
        return "--frames needs a whole number from 1 to " + std::to_string(kMaxFrames);
      have_frames = true;
    } else if (name == "--out") {
      if (value.empty()) return "--out needs a folder";
      options.out = value;
      have_out = true;
    } else {
      // A repeated --only replaces the earlier list, not adds to it.
      options.only.clear();
      if (!ParseFrameList(value, options.only))
        return "--only needs frame numbers separated by commas";
    }
  }
  if (!have_frames) return "--frames is missing";
  if (!have_out) return "--out is missing";
  // The set is sorted, so its last frame is the largest: 1,401 fails with --frames 400.
  if (!options.only.empty() && *options.only.rbegin() > options.frames)
    return "--only names frame " + std::to_string(*options.only.rbegin()) + ", beyond --frames " +
           std::to_string(options.frames);
  return options;
}

}  // namespace record
