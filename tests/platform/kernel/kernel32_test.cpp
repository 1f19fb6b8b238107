/*
 * Shows that two Beep calls reach the headless host as two recorded tones, in order, and that each
 * returns nonzero.
 */
#include "platform/kernel/kernel32.h"

#include <gtest/gtest.h>

#include "platform/host/headless/headless_host.h"

namespace {

TEST(Kernel32, BeepPlaysTheToneOnTheHostAndReportsSuccess) {
  host::HeadlessHost host;
  kernel::Kernel32 kernel(host);
  EXPECT_NE(kernel.Beep(600, 50), 0);
  EXPECT_NE(kernel.Beep(200, 50), 0);
  EXPECT_EQ(host.tones(), (std::vector<host::ToneRecord>{{1, 600, 50}, {1, 200, 50}}));
}

}  // namespace
