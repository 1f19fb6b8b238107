/*
 * Joins path and reason into one line; an empty reason drops the colon too.
 */
#include "tools/record/write_failure.h"

namespace record {

std::string Describe(const WriteFailure& failure) {
  std::string text = "cannot write " + failure.path.string();
  if (!failure.reason.empty()) text += ": " + failure.reason;
  return text;
}

}  // namespace record
