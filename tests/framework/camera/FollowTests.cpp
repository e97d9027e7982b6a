/*
 * Checks how a distance measured back along a recorded trail becomes a position, and how the ring
 * holding the points fills, wraps, shrinks and resets. SetUp spawns a new component from a
 * one-component template for each case, which then feeds it through AddPosition and asks
 * GetPositionFromEnd. The points are chosen so that the expected answers can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"
#include "framework/camera/Follow.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace Kelvo::Base {
namespace {

using engine::Vector3;

class FollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.Write("templates/Trail.json",
                    R"({"name": "Trail", "components": [{"class": "Follow"}]})");
        follow_ = engine::Spawn(data_.Assets().LoadTemplate("templates/Trail")).Get<Follow>();
        // A fatal failure in SetUp keeps the test body from running, so the cases use follow_
        // without checking it again.
        ASSERT_NE(follow_, nullptr);
    }
    // Point i lies at x = i, so the trail ends at x = count - 1 and a distance back is simply
    // subtracted from that.
    void AddAlongX(int count) {
        for (int i = 0; i < count; ++i)
            follow_->AddPosition({static_cast<float>(i), 0, 0});
    }

    engine::fixtures::DataFixture data_;
    Follow* follow_ = nullptr;
};

TEST_F(FollowTest, StartsEmptyWithTheFullRing) {
    EXPECT_EQ(follow_->Capacity(), 1000);
    EXPECT_EQ(follow_->Index(), -1);
    EXPECT_FALSE(follow_->Filled());
    EXPECT_EQ(follow_->GetPositionFromEnd(3), Vector3::Zero()) << "an empty trail answers zero";
}

struct BackAlongCase {
    const char* name;
    float distance;
    Vector3 expected;
};

void PrintTo(const BackAlongCase& c, std::ostream* out) {
    *out << c.name << ": " << c.distance << " back from the end is " << c.expected;
}

class FollowBackAlongTest : public FollowTest,
                            public ::testing::WithParamInterface<BackAlongCase> {};

// The stretches are 1 and 2 long, 3 in total. Going back 2.5 uses up the last stretch of 2 and
// then 0.5 of the first, which gives x = 1 - 0.5 = 0.5. Distances below 0 or above 3 stop at the
// nearer end.
TEST_P(FollowBackAlongTest, InterpolatesBetweenRecordedPoints) {
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(3, 0, 0)}) {
        follow_->AddPosition(p);
    }
    const Vector3 got = follow_->GetPositionFromEnd(GetParam().distance);
    EXPECT_LT(Vector3::Distance(got, GetParam().expected), 1e-5f)
        << got.x << ", " << got.y << ", " << got.z;
}

INSTANTIATE_TEST_SUITE_P(Trail, FollowBackAlongTest,
                         ::testing::Values(BackAlongCase{"AtTheEnd", 0, {3, 0, 0}},
                                           BackAlongCase{"OnTheLastStretch", 1, {2, 0, 0}},
                                           BackAlongCase{"OnTheFirstStretch", 2.5f, {0.5f, 0, 0}},
                                           BackAlongCase{"AtTheFirstPoint", 3, {0, 0, 0}},
                                           BackAlongCase{"PastTheFirstPoint", 10, {0, 0, 0}},
                                           BackAlongCase{"NegativeIsTheEnd", -2, {3, 0, 0}}),
                         [](const ::testing::TestParamInfo<BackAlongCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FollowTest, AfterWrappingTheOldestPointHeldAnswersLongQueries) {
    // The 1001st point overwrites slot 0, so x = 0 is lost and x = 1 becomes the oldest. The short
    // query below then has to step from slot 0 back to slot 999: 1000 - 0.25 = 999.75.
    AddAlongX(1001);
    EXPECT_TRUE(follow_->Filled());
    EXPECT_EQ(follow_->Index(), 0);
    EXPECT_EQ(follow_->GetPositionFromEnd(1e6f), Vector3(1, 0, 0)) << "the second point added";
    EXPECT_EQ(follow_->GetPositionFromEnd(0.25f), Vector3(999.75f, 0, 0));
}

TEST_F(FollowTest, ASmallerRingKeepsOnlyItsNewestPoints) {
    follow_->SetCapacity(4);
    // Six points in four slots leave x = 2 to 5, so 1.5 back from 5 is 3.5.
    AddAlongX(6);
    EXPECT_TRUE(follow_->Filled());
    EXPECT_EQ(follow_->GetPositionFromEnd(100), Vector3(2, 0, 0));
    EXPECT_EQ(follow_->GetPositionFromEnd(1.5f), Vector3(3.5f, 0, 0));
}

TEST_F(FollowTest, AWrappedTrailThatNeverMovedAnswersItsPointNotNaN) {
    follow_->SetCapacity(3);
    // Equal points make every stretch zero long, where dividing by the length would give NaN.
    for (int i = 0; i < 5; ++i)
        follow_->AddPosition({2, 5, 1});
    const Vector3 got = follow_->GetPositionFromEnd(1);
    EXPECT_FALSE(std::isnan(got.x));
    EXPECT_EQ(got, Vector3(2, 5, 1));
}

TEST_F(FollowTest, ResetEmptiesTheTrailAndItStartsAgainFromZero) {
    AddAlongX(5);
    follow_->Reset();
    EXPECT_EQ(follow_->Index(), -1);
    follow_->AddPosition({10, 0, 0});
    follow_->AddPosition({10, 0, 2});
    // A query longer than the new trail stops at its first point; the five points from before the
    // reset must not be reached.
    EXPECT_EQ(follow_->GetPositionFromEnd(50), Vector3(10, 0, 0));
    EXPECT_EQ(follow_->GetPositionFromEnd(1), Vector3(10, 0, 1));
}

TEST_F(FollowTest, CapacityOutsideTheRingIsClampedWithAWarning) {
    // The capture must exist before the calls whose warnings it counts, one for each clamped
    // value.
    engine::LogCapture log;
    follow_->SetCapacity(0);
    EXPECT_EQ(follow_->Capacity(), 1);
    follow_->SetCapacity(5000);
    EXPECT_EQ(follow_->Capacity(), 1000);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Follow capacity"), 2u);
}

}  // namespace
}  // namespace Kelvo::Base
