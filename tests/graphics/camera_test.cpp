/*
 * Checks the transforms and states that the program gives the device, both at start-up and in each
 * frame. The start-up part is cut out of the recorded calls between two landmarks and compared by
 * text, in order. Since those texts show a matrix only as a word, the matrices themselves are then
 * compared bit by bit with ones computed here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dx7/math/matrix_math.h"
#include "tests/support/program_run.h"

namespace program_test {
namespace {

using testing::ElementsAre;

// The camera's calls stand between the background's description and the first vertex.
std::vector<support::Call> CameraCalls(const ProgramRun& run) {
  const std::vector<support::Call> start_up = run.StartUp();
  auto first = std::find_if(start_up.begin(), start_up.end(), [](const support::Call& call) {
    return call.operation == "GetSurfaceDesc";
  });
  // The search starts from the first landmark, so the range can never run backwards. If no
  // CreateColorRGB follows, it extends to the end of start-up.
  auto last = std::find_if(first, start_up.end(), [](const support::Call& call) {
    return call.operation == "CreateColorRGB";
  });
  // Without the first landmark, first + 1 would step past the end, so an empty list is returned
  // and the caller's comparison fails.
  return first == start_up.end() ? std::vector<support::Call>{}
                                 : std::vector<support::Call>(first + 1, last);
}

TEST(Camera, SetsTransformsAndStatesInOrderWithTheirValues) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
  const std::vector<support::Call> calls = CameraCalls(run);
  EXPECT_THAT(Texts(calls), ElementsAre("Dx.IdentityMatrix()", "Device.SetTransform(1, matrix)",
                                        "Dx.ProjectionMatrix(1, 100, 1.5707964)",
                                        "Device.SetTransform(3, matrix)",
                                        "Dx.ViewMatrix((0, 0, -30), (0, 0, 0), (0, 1, 0), 0)",
                                        "Device.SetTransform(2, matrix)",
                                        "Device.SetRenderState(D3DRENDERSTATE_LIGHTING, 0)",
                                        "Device.SetRenderState(D3DRENDERSTATE_SHADEMODE, 2)",
                                        "Device.SetRenderState(D3DRENDERSTATE_ZENABLE, 1)",
                                        "Device.SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, -1)",
                                        "Device.SetRenderState(D3DRENDERSTATE_FILLMODE, 3)",
                                        "Device.SetTextureStageState(0, D3DTSS_MAGFILTER, 2)",
                                        "Device.SetTextureStageState(0, D3DTSS_MINFILTER, 2)"));
  // Stops the test before the indexing below if calls are missing.
  ASSERT_EQ(calls.size(), 13u);

  // The device is handed the matrices that were just filled, untouched.
  dx7::D3DMATRIX identity, projection, view;
  dx7::math::IdentityMatrix(identity);
  dx7::math::ProjectionMatrix(projection, 1.0f, 100.0f, 1.5707964f);
  dx7::math::ViewMatrix(view, {0, 0, -30}, {0, 0, 0}, {0, 1, 0}, 0.0f);
  // Indexes 1, 3 and 5 are the three SetTransform calls, each right after the call that filled its
  // matrix.
  EXPECT_TRUE(support::SameBits(calls[1].Get<dx7::D3DMATRIX>(), identity));
  EXPECT_TRUE(support::SameBits(calls[3].Get<dx7::D3DMATRIX>(), projection));
  EXPECT_TRUE(support::SameBits(calls[5].Get<dx7::D3DMATRIX>(), view));
}

TEST(Camera, NoOtherDeviceStateIsEverTouched) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(3), 0) << run.stderr_text;
  const size_t camera_states = 10;  // three transforms, five render states, two stage states
  const size_t per_frame = 2;       // colour keying off, the world transform
  const auto states = run.factory.Texts({"SetTransform", "SetRenderState", "SetTextureStageState"});
  // Three frames give 10 + 3 * 2 = 16 calls, so one extra state change anywhere in the run breaks
  // the count.
  ASSERT_EQ(states.size(), camera_states + 3 * per_frame);
  // Steps through the frames in pairs, at 10, 12 and 14. Start-up turns colour keying on, yet
  // every frame must turn it off again before setting the world transform.
  for (size_t i = camera_states; i < states.size(); i += per_frame) {
    EXPECT_EQ(states[i], "Device.SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0)");
    EXPECT_EQ(states[i + 1], "Device.SetTransform(1, matrix)");
  }
}

}  // namespace
}  // namespace program_test
