/*
 * Checks box drawing by comparing it with corners worked out by hand. Some tests ask a box for its
 * corners directly; the others draw and then read the recorded lines back from the shared
 * DebugLines list. Lines are compared by index, so the order of drawing and the direction of each
 * line are part of what is fixed here. The list is static, so the fixture empties it around each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/render/DebugLines.h"
#include "framework/debug/DebugHelper.h"

namespace {

using engine::Color;
using engine::DebugLines;
using engine::Quaternion;
using engine::Vector3;
using Kelvo::Base::DebugHelper;
using DebugBox = Kelvo::Base::DebugHelper::DebugBox;

// Leaves room for the float error of turned corners, which seldom land exactly on whole numbers.
constexpr float kEps = 1e-4f;

// Returns a result and not a bool so that a failed EXPECT_TRUE prints both points.
testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    if (Vector3::Distance(actual, expected) <= kEps) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// The quarter turn about y that takes +z to +x and +x to -z.
Quaternion QuarterTurn() {
    return Quaternion::AngleAxis(90, Vector3::Up());
}

// The ends are compared separately, so an edge drawn backwards fails.
struct Edge {
    Vector3 start;
    Vector3 end;
};

// A box at (10, 20, 30) with half extents (1, 2, 3), unrotated: its corners written out.
const Vector3 kFtl{9, 22, 27}, kFtr{11, 22, 27}, kFbl{9, 18, 27}, kFbr{11, 18, 27};
// Front is the low z side, 30 - 3 = 27, and back the high one, 30 + 3 = 33; left is the low x
// side.
const Vector3 kBtl{9, 22, 33}, kBtr{11, 22, 33}, kBbl{9, 18, 33}, kBbr{11, 18, 33};
// Entry i is checked against drawn line i. Within a face each edge starts where the one before it
// ended.
const std::vector<Edge> kTwelveEdges = {
    {kFtl, kFtr}, {kFtr, kFbr}, {kFbr, kFbl}, {kFbl, kFtl},  // front face
    {kBtl, kBtr}, {kBtr, kBbr}, {kBbr, kBbl}, {kBbl, kBtl},  // back face
    {kFtl, kBtl}, {kFtr, kBtr}, {kFbr, kBbr}, {kFbl, kBbl},  // front to back
};

class DebugHelperTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running too, so no test goes on to count
        // lines that were not kept.
        if (!DebugLines::Enabled()) GTEST_SKIP() << "a release build keeps no debug lines";
        DebugLines::Clear();
    }
    void TearDown() override { DebugLines::Clear(); }

    // Checks lines [first, first + 12) against the twelve edges of `box`, in drawing order.
    static void ExpectEdges(std::size_t first, const std::vector<Edge>& edges) {
        const auto& lines = DebugLines::Lines();
        // Stops the loop from reading past the end of the list. A fatal failure leaves this helper
        // only; the calling test carries on.
        ASSERT_GE(lines.size(), first + edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            EXPECT_TRUE(Near(lines[first + i].start, edges[i].start)) << "line " << first + i;
            EXPECT_TRUE(Near(lines[first + i].end, edges[i].end)) << "line " << first + i;
        }
    }
};

TEST_F(DebugHelperTest, CornersOfAnUnrotatedBox) {
    const DebugBox box({0, 0, 0}, {1, 2, 3});
    struct Case {
        const char* name;
        Vector3 actual;
        Vector3 expected;
    };
    const Case cases[] = {
        {"frontTopLeft", box.FrontTopLeft(), {-1, 2, -3}},
        {"frontTopRight", box.FrontTopRight(), {1, 2, -3}},
        {"frontBottomLeft", box.FrontBottomLeft(), {-1, -2, -3}},
        {"frontBottomRight", box.FrontBottomRight(), {1, -2, -3}},
        {"backTopLeft", box.BackTopLeft(), {-1, 2, 3}},
        {"backTopRight", box.BackTopRight(), {1, 2, 3}},
        {"backBottomLeft", box.BackBottomLeft(), {-1, -2, 3}},
        {"backBottomRight", box.BackBottomRight(), {1, -2, 3}},
        {"localBackTopLeft", box.LocalBackTopLeft(), {-1, 2, 3}},
        {"localBackBottomRight", box.LocalBackBottomRight(), {1, -2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(c.actual, c.expected)) << c.name;

    const DebugBox moved({5, -1, 2}, {1, 2, 3});
    EXPECT_TRUE(Near(moved.Origin(), {5, -1, 2}));
    EXPECT_TRUE(Near(moved.LocalFrontTopLeft(), {-1, 2, -3})) << "offsets do not move";
    // The origin plus the local offset: (5, -1, 2) + (-1, 2, -3).
    EXPECT_TRUE(Near(moved.FrontTopLeft(), {4, 1, -1}));
    EXPECT_TRUE(Near(moved.BackBottomRight(), {6, -3, 5}));
}

TEST_F(DebugHelperTest, AQuarterTurnTurnsTheFrontOffsetsAndTheBackCornersFollow) {
    ASSERT_TRUE(Near(QuarterTurn() * Vector3(0, 0, 1), {1, 0, 0}));
    const DebugBox box({0, 0, 0}, {1, 2, 3}, QuarterTurn());
    // The turn makes the new x the old z and the new z the negated old x, so (-1, 2, -3) becomes
    // (-3, 2, 1).
    EXPECT_TRUE(Near(box.LocalFrontTopLeft(), {-3, 2, 1}));
    EXPECT_TRUE(Near(box.LocalFrontTopRight(), {-3, 2, -1}));
    EXPECT_TRUE(Near(box.LocalFrontBottomLeft(), {-3, -2, 1}));
    EXPECT_TRUE(Near(box.LocalFrontBottomRight(), {-3, -2, -1}));
    // A back corner is its diagonally opposite front corner negated: back bottom right is minus
    // front top left.
    EXPECT_TRUE(Near(box.BackBottomRight(), {3, -2, -1}));
    EXPECT_TRUE(Near(box.BackTopLeft(), {3, 2, 1}));

    // Turning about the world origin would instead take the corner (9, 2, -3) to (-3, 2, -9).
    const DebugBox placed({10, 0, 0}, {1, 2, 3}, QuarterTurn());
    EXPECT_TRUE(Near(placed.FrontTopLeft(), {7, 2, 1})) << "turned about its own centre";
}

TEST_F(DebugHelperTest, RotationsAddUp) {
    DebugBox box({0, 0, 0}, {1, 2, 3}, QuarterTurn());
    // Rotate adds to the turn given at construction and does not replace it: (-1, 2, -3) goes to
    // (-3, 2, 1) and then to (1, 2, 3).
    box.Rotate(QuarterTurn());
    EXPECT_TRUE(Near(box.LocalFrontTopLeft(), {1, 2, 3})) << "a half turn";
    EXPECT_TRUE(Near(box.BackBottomRight(), {-1, -2, -3}));
}

TEST_F(DebugHelperTest, DrawsTheTwelveEdgesInOrderWithTheGivenSettings) {
    DebugHelper::DrawBox({10, 20, 30}, {1, 2, 3}, Quaternion::Identity(), Color::Green(), 2.5f,
                         true);
    ASSERT_EQ(DebugLines::Lines().size(), 12u);
    ExpectEdges(0, kTwelveEdges);
    for (const DebugLines::Line& line : DebugLines::Lines()) {
        EXPECT_EQ(line.color.g, 1.0f);
        EXPECT_EQ(line.color.r, 0.0f);
        // No frame has run since drawing, so the whole duration is still left.
        EXPECT_FLOAT_EQ(line.remaining, 2.5f);
        EXPECT_TRUE(line.depthTest);
    }
}

TEST_F(DebugHelperTest, ABoxRecordDrawsLikeItsPartsAndDefaultsToOneFrameOverEverything) {
    // Turned, so that a lost rotation would show: the front top left offset becomes (-3, 2, 1),
    // which puts the corner at (7, 22, 31) and not at (9, 22, 27).
    const Kelvo::Base::Runtime::Math::Box box({10, 20, 30}, {1, 2, 3}, QuarterTurn());
    DebugHelper::DrawBox(box, Color::Red());
    DebugHelper::DrawBox(box.center, box.halfExtents, box.rotation, Color::Red());
    const auto& lines = DebugLines::Lines();
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_TRUE(Near(lines[i].start, lines[i + 12].start)) << i;
        EXPECT_TRUE(Near(lines[i].end, lines[i + 12].end)) << i;
    }
    // The record's rotation is used: the first edge runs from front top left to front top
    // right of the turned box.
    EXPECT_TRUE(Near(lines[0].start, {7, 22, 31}));
    EXPECT_TRUE(Near(lines[0].end, {7, 22, 29}));
    for (const DebugLines::Line& line : lines) {
        EXPECT_EQ(line.remaining, 0.0f);
        EXPECT_FALSE(line.depthTest);
        EXPECT_EQ(line.color.r, 1.0f);
    }
}

TEST_F(DebugHelperTest, ACastJoinsTheCornersDepthTestedThenDrawsBothBoxesOverEverything) {
    // A direction of length 4 counts only as a direction: the end box is 5 along +z.
    DebugHelper::DrawBoxCastBox({10, 20, 25}, {1, 2, 3}, Quaternion::Identity(), {0, 0, 4}, 5,
                                Color::Yellow());
    const auto& lines = DebugLines::Lines();
    // Eight joining lines come first, then the start box from index 8 and the end box from index
    // 20.
    ASSERT_EQ(lines.size(), 8u + 12u + 12u);

    // The start centre is at z 25, and 25 + 5 = 30 is the fixture's box. Without normalising the
    // direction the end would be at 25 + 4 * 5 = 45.
    const Vector3 step{0, 0, 5};
    const Vector3 s{0, 0, -5};  // the fixture's corners are the end box's; the start is 5 back
    // The joining lines begin with the back corners, unlike the edges of a box, which begin with
    // the front face.
    const Vector3 joinOrder[] = {kBbl, kBbr, kBtl, kBtr, kFtl, kFtr, kFbl, kFbr};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(Near(lines[i].start, joinOrder[i] + s)) << "joining line " << i;
        EXPECT_TRUE(Near(lines[i].end, joinOrder[i] + s + step)) << "joining line " << i;
        EXPECT_TRUE(lines[i].depthTest) << "the short form is depth-tested";
        EXPECT_EQ(lines[i].remaining, 0.0f);
    }

    std::vector<Edge> startEdges = kTwelveEdges;
    for (Edge& e : startEdges)
        e = {e.start + s, e.end + s};
    ExpectEdges(8, startEdges);
    ExpectEdges(20, kTwelveEdges);
    for (std::size_t i = 8; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].depthTest) << i;
        EXPECT_EQ(lines[i].remaining, 0.0f) << i;
    }
    for (const DebugLines::Line& line : lines) {
        EXPECT_EQ(line.color.r, 1.0f);
        EXPECT_EQ(line.color.g, 1.0f);
        EXPECT_EQ(line.color.b, 0.0f);
    }
}

// A direction too short to normalise counts as no movement. The full 32 lines are still drawn,
// with the joining lines shrunk to points.
TEST_F(DebugHelperTest, ACastOfNoLengthOrNoDirectionDrawsTwoCoincidingBoxes) {
    struct Case {
        const char* name;
        Vector3 direction;
        float distance;
    };
    const Case cases[] = {
        {"zero distance", {0, 0, 1}, 0},
        {"zero direction", {0, 0, 0}, 5},
        {"direction below 1e-5", {0, 5e-6f, 0}, 5},
    };
    for (const Case& c : cases) {
        DebugLines::Clear();
        DebugHelper::DrawBoxCastBox({10, 20, 30}, {1, 2, 3}, QuarterTurn(), c.direction, c.distance,
                                    Color::White());
        const auto& lines = DebugLines::Lines();
        ASSERT_EQ(lines.size(), 32u) << c.name;
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_TRUE(Near(lines[i].start, lines[i].end)) << c.name << ": line " << i;
        }
        for (std::size_t i = 8; i < 20; ++i) {
            EXPECT_TRUE(Near(lines[i].start, lines[i + 12].start)) << c.name << ": edge " << i;
            EXPECT_TRUE(Near(lines[i].end, lines[i + 12].end)) << c.name << ": edge " << i;
        }
        // The offset (-1, -2, 3) turns to (3, -2, 1), and adding the centre (10, 20, 30) gives
        // this corner.
        EXPECT_TRUE(Near(lines[0].start, {13, 18, 31})) << c.name << ": turned back bottom left";
    }
}

}  // namespace
