/*
 * Reads object templates from JSON and follows them through nesting, spawning, writing and
 * reloading. Two templates and one shared asset serve the tests of good data: Squad holds two
 * instances of Unit, so references can point inside an instance, to the outer tree or out of it
 * altogether. Loading gives a prototype outside every scene, and Spawn makes the live copy whose
 * events are fired. A table of broken files then checks the exact place and wording of errors, and
 * that a failed load leaves nothing behind.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

// Sets fields of many kinds on one component. "./Body" starts at the object that holds the
// component and "/Body" at the template's root; here both reach the same child, as an object for
// `body` and as its TestMarker for `marker`. The second curve key gives its last tangent as the
// string "Infinity", since JSON has no such number. The first onDamage listener has no "argument"
// and the second stores 7, which lets a test tell a passed value from a stored one.
const char* kUnit = R"({
  "name": "Unit", "layer": "Water",
  "components": [{
    "class": "TestUnit", "armed": true, "count": 3, "speed": 2.5, "percent": 0.25,
    "title": "archer", "side": "Right", "offset": [1, 2, 3], "facing": [0, 90, 0],
    "tint": "#FF8000", "curve": [[0, 0], [1, 2, 0.5, "Infinity"]],
    "fade": {"mode": "Fixed", "colorKeys": [[1, 0, 0, 0], [0, 0, 1, 1]], "alphaKeys": [[1, 0]]},
    "stats": {"hp": 10, "armor": 1.5, "tiers": [1, 2]}, "pair": [4, 5],
    "body": "./Body", "marker": "/Body", "tuning": "values/Tuning",
    "onHit": [{"target": ".", "method": "TestUnit.Hit", "argument": 7},
              {"target": "./Body", "method": "TestMarker.Ping"},
              {"target": ".", "method": "TestUnit.Face", "argument": "Right"}],
    "onDamage": [{"target": ".", "method": "TestUnit.Hit"},
                 {"target": ".", "method": "TestUnit.Hit", "argument": 7}]
  }],
  "children": [{"name": "Body", "transform": {"position": [0, 1, 0]},
                "components": [{"class": "TestMarker", "tag": "body"}]}]
})";

// First changes just its name and position, so its fields show the template's values. Second also
// has overrides: an entry without "path" applies to the instance's root, and "./Body" leads from
// there to its child. Paths inside "fields" belong to this file, so the "/" given for `marker`
// means Squad's root and not Unit's. The "template" object given for `spawnable` refers to the
// prototype and makes no further instance.
const char* kSquad = R"({
  "name": "Squad", "components": [{"class": "TestMarker", "tag": "squad"}],
  "children": [
    {"template": "templates/Unit", "name": "First", "transform": {"position": [1, 0, 0]}},
    {"template": "templates/Unit", "name": "Second", "overrides": [
      {"component": "TestUnit",
       "fields": {"count": 9, "marker": "/", "spawnable": {"template": "templates/Unit"}}},
      {"path": "./Body", "component": "TestMarker", "fields": {"tag": "second body"}}]}
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    // Writing the files loads nothing; each test reads them when it asks for a template.
    void SetUp() override {
        data.WriteAll({{"templates/Unit.json", kUnit},
                       {"templates/Squad.json", kSquad},
                       {"values/Tuning.json", R"({"class": "TestTuning", "speed": 4})"}});
    }
    DataFixture data;
};

TEST_F(TemplateTest, ReadsEveryKindOfField) {
    SceneObject& unit = data.Assets().LoadTemplate("templates/Unit");
    // The layer name "Water" is stored as its number.
    EXPECT_EQ(unit.Layer(), 4);
    EXPECT_FALSE(unit.ActiveInHierarchy()) << "a prototype lives outside every scene";
    const Unit& u = *unit.Get<Unit>();
    EXPECT_TRUE(u.armed);
    EXPECT_EQ(u.count, 3);
    EXPECT_FLOAT_EQ(u.speed, 2.5f);
    EXPECT_DOUBLE_EQ(u.percent, 0.25);
    EXPECT_EQ(u.title, "archer");
    EXPECT_EQ(u.side, Side::Right);
    EXPECT_EQ(u.offset, Vector3(1, 2, 3));
    EXPECT_EQ(u.facing, Quaternion::Euler(0, 90, 0));
    // "80" in "#FF8000" is 128, hence 128/255 for green; with no alpha digits, alpha is 1.
    EXPECT_EQ(u.tint, Color(1, 128 / 255.0f, 0, 1));
    EXPECT_FLOAT_EQ(u.curve.Evaluate(1), 2);
    // The fourth number of a key is its outgoing tangent.
    EXPECT_TRUE(std::isinf(u.curve.Keys()[1].outTangent));
    EXPECT_EQ(u.fade.Mode(), GradientMode::Fixed);
    EXPECT_EQ(u.stats.tiers, (std::vector<int>{1, 2}));
    EXPECT_EQ(u.pair[1], 5);
    EXPECT_EQ(u.body.Get(), &unit.Child(0));
    // The path names an object, and the field's type selects the component on it.
    EXPECT_EQ(u.marker->tag, "body");
    EXPECT_FLOAT_EQ(u.tuning->speed, 4);
    // The same pointer comes back, so the asset is read once and not copied for each user.
    EXPECT_EQ(u.tuning.Get(), data.Assets().Load<Tuning>("values/Tuning")) << "shared";
    EXPECT_EQ(u.onHit.DataListenerCount(), 3u);
}

TEST_F(TemplateTest, NestedInstancesTakeTheirOverrides) {
    SceneObject& squad = data.Assets().LoadTemplate("templates/Squad");
    ASSERT_EQ(squad.ChildCount(), 2u);
    SceneObject& first = squad.Child(0);
    SceneObject& second = squad.Child(1);
    EXPECT_EQ(first.Name(), "First");
    EXPECT_EQ(first.GetTransform().LocalPosition(), Vector3(1, 0, 0));
    // Second's override of 9 must not reach its sibling or the shared template.
    EXPECT_EQ(first.Get<Unit>()->count, 3);
    EXPECT_EQ(first.Get<Unit>()->body.Get(), &first.Child(0)) << "inner references follow";
    EXPECT_EQ(second.Get<Unit>()->count, 9);
    EXPECT_EQ(second.Get<Unit>()->marker.Get(), squad.Get<Marker>()) << "\"/\" is the outer root";
    // The field points at the component on the loaded prototype itself, so a second LoadTemplate
    // has to return the same object.
    EXPECT_EQ(second.Get<Unit>()->spawnable.Get(),
              data.Assets().LoadTemplate("templates/Unit").Get<Unit>());
    EXPECT_EQ(second.Child(0).Get<Marker>()->tag, "second body");
    // The override reached one instance's child and left the other with the template's tag.
    EXPECT_EQ(first.Child(0).Get<Marker>()->tag, "body");
}

TEST_F(TemplateTest, SpawnedCopyRemapsInnerReferencesAndKeepsOuterOnes) {
    SceneObject& squad = data.Assets().LoadTemplate("templates/Squad");
    // Spawning through a component copies its whole tree and returns the matching component of the
    // copy.
    Marker& copyRoot = Spawn(*squad.Get<Marker>(), {0, 0, 5}, Quaternion::Identity());
    SceneObject& copy = copyRoot.Owner();
    EXPECT_TRUE(copy.ActiveInHierarchy());
    Unit& second = *copy.Child(1).Get<Unit>();
    // Squad's root is inside the copied tree, so the reference moves to the copy's root.
    EXPECT_EQ(second.marker.Get(), &copyRoot);
    EXPECT_EQ(second.body.Get(), &copy.Child(1).Child(0));
    // The tuning asset and the Unit prototype lie outside the copied tree, so the copy keeps
    // pointing at the same ones as its source.
    EXPECT_EQ(second.tuning.Get(), squad.Child(1).Get<Unit>()->tuning.Get());
    EXPECT_EQ(second.spawnable.Get(), squad.Child(1).Get<Unit>()->spawnable.Get());

    // Spawning a template through the component on its root gives that component of the copy.
    Unit& spawned = Spawn(*second.spawnable);
    EXPECT_NE(&spawned, second.spawnable.Get());
    EXPECT_EQ(spawned.body.Get(), &spawned.Owner().Child(0));
}

TEST_F(TemplateTest, LoadSpawnDumpRoundTripsUnchanged) {
    SceneObject& squad = data.Assets().LoadTemplate("templates/Squad");
    // Taken before spawning, so the later comparisons also show that nothing is lost or added on
    // the way.
    nlohmann::json prototypeDump = WriteTree(squad, &data.Assets());
    SceneObject& copy = Spawn(squad);
    nlohmann::json copyDump = WriteTree(copy, &data.Assets());
    // Compares JSON values, so the order of keys and the spacing don't matter.
    EXPECT_EQ(copyDump, prototypeDump);

    data.Write("templates/Dumped.json", copyDump.dump(2));
    SceneObject& reloaded = data.Assets().LoadTemplate("templates/Dumped");
    // The second round goes through text, a new template and another spawn, and must match the
    // very first dump. A field that was written in a form the reader takes differently would show
    // up here.
    EXPECT_EQ(WriteTree(Spawn(reloaded), &data.Assets()), prototypeDump);
}

TEST_F(TemplateTest, DataBoundListenersFireWithTheirArgumentAndSkipDeadTargets) {
    // Spawned because the listeners must reach the copy, and firing them changes the unit they
    // call.
    Unit& unit = Spawn(*data.Assets().LoadTemplate("templates/Unit").Get<Unit>());
    Marker& body = *unit.Owner().Child(0).Get<Marker>();
    unit.onHit.Invoke();
    // `received` gathers the values passed to Hit. The other two listeners leave it alone: one
    // counts a ping on the child, the other sets `faced`.
    EXPECT_EQ(unit.received, (std::vector<int>{7}));
    EXPECT_EQ(body.pings, 1);
    EXPECT_EQ(unit.faced, Side::Right) << "an enum argument given by name";
    EXPECT_TRUE(data.Assets().LoadTemplate("templates/Unit").Get<Unit>()->received.empty())
        << "the copy's listeners call the copy";

    // `body` dangles from here on and must not be used again.
    DestroyImmediate(body.Owner());
    unit.onHit.Invoke();
    // Hit ran a second time although the Ping listener between it and Face has lost its target:
    // one dead target does not stop the others.
    EXPECT_EQ(unit.received, (std::vector<int>{7, 7}));
}

TEST_F(TemplateTest, AListenerWithoutArgumentTakesTheEventsValueThroughCopiesAndWrites) {
    Unit& unit = Spawn(*data.Assets().LoadTemplate("templates/Unit").Get<Unit>());
    // Listeners run in file order: the one without an argument passes on 5, the other its stored
    // 7.
    unit.onDamage.Invoke(5);
    EXPECT_EQ(unit.received, (std::vector<int>{5, 7})) << "the event's value, then the stored one";

    // A listener without an argument has to be written without one. If the writer filled in a
    // value, the reloaded listener would pass that value on instead of what the event carries.
    data.Write("templates/Written.json", WriteTree(unit.Owner(), &data.Assets()).dump(2));
    Unit& again = Spawn(*data.Assets().LoadTemplate("templates/Written").Get<Unit>());
    again.onDamage.Invoke(3);
    // A different number from the first call, so a 5 kept from before would be noticed.
    EXPECT_EQ(again.received, (std::vector<int>{3, 7}));
}

// `files` maps a path to its text, while `load` is a template path without ".json". Each
// `expected` entry is a fragment to find in the one logged line, not the whole message. `kind` is
// left out by the cases that expect Invalid.
struct BadCase {
    const char* name;
    std::map<std::string, std::string> files;
    const char* load;  // a template path
    std::vector<std::string> expected;
    DataErrorKind kind = DataErrorKind::Invalid;
};

const BadCase kBadCases[] = {
    {"missing file",
     {},
     "templates/Nope",
     {"templates/Nope.json: /: no such file"},
     DataErrorKind::NoSuchFile},
    {"malformed json",
     {{"templates/A.json", "{\"name\": \"A\",\n  \"components\": [}"}},
     "templates/A",
     {"templates/A.json: /: malformed JSON at line 2, column 18"},
     DataErrorKind::Malformed},
    {"unknown class",
     {{"templates/A.json", R"({"components": [{"class": "Nope"}]})"}},
     "templates/A",
     {"templates/A.json: /components/0: unknown component class 'Nope'"}},
    {"unknown field",
     {{"templates/A.json", R"({"components": [{"class": "TestMarker", "colour": 1}]})"}},
     "templates/A",
     {"/components/0/colour: unknown field 'colour' of TestMarker"}},
    {"unknown object key",
     {{"templates/A.json", R"({"nmae": "A"})"}},
     "templates/A",
     {"templates/A.json: /nmae: unknown key 'nmae' of an object"}},
    {"wrong type",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "count": "three"}]})"}},
     "templates/A",
     {"/components/0/count: expected a whole number, found the string \"three\""}},
    {"enum out of range",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "side": 5}]})"}},
     "templates/A",
     {"/components/0/side: expected one of Left, Right, found the number 5"}},
    {"dangling reference",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "marker": "/Missing"}]})"}},
     "templates/A",
     {"/components/0/marker: the reference '/Missing' names no object"}},
    {"reference to the wrong component",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "marker": "."}]})"}},
     "templates/A",
     {"/components/0/marker: '.' has no TestMarker"}},
    {"path without a start",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "body": "Body"}]})"}},
     "templates/A",
     {"/components/0/body: 'Body' is not a path inside the tree"}},
    {"template cycle",
     {{"templates/A.json", R"({"children": [{"template": "templates/B"}]})"},
      {"templates/B.json", R"({"children": [{"template": "templates/A"}]})"}},
     "templates/A",
     {"templates/B.json: /children/0/template: template cycle: templates/A -> templates/B -> "
      "templates/A"},
     DataErrorKind::Cycle},
    {"argument missing where the event carries no value of its kind",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit",
         "onHit": [{"target": ".", "method": "TestUnit.Hit"}]}]})"}},
     "templates/A",
     {"/components/0/onHit/0: 'TestUnit.Hit' needs an \"argument\""}},
    {"argument missing where the event's value is of another type",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit",
         "onDamage": [{"target": ".", "method": "TestUnit.Tally"}]}]})"}},
     "templates/A",
     {"/components/0/onDamage/0: 'TestUnit.Tally' needs an \"argument\""}},
    {"unknown method",
     {{"templates/A.json",
       R"({"components": [{"class": "TestUnit", "onHit": [{"target": ".", "method": "X.Y"}]}]})"}},
     "templates/A",
     {"/components/0/onHit/0/method: unknown method 'X.Y'"}},
    {"bad asset behind a reference",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "tuning": "values/Bad"}]})"},
      {"values/Bad.json", R"({"class": "Nope"})"}},
     "templates/A",
     {"values/Bad.json: /class: unknown asset class 'Nope'"}},
    {"an asset's own problem worded like a missing file",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "tuning": "values/Odd"}]})"},
      {"values/Odd.json", R"({"class": "TestLink", "problem": "no such file as its sound"})"}},
     "templates/A",
     {"values/Odd.json: /: no such file as its sound"}},
    {"path leaving the assets folder",
     {{"templates/A.json", R"({"children": [{"template": "../../etc/passwd"}]})"}},
     "templates/A",
     {"templates/A.json: /children/0/template: no template '../../etc/passwd' (not a path under "
      "the assets folder"}},
    {"missing asset behind a reference",
     {{"templates/A.json", R"({"components": [{"class": "TestUnit", "tuning": "values/Gone"}]})"}},
     "templates/A",
     {"templates/A.json: /components/0/tuning: no asset 'values/Gone' (no such file"}},
    {"bad layer",
     {{"templates/A.json", R"({"layer": "Nowhere"})"}},
     "templates/A",
     {"templates/A.json: /layer: expected a layer name or a number from 0 to 31"}},
    {"override of a missing component",
     {{"templates/U.json", R"({"name": "U"})"},
      {"templates/A.json",
       R"({"children": [{"template": "templates/U", "overrides": [{"component": "TestMarker", "fields": {}}]}]})"}},
     "templates/A",
     {"templates/A.json: /children/0/overrides/0: '.' has no TestMarker to override"}},
};

TEST(TemplateErrors, EachKindOfBadDataNamesFilePlaceAndProblemAndKeepsNothing) {
    for (const BadCase& c : kBadCases) {
        // A new fixture for each case, so files and loaded templates from one can't hide a failure
        // in the next.
        DataFixture data;
        data.WriteAll(c.files);
        LogCapture log;
        // FindTemplate reports a failure by logging it and returning null, where LoadTemplate
        // throws; the two are compared below.
        EXPECT_EQ(data.Assets().FindTemplate(c.load), nullptr) << c.name;
        // Asserted, since the lines below index the first entry. It also demands a single report
        // even when the fault lies in a file reached through another.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.name;
        for (const std::string& fragment : c.expected) {
            EXPECT_NE(log.Lines()[0].text.find(fragment), std::string::npos)
                << c.name << "\n  got: " << log.Lines()[0].text << "\n  expected: " << fragment;
        }
        // Nothing half-built was kept: the same load fails the same way again.
        try {
            // If the first attempt had kept a partly read template, this call could return it
            // instead of throwing.
            data.Assets().LoadTemplate(c.load);
            ADD_FAILURE() << c.name << ": loaded the second time";
        } catch (const DataError& error) {
            // The thrown text must equal the logged one in full, which is stricter than the
            // fragments above.
            EXPECT_EQ(error.what(), log.Lines()[0].text) << c.name;
            EXPECT_EQ(error.Kind(), c.kind) << c.name;
        }
        // Objects built before the error was met must not turn up in the active scene.
        EXPECT_EQ(data.GetEngine().Scenes().ActiveScene().RootCount(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace engine::fixtures
