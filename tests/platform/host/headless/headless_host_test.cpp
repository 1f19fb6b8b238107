/*
 * Checks a host that needs no window by scripting its input and reading back what it recorded. The
 * number of frames presented serves as its clock: scheduled events come due by it, and tones are
 * stamped with it. Two helpers keep the cases short, one presenting a throwaway frame to advance
 * that clock, the other draining the events now due into a fresh list.
 */
#include "platform/host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using host::Event;
using host::HeadlessHost;

void PresentBlank(HeadlessHost& host) {
  // Static, so the frame's pointer stays valid even after this function returns.
  static const uint16_t pixel = 0;
  host.Present(host::Frame{&pixel, 1, 1, 1});
}

std::vector<Event> Poll(HeadlessHost& host) {
  std::vector<Event> events;
  host.PollEvents(events);
  return events;
}

TEST(HeadlessHost, DeliversScriptedEventsOnceTheirFrameHasBeenPresented) {
  HeadlessHost host;
  // The calls are not in frame order: the event for frame 0 is given third, yet must come out
  // alone before anything is presented.
  host.ScheduleKey(1, 65);
  host.ScheduleClose(2);
  host.ScheduleKey(0, 27, host::kShiftMask | host::kAltMask);
  host.ScheduleKey(1, 66, host::kCtrlMask);

  std::vector<Event> before_first = Poll(host);
  ASSERT_EQ(before_first.size(), 1u);
  EXPECT_EQ(before_first[0].key_code, 27);
  EXPECT_EQ(before_first[0].modifiers, host::kShiftMask | host::kAltMask);
  EXPECT_TRUE(Poll(host).empty()) << "an event is delivered only once";

  PresentBlank(host);
  std::vector<Event> after_first = Poll(host);
  ASSERT_EQ(after_first.size(), 2u);
  EXPECT_EQ(after_first[0].key_code, 65) << "same-frame events keep the order they were given";
  EXPECT_EQ(after_first[1].key_code, 66);
  EXPECT_EQ(after_first[1].modifiers, host::kCtrlMask);

  // Two presents without a poll between them take the count from 1 to 3, past the close request's
  // frame 2, so an exact match on the frame number would lose it.
  PresentBlank(host);
  PresentBlank(host);
  std::vector<Event> late = Poll(host);
  ASSERT_EQ(late.size(), 1u) << "an event whose frame has passed still arrives";
  EXPECT_EQ(late[0].kind, Event::Kind::CloseRequest);
}

TEST(HeadlessHost, CountsFramesAndHandsEachToTheObserver) {
  HeadlessHost host;
  std::vector<int> seen;
  std::vector<uint16_t> first_pixels;
  // The observer captures by reference, so both lists must still exist at the last present.
  host.OnFrame([&](int number, const host::Frame& frame) {
    seen.push_back(number);
    first_pixels.push_back(frame.pixels[0]);
  });
  const uint16_t a = 0x1234, b = 0xF800;
  host.Present(host::Frame{&a, 1, 1, 1});
  host.Present(host::Frame{&b, 1, 1, 1});
  EXPECT_EQ(host.frames_presented(), 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(first_pixels, (std::vector<uint16_t>{a, b}));
}

TEST(HeadlessHost, RecordsTonesInTheFrameBeingBuilt) {
  HeadlessHost host;
  host.PlayTone(600, 50);  // before any present: inside frame 1
  PresentBlank(host);
  PresentBlank(host);
  // Two frames are complete by now, so these tones belong to frame 3.
  host.PlayTone(200, 50);
  host.PlayTone(600, 50);
  EXPECT_EQ(host.tones(),
            (std::vector<host::ToneRecord>{{1, 600, 50}, {3, 200, 50}, {3, 600, 50}}));
}

TEST(HeadlessHost, TakesAndGivesBackTheDisplayOrRefusesIt) {
  HeadlessHost host;
  host.GiveBackDisplay();  // harmless before it was taken
  ASSERT_TRUE(host.TakeDisplay(800, 600));
  EXPECT_TRUE(host.display_taken());
  EXPECT_EQ(host.display_width(), 800);
  EXPECT_EQ(host.display_height(), 600);
  host.GiveBackDisplay();
  host.GiveBackDisplay();
  EXPECT_FALSE(host.display_taken());

  HeadlessHost no_display;
  // The refusal is set before the attempt, and its text is what LastError returns afterwards.
  no_display.RefuseDisplay("no display");
  EXPECT_FALSE(no_display.TakeDisplay(800, 600));
  EXPECT_FALSE(no_display.display_taken());
  EXPECT_EQ(no_display.LastError(), "no display");
}

TEST(HeadlessHost, KeepsTheErrorsItWasAskedToShow) {
  HeadlessHost host;
  host.ShowError("Quavlin", "Run-time error '6': Overflow");
  ASSERT_EQ(host.errors().size(), 1u);
  EXPECT_EQ(host.errors()[0].title, "Quavlin");
  EXPECT_EQ(host.errors()[0].text, "Run-time error '6': Overflow");
}

}  // namespace
