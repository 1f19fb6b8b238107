#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "platform/dx7/math/matrix_math.h"
#include "tests/support/program_run.h"

namespace program_test {
namespace {

struct FramePose {
  float radians_x, radians_y, radians_z;
  dx7::D3DMATRIX world;
};

// One long run shared by the tests below: enough frames for two whole turns and six
// horizontal round trips.
class Animation : public testing::Test {
 protected:
  static constexpr int kFrames = 1000;

  static void SetUpTestSuite() {
    run_ = new ProgramRun;
    ASSERT_EQ(run_->RunFrames(kFrames), 0) << run_->stderr_text;
    for (const auto& frame : run_->Frames()) {
      FramePose pose{};
      for (const support::Call& call : frame) {
        const float radians = call.operation.starts_with("Rotate") ? std::stof(call.arguments) : 0;
        if (call.operation == "RotateXMatrix") pose.radians_x = radians;
        if (call.operation == "RotateYMatrix") pose.radians_y = radians;
        if (call.operation == "RotateZMatrix") pose.radians_z = radians;
        if (call.operation == "SetTransform") pose.world = call.Get<dx7::D3DMATRIX>();
      }
      poses_.push_back(pose);
    }
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
    poses_.clear();
  }
  // Frames are numbered from 1.
  static const FramePose& Frame(int n) { return poses_.at(n - 1); }

  static ProgramRun* run_;
  static std::vector<FramePose> poses_;
};

ProgramRun* Animation::run_ = nullptr;
std::vector<FramePose> Animation::poses_;

// The float of a whole number of degrees, from the exact pi.
float Radians(int degrees) { return static_cast<float>(degrees * std::numbers::pi / 180); }

TEST_F(Animation, StepsAnglesAndPositionFrameByFrame) {
  ASSERT_EQ(poses_.size(), static_cast<size_t>(kFrames));
  struct Row {
    int frame, degrees;
    float x, y;
  };
  const std::vector<Row> rows{
      {1, 1, 0, 0},     {36, 36, 35, 35}, {37, 37, 36, 36},  {38, 38, 37, 35},  {41, 41, 40, 32},
      {42, 42, 41, 31}, {43, 43, 40, 30}, {90, 90, -7, -17}, {359, 359, 30, 2}, {360, 360, 31, 1},
      {361, 0, 32, 0},  {362, 1, 33, -1}, {722, 0, 17, 1},   {723, 1, 16, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("frame " + std::to_string(row.frame));
    const FramePose& pose = Frame(row.frame);
    EXPECT_EQ(pose.radians_x, Radians(row.degrees));
    EXPECT_EQ(pose.radians_y, Radians(row.degrees));
    EXPECT_EQ(pose.radians_z, Radians(row.degrees));
    EXPECT_EQ(pose.world._41, row.x);
    EXPECT_EQ(pose.world._42, row.y);
    EXPECT_EQ(pose.world._43, 50.0f);
  }
}

TEST_F(Animation, TheThreeAnglesAgreeAndEveryWholeDegreeMatchesTheExactPi) {
  for (int n = 1; n <= kFrames; ++n) {
    const FramePose& pose = Frame(n);
    ASSERT_EQ(pose.radians_x, Radians(n % 361)) << "frame " << n;
    ASSERT_EQ(pose.radians_y, pose.radians_x) << "frame " << n;
    ASSERT_EQ(pose.radians_z, pose.radians_x) << "frame " << n;
  }
}

TEST_F(Animation, OffsetsStayInsideTheirBox) {
  float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  for (const FramePose& pose : poses_) {
    min_x = std::min(min_x, pose.world._41), max_x = std::max(max_x, pose.world._41);
    min_y = std::min(min_y, pose.world._42), max_y = std::max(max_y, pose.world._42);
  }
  EXPECT_EQ(min_x, -41);
  EXPECT_EQ(max_x, 41);
  EXPECT_EQ(min_y, -36);
  EXPECT_EQ(max_y, 36);
}

// The horizontal tones fall in odd frames and the vertical ones in even frames, so no
// frame is held back by two.
TEST_F(Animation, SoundsATonePerReversalInsideTheFrameThatTurns) {
  std::vector<host::ToneRecord> expected;
  for (int n = 1; n <= kFrames; ++n) {
    if (n >= 41 && (n - 41) % 82 == 0) expected.push_back({n, 600, 50});
    if (n >= 36 && (n - 36) % 72 == 0) expected.push_back({n, 200, 50});
  }
  EXPECT_EQ(run_->host.tones(), expected);
}

// Each rotation is multiplied in front of what the world matrix holds, the translation
// behind it; float products do not associate, so the expected matrix is built in that
// same grouping: Ry x (Rz x (Rx x S)), then x T.
TEST_F(Animation, WorldMatrixIsRyRzRxScaleTranslation) {
  const float quarter_turn = 1.5707963705062866f;
  dx7::D3DMATRIX rx, ry, rz, world, translation;
  dx7::math::RotateXMatrix(rx, quarter_turn);
  dx7::math::RotateYMatrix(ry, quarter_turn);
  dx7::math::RotateZMatrix(rz, quarter_turn);
  dx7::math::IdentityMatrix(world);
  world._11 = world._22 = world._33 = 2;
  dx7::math::IdentityMatrix(translation);
  translation._41 = -7;
  translation._42 = -17;
  translation._43 = 50;
  dx7::math::MatrixMultiply(world, rx, world);
  dx7::math::MatrixMultiply(world, rz, world);
  dx7::math::MatrixMultiply(world, ry, world);
  dx7::math::MatrixMultiply(world, world, translation);
  EXPECT_EQ(Frame(90).radians_x, quarter_turn);
  EXPECT_TRUE(support::SameBits(Frame(90).world, world))
      << support::MatrixText(Frame(90).world) << "\n"
      << support::MatrixText(world);
}

}  // namespace
}  // namespace program_test
