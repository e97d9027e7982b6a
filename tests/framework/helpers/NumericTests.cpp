/*
 * Checks the small numeric helpers: ranges, snapping to a step, angles, 2D rotations, stored
 * poses, stack positions, rectangles and opposite directions. Ranges and snapping are
 * table-driven, with helper functions that turn each row into a readable test name and failure
 * text. The other helpers are compared with results worked out by hand, including degenerate input
 * such as empty lists, zero steps, zero vectors and empty rows. Finally one component holds these
 * records as fields, to show that they load from a template and that a malformed one is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/DataError.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/helpers/Direction.h"
#include "framework/helpers/MinMax.h"
#include "framework/helpers/MiscMath.h"
#include "framework/helpers/Prs.h"
#include "framework/helpers/RectExtensions.h"
#include "framework/helpers/StackCalc.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base::Runtime::Math {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr float kFloatMax = std::numeric_limits<float>::max();

// Comparing axis by axis shows in the failure which component is off. The default tolerance
// absorbs the rounding of rotations and scales.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MinMax, ConstructorsOrderTheBoundsAndAnEmptyListLeavesThemInverted) {
    EXPECT_EQ(MinMax(5, 2), MinMax(2, 5));
    EXPECT_EQ(MinMax(5, 2).min, 2);
    EXPECT_EQ(MinMax(3, 3).max, 3);
    const std::vector<float> values{4, -1, 7, 2};
    EXPECT_EQ(MinMax(values), MinMax(-1, 7));
    // With no values the bounds keep the opposite extremes a minimum and maximum search starts
    // from. This constructor does not reorder them, unlike the one taking two numbers.
    const MinMax empty{std::span<const float>{}};
    EXPECT_EQ(empty.min, kFloatMax);
    EXPECT_EQ(empty.max, -kFloatMax);
}

TEST(MinMax, ExpandAndOffsetChangeInPlaceAndChain) {
    MinMax range(2, 4);
    // Expand spreads the amount over both sides, half each: (2, 4) by 2 becomes (1, 5). It returns
    // the same object, so the Offset below starts from the widened range and gives (0, 4).
    MinMax& same = range.Expand(2);
    EXPECT_EQ(&same, &range);
    EXPECT_EQ(range, MinMax(1, 5));
    EXPECT_EQ(range.Offset(-1), MinMax(0, 4));
    EXPECT_EQ(MinMax(0, 2).Expand(2), MinMax(-1, 3)) << "the whole width grows by the amount";
}

/// A number as it may stand in a test name: "-7.5" is "Minus7Point5", "1e+12" "1e12".
std::string NumberName(float value) {
    // GoogleTest accepts only letters, digits and underscores in parameter names, so the sign and
    // the point are spelled out. The stream writes six significant digits; two rows that differ
    // only beyond those would get the same name, which GoogleTest rejects.
    std::ostringstream text;
    text << value;
    std::string name;
    for (const char c : text.str()) {
        if (c == '-') {
            name += "Minus";
        } else if (c == '.') {
            name += "Point";
        } else if (c != '+') {
            name += c;
        }
    }
    return name;
}

struct RangeCase {
    MinMax range;
    float value;
    float inverseLerp;
    float clamped;
    bool contained;
    float scaled;  // GetScaledValue(value)
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << "[" << c.range.ToString() << "] at " << c.value;
}

std::string RangeCaseName(const ::testing::TestParamInfo<RangeCase>& info) {
    // The name is built from the bounds and the value alone, so each row of the table needs its
    // own combination of the three.
    const RangeCase& c = info.param;
    return "From" + NumberName(c.range.min) + "To" + NumberName(c.range.max) + "_At" +
           NumberName(c.value);
}

class MinMaxRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MinMaxRange, PlacesTheValue) {
    const RangeCase& c = GetParam();
    EXPECT_FLOAT_EQ(c.range.InverseLerp(c.value), c.inverseLerp);
    EXPECT_FLOAT_EQ(c.range.Clamp(c.value), c.clamped);
    EXPECT_EQ(c.range.Contains(c.value), c.contained);
    EXPECT_FLOAT_EQ(c.range.GetScaledValue(c.value), c.scaled);
}

// InverseLerp is (value - min) / width held to 0..1: in (-4, 4) the value 0.5 gives 4.5 / 8 =
// 0.5625. GetScaledValue goes the other way without a limit, min + value * width: -4 + 0.5 * 8 =
// 0, and 20 in (0, 10) gives 200. With zero width InverseLerp gives 0 and the scaled value is the
// bound itself. Both bounds count as contained.
INSTANTIATE_TEST_SUITE_P(MinMax, MinMaxRange,
                         ::testing::Values(RangeCase{{0, 10}, -5, 0, 0, false, -50},
                                           RangeCase{{0, 10}, 2.5f, 0.25f, 2.5f, true, 25},
                                           RangeCase{{0, 10}, 20, 1, 10, false, 200},
                                           RangeCase{{0, 10}, 0, 0, 0, true, 0},
                                           RangeCase{{0, 10}, 10, 1, 10, true, 100},
                                           RangeCase{{3, 3}, 3, 0, 3, true, 3},
                                           RangeCase{{3, 3}, 100, 0, 3, false, 3},
                                           RangeCase{{-4, 4}, 0.5f, 0.5625f, 0.5f, true, 0}),
                         RangeCaseName);

TEST(MinMax, RandomValuesStayInsideAndComeFromTheGlobalGenerator) {
    engine::Random::InitState(7);
    const MinMax range(-2, 3);
    for (int i = 0; i < 200; ++i) {
        const float v = range.GetRandomValue();
        ASSERT_TRUE(range.Contains(v)) << v;
    }
    // Setting the same state twice and getting the same value shows that the number comes from the
    // global generator.
    engine::Random::InitState(7);
    const float first = range.GetRandomValue();
    engine::Random::InitState(7);
    EXPECT_EQ(range.GetRandomValue(), first);
    EXPECT_EQ(MinMax(4, 4).GetRandomValue(), 4);
}

TEST(MinMax, ToStringJoinsTheBoundsWithADash) {
    EXPECT_EQ(MinMax(1, 2).ToString(), "1 - 2");
    EXPECT_EQ(MinMax(-0.5f, 2.25f).ToString(), "-0.5 - 2.25");
    // The inverted bounds of an empty range are printed as they are, with eight digits where a
    // default stream would write six.
    EXPECT_EQ(MinMax(std::span<const float>{}).ToString(), "3.4028235e+38 - -3.4028235e+38");
}

// The order matters in two places: SnapName uses the value as an index into its names, and PrintTo
// treats everything from RoundToInt on as an integer form.
enum class Snap { RoundTo, FloorTo, CeilTo, RoundToInt, FloorToInt, CeilToInt };

// One row type serves both forms, so the step is an int, widened for the float functions, and the
// expected value is a float, into which the integer results are converted.
struct SnapCase {
    Snap snap;
    float f;
    int step;
    float expected;
};

std::string SnapName(Snap snap) {
    const char* names[] = {"RoundTo", "FloorTo", "CeilTo", "RoundToInt", "FloorToInt", "CeilToInt"};
    return names[static_cast<int>(snap)];
}

void PrintTo(const SnapCase& c, std::ostream* out) {
    *out << SnapName(c.snap) << "(" << c.f << ", " << c.step << ") gives ";
    // As a float the largest int rounds up to 2147483648, which no longer fits an int, so the
    // integer forms are printed through long long.
    if (c.snap >= Snap::RoundToInt) {
        *out << static_cast<long long>(c.expected);
    } else {
        *out << c.expected;
    }
}

std::string SnapCaseName(const ::testing::TestParamInfo<SnapCase>& info) {
    const SnapCase& c = info.param;
    return SnapName(c.snap) + "_" + NumberName(c.f) + "_Step" + std::to_string(c.step);
}

float RunSnap(const SnapCase& c) {
    const auto step = static_cast<float>(c.step);
    switch (c.snap) {
        case Snap::RoundTo:
            return MiscMath::RoundTo(c.f, step);
        case Snap::FloorTo:
            return MiscMath::FloorTo(c.f, step);
        case Snap::CeilTo:
            return MiscMath::CeilTo(c.f, step);
        case Snap::RoundToInt:
            // The conversion rounds a saturated 2147483647 to 2147483648, and the literal in the
            // table rounds the same way, so the comparison still holds.
            return static_cast<float>(MiscMath::RoundToInt(c.f, c.step));
        case Snap::FloorToInt:
            return static_cast<float>(MiscMath::FloorToInt(c.f, c.step));
        case Snap::CeilToInt:
            return static_cast<float>(MiscMath::CeilToInt(c.f, c.step));
    }
    // Reached only by a value outside the enum; the NaN then fails the test instead of passing as
    // a number.
    return std::nanf("");
}

class MiscMathSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(MiscMathSnap, DividesRoundsThenMultiplies) {
    const float result = RunSnap(GetParam());
    EXPECT_FALSE(std::isnan(result));
    EXPECT_FLOAT_EQ(result, GetParam().expected);
}

// The quotient is rounded, then multiplied back: 7.5 / 5 = 1.5 goes to 2 and gives 10, and 12.5 /
// 5 = 2.5 also goes to 2 and gives 10. Floor and ceil follow the sign: -1 / 5 = -0.2 floors to -1,
// giving -5, and its ceiling gives 0.
INSTANTIATE_TEST_SUITE_P(
    MiscMath, MiscMathSnap,
    ::testing::Values(
        // Ties go to the even multiple.
        SnapCase{Snap::RoundTo, 7, 5, 5}, SnapCase{Snap::RoundTo, 7.5f, 5, 10},
        SnapCase{Snap::RoundTo, 12.5f, 5, 10}, SnapCase{Snap::RoundTo, -7.5f, 5, -10},
        SnapCase{Snap::RoundTo, 0.26f, 1, 0}, SnapCase{Snap::FloorTo, -1, 5, -5},
        SnapCase{Snap::FloorTo, 9.9f, 5, 5}, SnapCase{Snap::CeilTo, 1, 5, 5},
        SnapCase{Snap::CeilTo, -1, 5, 0}, SnapCase{Snap::RoundToInt, -7.5f, 5, -10},
        SnapCase{Snap::RoundToInt, 12.5f, 5, 10}, SnapCase{Snap::RoundToInt, 13, 5, 15},
        SnapCase{Snap::FloorToInt, -1, 5, -5}, SnapCase{Snap::FloorToInt, 14.9f, 5, 10},
        SnapCase{Snap::CeilToInt, 1, 5, 5}, SnapCase{Snap::CeilToInt, -4.9f, 5, 0},
        // A zero step: floats stay as they are, integers give 0, never NaN or a trap.
        SnapCase{Snap::RoundTo, 3.3f, 0, 3.3f}, SnapCase{Snap::FloorTo, 3.3f, 0, 3.3f},
        SnapCase{Snap::CeilTo, -3.3f, 0, -3.3f}, SnapCase{Snap::RoundToInt, 3.3f, 0, 0},
        SnapCase{Snap::FloorToInt, 3.3f, 0, 0}, SnapCase{Snap::CeilToInt, 3.3f, 0, 0},
        // Past the int range the integer forms saturate instead of overflowing.
        SnapCase{Snap::RoundToInt, 1e12f, 1, 2147483647.0f},
        SnapCase{Snap::FloorToInt, -1e12f, 3, -2147483648.0f},
        SnapCase{Snap::CeilToInt, 4e9f, 2, 2147483647.0f}),
    SnapCaseName);

TEST(MiscMath, ShortAngleOnlyFoldsAnglesAbove180) {
    // Above 180 one full turn is subtracted: 270 becomes -90 and 540 becomes 180. Exactly 180
    // stays, and negative angles pass through, so -270 is not turned into 90.
    const std::vector<std::pair<float, float>> cases{
        {270, -90}, {180, 180}, {181, -179}, {-270, -270}, {-180, -180}, {0, 0}, {540, 180}};
    for (const auto& [angle, expected] : cases) {
        EXPECT_FLOAT_EQ(MiscMath::GetShortAngle(angle), expected) << angle;
    }
}

TEST(MiscMath, LookRotation2DTurnsUpOntoTheDirectionAndKeepsForward) {
    // (0, -2) and (3, 4) are not unit vectors, which shows that length does not matter: (3, 4)
    // must turn up onto (0.6, 0.8). Keeping forward means the turn is about z alone.
    for (const Vector2 direction :
         {Vector2(1, 0), Vector2(0, 1), Vector2(-1, 0), Vector2(0, -2), Vector2(3, 4)}) {
        const Quaternion q = MiscMath::LookRotation2D(direction);
        const Vector3 unit = Vector3(direction.x, direction.y, 0).Normalized();
        ExpectNear(q * Vector3::Up(), unit);
        ExpectNear(q * Vector3::Forward(), Vector3::Forward());
    }
    EXPECT_EQ(MiscMath::LookRotation2D({0, 0}), Quaternion::Identity()) << "no NaN for zero";
}

TEST(Prs, TakesWorldValuesOrLocalOnes) {
    engine::Engine engine;
    engine::SceneObject& parent = engine::SceneObject::Create("Parent");
    parent.GetTransform().SetLocalScale({2, 2, 2});
    parent.GetTransform().SetPosition({1, 0, 0});
    parent.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    engine::SceneObject& child = engine::SceneObject::Create("Child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    child.GetTransform().SetLocalScale({1, 3, 1});
    child.GetTransform().SetLocalRotation(Quaternion::Euler(10, 0, 0));

    // The child's offset (0, 0, 1) is doubled by the parent's scale, turned by 90 degrees about y
    // to (2, 0, 0) and moved by (1, 0, 0), giving (3, 0, 0). The scales multiply per axis: (1, 3,
    // 1) by 2 is (2, 6, 2).
    const Prs world(child.GetTransform());
    ExpectNear(world.position, {3, 0, 0});
    ExpectNear(world.scale, {2, 6, 2});
    // The world rotation is a product of two quaternions and carries rounding, so the angle
    // between them is compared, not the components.
    EXPECT_LT(Quaternion::Angle(world.rotation, Quaternion::Euler(10, 90, 0)), 0.01f);

    const Prs local(child.GetTransform(), Space::Self);
    ExpectNear(local.position, {0, 0, 1});
    ExpectNear(local.scale, {1, 3, 1});
    EXPECT_EQ(local.rotation, Quaternion::Euler(10, 0, 0));

    // A Space value that names no enumerator is handled like Self and reads the local position.
    const Prs other(child.GetTransform(), static_cast<Space>(5));
    ExpectNear(other.position, local.position);
}

struct StackCase {
    int index;
    Vector3 expected;
};

TEST(StackCalc, FillsRowsAlongXThenRowsAlongMinusZThenLayers) {
    // The layout is 3 items along x and 2 rows along z, so a layer holds 6; the -1 sets no number
    // of layers. Index 13 is layer 2 with 1 left over: middle of the first row, at height 2 + 0.5.
    // Positions are centred on x and z, while y starts at the floor.
    const StackCalc stack(Vector3Int{3, -1, 2}, Vector3::One());
    const std::vector<StackCase> cases{
        {0, {-1, 0.5f, 0.5f}}, {1, {0, 0.5f, 0.5f}},  {2, {1, 0.5f, 0.5f}}, {3, {-1, 0.5f, -0.5f}},
        {5, {1, 0.5f, -0.5f}}, {6, {-1, 1.5f, 0.5f}}, {13, {0, 2.5f, 0.5f}}};
    for (const StackCase& c : cases)
        ExpectNear(stack.GetPosition(c.index), c.expected);

    // rows along x, columns along z, the height kept but not limiting.
    const StackCalc sized(2, 3, {2, 0.5f, 1}, 1);
    // Two items of width 2 sit at x = -1 and 1, and three rows of depth 1 at z = 1, 0 and -1.
    // Index 6 starts a second layer at 0.5 + 0.25 = 0.75 although the height is 1. When no height
    // is passed it becomes -1.
    EXPECT_EQ(sized.layout, (Vector3Int{2, 1, 3}));
    ExpectNear(sized.GetPosition(0), {-1, 0.25f, 1});
    ExpectNear(sized.GetPosition(5), {1, 0.25f, -1});
    ExpectNear(sized.GetPosition(6), {-1, 0.75f, 1});
    EXPECT_EQ(StackCalc(2, 3, Vector3::One()).layout.y, -1);
}

TEST(StackCalc, EmptyRowsCountAsOneItemInsteadOfDividingByZero) {
    const StackCalc noRow(Vector3Int{0, 0, 0}, Vector3::One());
    // Each layer then holds one item, so the index is the layer: item 2 sits at height 2 + 0.5.
    ExpectNear(noRow.GetPosition(0), {0, 0.5f, 0});
    ExpectNear(noRow.GetPosition(2), {0, 2.5f, 0});
}

TEST(RectExtensions, ClampExpandAndTranslate) {
    const engine::Rect rect(0, 0, 2, 2);
    const std::vector<std::pair<Vector2, Vector2>> clamps{
        {{-1, 5}, {0, 2}}, {{1, 1}, {1, 1}}, {{3, -3}, {2, 0}}, {{2, 0}, {2, 0}}};
    for (const auto& [point, expected] : clamps) {
        EXPECT_EQ(RectExtensions::Clamp(rect, point), expected);
    }
    EXPECT_EQ(RectExtensions::Clamp(engine::Rect(5, 10, 4, 3), {1, 20}), Vector2(5, 13))
        << "x below the range, y beyond it: (x, y + height)";
    // The amount is added on every side, so the origin moves by -1 and the size grows by 2. This
    // differs from MinMax::Expand, where the amount is the total growth.
    EXPECT_EQ(RectExtensions::Expand(rect, 1), engine::Rect(-1, -1, 4, 4));
    EXPECT_EQ(RectExtensions::Translate(rect, {3, -1}), engine::Rect(3, -1, 2, 2));
}

TEST(DirectionHelper, OnlyUpDownAndLeftRightAreOpposite) {
    using D = Kelvo::Base::Direction;
    const D all[] = {D::Up, D::Down, D::Left, D::Right};
    // All sixteen ordered pairs are tried, so the relation is checked both ways round and each
    // direction is checked against itself.
    for (D a : all) {
        for (D b : all) {
            const bool expected = (a == D::Up && b == D::Down) || (a == D::Down && b == D::Up) ||
                                  (a == D::Left && b == D::Right) ||
                                  (a == D::Right && b == D::Left);
            EXPECT_EQ(DirectionHelper::IsOpposite(a, b), expected)
                << static_cast<int>(a) << " " << static_cast<int>(b);
        }
    }
    // Values that name no direction have no opposite, not even each other.
    EXPECT_FALSE(DirectionHelper::IsOpposite(static_cast<D>(7), D::Up));
    EXPECT_FALSE(DirectionHelper::IsOpposite(static_cast<D>(7), static_cast<D>(8)));
}

// Holds every numeric record as data, as a tuning component would.
class NumericProbe : public engine::Component {
public:
    MinMax range;
    StackCalc stack;
    Prs pose;
    Kelvo::Base::Direction facing = Kelvo::Base::Direction::Up;
    std::vector<MinMax> bands;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("range", range);
        v.Field("stack", stack);
        v.Field("pose", pose);
        v.Field("facing", facing);
        v.Field("bands", bands);
    }
};

// Templates refer to the component by this string, so it must match the "class" entries in both
// tests below.
RB_REGISTER_COMPONENT(NumericProbe, "NumericTestProbe");

TEST(NumericData, RecordsReadFromATemplateAndSurviveASpawn) {
    engine::fixtures::DataFixture data;
    // Each record is read by its own field names. The rotation is three Euler angles in degrees,
    // and the direction is written as its enumerator's name.
    data.Write("templates/Crates.json", R"({
      "name": "Crates",
      "components": [{"class": "NumericTestProbe",
        "range": {"min": 2, "max": 4},
        "stack": {"layout": {"x": 3, "y": -1, "z": 2}, "itemSize": [1, 1, 1]},
        "pose": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "facing": "Left",
        "bands": [{"min": 0, "max": 1}, {"min": 5, "max": 6}]}]
    })");
    engine::SceneObject& crates = engine::Spawn(data.Assets().LoadTemplate("templates/Crates"));
    const NumericProbe& probe = *crates.Get<NumericProbe>();
    EXPECT_EQ(probe.range, MinMax(2, 4));
    EXPECT_EQ(probe.stack.layout, (Vector3Int{3, -1, 2}));
    // In a row of three, index 3 opens the second row, so this shows that layout and item size
    // both arrived in a usable calculator.
    ExpectNear(probe.stack.GetPosition(3), {-1, 0.5f, -0.5f});
    ExpectNear(probe.pose.scale, {2, 2, 2});
    EXPECT_EQ(probe.pose.rotation, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(DirectionHelper::IsOpposite(probe.facing, Kelvo::Base::Direction::Right));
    ASSERT_EQ(probe.bands.size(), 2u);
    EXPECT_TRUE(probe.bands[1].Contains(5.5f));
}

TEST(NumericData, AStackLayoutThatIsNotWholeNumbersIsRefused) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Bad.json", R"({
      "name": "Bad",
      "components": [{"class": "NumericTestProbe",
        "stack": {"layout": {"x": 1.5, "y": 0, "z": 2}}}]
    })");
    // The error must come from loading itself, since nothing is spawned here. Its pointer has to
    // mention the layout, so that whoever edits the data can find the bad value.
    try {
        data.Assets().LoadTemplate("templates/Bad");
        FAIL() << "a fractional layout was read";
    } catch (const engine::DataError& error) {
        EXPECT_NE(error.Pointer().find("layout"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace Kelvo::Base::Runtime::Math
