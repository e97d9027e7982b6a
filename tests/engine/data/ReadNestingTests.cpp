/*
 * Builds JSON nested to an exact depth and checks where loading stops. Small string helpers
 * produce both the nested text and the pointer expected in the error, so a case at the limit and
 * one just past it differ by a single number. One test takes whole trees through loading, copying
 * and writing; the others spread the depth over files that name one another. Errors are compared
 * as complete strings, with "" standing for a load that succeeded.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

// Zero times gives "", which Chain(1) and Below(1) rely on.
std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

/// Objects `levels` deep, each the one child of the one above; the deepest has `members`.
std::string Chain(int levels, const std::string& members = R"("name": "Deepest")") {
    // The deepest object is a level itself, so there is one wrapper fewer than `levels`: Chain(3)
    // puts two wrappers around the object that holds `members`.
    return Repeat(R"({"children": [)", levels - 1) + "{" + members + "}" + Repeat("]}", levels - 1);
}

/// The pointer of the object at `level` in a Chain.
std::string Below(int level) {
    // The root is level 1 and has the empty pointer; Below(3) is "/children/0/children/0".
    return Repeat("/children/0", level - 1);
}

/// The error a load throws, or "".
template <class Load>
std::string LoadError(Load load) {
    // Only a DataError becomes text; an exception of another type escapes and fails the test.
    try {
        load();
    } catch (const DataError& error) {
        return error.what();
    }
    return {};
}

// `scene` picks both the folder the text is written to and the way it is loaded; `expected` is the
// whole error.
struct TreeCase {
    const char* name;
    bool scene;
    std::string text;
    std::string expected;
};

TEST(ReadNesting, ObjectsNestAtMost256LevelsInATemplateOrAScene) {
    const std::string tooDeep = ": objects nest deeper than 256 levels";
    // A scene's "roots" list takes no object level: Chain(256) still fits under it, and past the
    // limit the pointer just gains "/roots/0" in front. In the last case each level adds an object
    // and its list, so object 321 lies inside 320 of each, 640 containers, and the JSON limit is
    // reported instead of the object limit.
    const TreeCase cases[] = {
        {"template at the limit", false, Chain(256), ""},
        {"template past it", false, Chain(257), "templates/D.json: " + Below(257) + tooDeep},
        {"scene at the limit", true, R"({"roots": [)" + Chain(256) + "]}", ""},
        {"scene past it", true, R"({"roots": [)" + Chain(257) + "]}",
         "scenes/D.json: /roots/0" + Below(257) + tooDeep},
        // The object 321 levels down is the first value past kMaxJsonDepth.
        {"ten thousand children", false, Chain(10000),
         "templates/D.json: " + Below(321) + ": lists and objects nest deeper than " +
             std::to_string(kMaxJsonDepth) + " levels"},
    };
    // What reads, copies, places and writes a tree recurses once a level: all of it must fit the
    // stack a phone gives a thread.
    RunOnStackOf(kThreadStack, [&] {
        for (const TreeCase& c : cases) {
            DataFixture data;
            data.Write(c.scene ? "scenes/D.json" : "templates/D.json", c.text);
            std::string error;
            if (c.scene) {
                SceneLoader loader(data.Assets());
                // The returned flag isn't needed: `error` stays empty when the load succeeds.
                loader.Load("D", &error);
            } else {
                error = LoadError([&] {
                    // A tree at the limit goes on to be copied and written; one past it throws in
                    // LoadTemplate, before either.
                    SceneObject& copy = Spawn(data.Assets().LoadTemplate("templates/D"));
                    (void)WriteTree(copy, &data.Assets());
                });
            }
            EXPECT_EQ(error, c.expected) << c.name;
            // The count must be back at 0 after a failed load too, or the next read through the
            // same Assets would start with levels already used.
            EXPECT_EQ(data.Assets().Nesting().Depth(), 0) << c.name;
        }
    });
}

struct NamedCase {
    const char* name;
    std::string outer;
    std::string expected;
};

TEST(ReadNesting, AFileNamedInsideAnotherStandsBelowItWhetherReadBeforeOrNot) {
    // 200 levels of its own; an instance's root takes the place of the object that names it, a
    // reference's stands below it.
    const std::string inner = Chain(200);
    const std::string instance = R"("template": "templates/B")";
    const std::string reference =
        R"("components": [{"class": "TestUnit", "body": {"template": "templates/B"}}])";
    const std::string tooDeep =
        ": with the template 'templates/B' here, the reading nests deeper than 256 levels";
    // An instance at level 57 has 56 objects above it, and B's root takes its place: 56 + 200 =
    // 256. A reference held by the object at level 56 puts B's root at level 57, which again makes
    // 256. One more outer level gives 257 in both forms.
    const NamedCase cases[] = {
        {"instance reaching the limit", Chain(57, instance), ""},
        {"instance past it", Chain(58, instance),
         "templates/A.json: " + Below(58) + "/template" + tooDeep},
        {"reference reaching the limit", Chain(56, reference), ""},
        {"reference past it", Chain(57, reference),
         "templates/A.json: " + Below(57) + "/components/0/body" + tooDeep},
    };
    for (const NamedCase& c : cases) {
        for (const bool innerFirst : {false, true}) {
            DataFixture data;
            data.WriteAll({{"templates/A.json", c.outer}, {"templates/B.json", inner}});
            // B is then already loaded when A names it, and its 200 levels must still count.
            if (innerFirst) {
                EXPECT_EQ(LoadError([&] { data.Assets().LoadTemplate("templates/B"); }), "");
            }
            EXPECT_EQ(LoadError([&] { data.Assets().LoadTemplate("templates/A"); }), c.expected)
                << c.name << (innerFirst ? ", B read first" : "");
            // A failed read of A must not leave B unusable.
            EXPECT_EQ(LoadError([&] { data.Assets().LoadTemplate("templates/B"); }), "")
                << c.name << ": B alone fits";
        }
    }
}

// A's root is itself the instance, so it adds no level above D. D is too deep by itself, and the
// error names D's file, not A's.
TEST(ReadNesting, ATemplateThatIsOneInstanceHasItsPrototypesDepth) {
    DataFixture data;
    data.WriteAll({{"templates/A.json", R"({"template": "templates/D", "name": "A"})"},
                   {"templates/D.json", Chain(257)}});
    EXPECT_EQ(LoadError([&] { data.Assets().LoadTemplate("templates/A"); }),
              "templates/D.json: " + Below(257) + ": objects nest deeper than 256 levels");
}

TEST(ReadNesting, AssetsNamingOneAnotherTakeALevelEach) {
    DataFixture data;
    constexpr int kChain = 257;
    // Writes L0 to L256, each naming the next; the last has no "next" and ends the chain.
    for (int i = 0; i < kChain; ++i) {
        const std::string next =
            i + 1 < kChain ? R"(, "next": "values/L)" + std::to_string(i + 1) + "\"" : "";
        data.Write("values/L" + std::to_string(i) + ".json",
                   R"({"class": "TestLink")" + next + "}");
    }
    // 257 assets in a row are one too many, and the error stands at the key in L0 that names L1,
    // not at the far end of the chain.
    EXPECT_EQ(LoadError([&] { data.Assets().LoadAsset("values/L0"); }),
              "values/L0.json: /next: with the asset 'values/L1' here, the reading nests deeper "
              "than 256 levels");
    EXPECT_EQ(LoadError([&] { data.Assets().LoadAsset("values/L1"); }), "")
        << "256 assets from L1 fit";
    EXPECT_EQ(LoadError([&] { data.Assets().LoadAsset("values/L0"); }),
              "values/L0.json: /next: with the asset 'values/L1' here, the reading nests deeper "
              "than 256 levels")
        << "read before, L1 still takes its levels below L0";
}

}  // namespace
}  // namespace engine::fixtures
