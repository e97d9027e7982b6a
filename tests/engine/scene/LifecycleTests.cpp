/*
 * Pins down which hooks components get, in what order and in which frame, through spawning,
 * enabling, destruction and scene changes. Probe components write "tag.Hook" into one shared
 * journal, which tests empty with Take before the part they care about and compare afterwards.
 * Creation and enabling run at once, while Begin, Tick and LateTick run inside Engine::Step, and
 * objects passed to Destroy are torn down at the end of that step. Many tests build a tree, step
 * once to get the first hooks out of the way, then act and step again. ExpectBalanced checks that
 * setup and teardown hooks pair up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Global rather than kept in the probes, so entries outlast the components that wrote them. A test
// must start by clearing it.
std::vector<std::string> journal;

// Records every hook it gets as "tag.Hook".
class Probe : public Component {
public:
    Probe() = default;
    // Setting the tag here names the probe before its first hooks run. With the default
    // constructor, OnCreate and OnEnable on an active object are journalled with an empty tag, as
    // ".OnCreate".
    explicit Probe(std::string tag) : tag(std::move(tag)) {}

    std::string tag;
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Begin() override { Note("Begin"); }
    void Tick() override { Note("Tick"); }
    void LateTick() override { Note("LateTick"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The added quote mark tells a copy's entries from its original's: a copy of "t" writes
    // "t'.OnCreate".
    void CopyFrom(const Component& original, const CloneMap& map) override {
        Component::CopyFrom(original, map);
        tag = static_cast<const Probe&>(original).tag + "'";
    }

private:
    void Note(const char* hook) { journal.push_back(tag + "." + hook); }
};

// Overrides no hooks, so it stands for components that should cost nothing per frame.
class Idle : public Component {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }

    // An object with a probe tagged like the object.
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& object = SceneObject::Create(name, parent);
        object.Add<Probe>(name);
        return object;
    }

    // A live object kept under an inactive holder: it gets no hooks, its copies do.
    SceneObject& Template(const std::string& name) {
        SceneObject& holder = SceneObject::Create("templates");
        holder.SetActive(false);
        return Make(name, &holder);
    }

    // Returns the entries and leaves the journal empty, so consecutive calls split the history
    // into stretches.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    Engine engine;
};

using Journal = std::vector<std::string>;

// Runs a test's action when its object is destroyed.
struct OnDestroyAction : Component {
    std::function<void()> action;
    void OnDestroy() override {
        // The check allows an unset action, which does nothing.
        if (action) action();
    }
};

// Every probe that got OnCreate got OnDestroy, exactly once, and every one that got OnEnable got
// OnDisable as often.
void ExpectBalanced(const Journal& journal) {
    struct Counts {
        int created = 0, destroyed = 0, enabled = 0, disabled = 0;
    };
    std::map<std::string, Counts> byTag;
    for (const std::string& line : journal) {
        // Everything before the first dot is the tag. Probes that share a tag are counted
        // together, so a journal passed in here needs distinct tags.
        const std::string tag = line.substr(0, line.find('.'));
        const std::string hook = line.substr(line.find('.') + 1);
        Counts& counts = byTag[tag];
        // The comparison adds 1 when the hook matches and 0 when it does not.
        counts.created += hook == "OnCreate";
        counts.destroyed += hook == "OnDestroy";
        counts.enabled += hook == "OnEnable";
        counts.disabled += hook == "OnDisable";
    }
    for (const auto& [tag, counts] : byTag) {
        EXPECT_EQ(counts.created, counts.destroyed) << tag;
        // With created equal to destroyed, this also limits OnCreate to once per tag. Enabling has
        // no such limit, since a probe may be switched on and off repeatedly.
        EXPECT_LE(counts.destroyed, 1) << tag;
        EXPECT_EQ(counts.enabled, counts.disabled) << tag;
    }
}

TEST_F(LifecycleTest, SpawnedTreeRunsCreateAndEnableParentsFirstThenBeginBeforeFirstTick) {
    SceneObject& root = SceneObject::Create("template");
    SceneObject& child = SceneObject::Create("child", &root);
    SceneObject::Create("grandchild", &child);
    // Probes are added to the live template before tags are set: those hooks are not the
    // subject here.
    root.Add<Probe>().tag = "r";
    child.Add<Probe>().tag = "c";
    child.Child(0).Add<Probe>().tag = "g";
    // Throws away the hooks caused by building the template, so what follows belongs to the copy.
    Take();

    Spawn(root);
    // Each object gets both hooks before the next one gets any, going down the tree, so a parent
    // is already enabled when its child is created.
    EXPECT_EQ(Take(), (Journal{"r'.OnCreate", "r'.OnEnable", "c'.OnCreate", "c'.OnEnable",
                               "g'.OnCreate", "g'.OnEnable"}));

    engine.Step();
    Journal frame = Take();
    // The originals have not begun yet either, so six Begins come first, in order of creation, and
    // the seventh entry is the first Tick.
    Journal begins(frame.begin(), frame.begin() + 6);
    EXPECT_EQ(begins,
              (Journal{"r.Begin", "c.Begin", "g.Begin", "r'.Begin", "c'.Begin", "g'.Begin"}));
    EXPECT_EQ(frame[6], "r.Tick");
}

TEST_F(LifecycleTest, ObjectSpawnedDuringTickBeginsNextFrameBeforeItsFirstTick) {
    struct Spawner : Component {
        SceneObject* templateObject = nullptr;
        bool done = false;
        void Tick() override {
            // Without this the host would spawn another copy in each frame.
            if (done) return;
            done = true;
            journal.push_back("spawn");
            Spawn(*templateObject);
        }
    };
    SceneObject& original = Template("t");
    SceneObject& host = SceneObject::Create("host");
    host.Add<Spawner>().templateObject = &original;
    Take();

    engine.Step();
    // The copy is created and enabled inside the Tick that spawned it, but gets neither Tick nor
    // LateTick in that frame, as its Begin has not run.
    EXPECT_EQ(Take(), (Journal{"spawn", "t'.OnCreate", "t'.OnEnable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Journal{"t'.Begin", "t'.Tick", "t'.LateTick"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedAtFirstActivationAndSubtreesFollowTheirParent) {
    SceneObject& parent = SceneObject::Create("p");
    parent.SetActive(false);
    // Added under an inactive parent, so even OnCreate waits until the parent is switched on.
    Make("c", &parent);
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c.OnCreate", "c.OnEnable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Journal{"c.Begin", "c.Tick", "c.LateTick"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
    EXPECT_FALSE(parent.Child(0).ActiveInHierarchy());
    // The child's own flag is untouched by its parent's, which is why it comes back when the
    // parent does.
    EXPECT_TRUE(parent.Child(0).ActiveSelf());
    engine.Step();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    engine.Step();
    // OnCreate and Begin are once in a lifetime, so a second activation brings neither.
    EXPECT_EQ(Take(), (Journal{"c.OnEnable", "c.Tick", "c.LateTick"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoHooksAndBeginsOnceWhenFirstEnabled) {
    SceneObject& object = SceneObject::Create("o");
    Probe& probe = object.Add<Probe>();
    probe.tag = "o";
    probe.SetEnabled(false);
    engine.Step();  // queued Begin is dropped while disabled
    EXPECT_EQ(Take(), (Journal{".OnCreate", ".OnEnable", "o.OnDisable"}));

    probe.SetEnabled(true);
    engine.Step();
    probe.SetEnabled(false);
    probe.SetEnabled(true);
    engine.Step();
    // Begin shows up in the first enabled frame and not after the second enabling.
    EXPECT_EQ(Take(), (Journal{"o.OnEnable", "o.Begin", "o.Tick", "o.LateTick", "o.OnDisable",
                               "o.OnEnable", "o.Tick", "o.LateTick"}));
}

TEST_F(LifecycleTest, DestroyDuringTickKeepsObjectUsableToTheEndOfTheFrame) {
    struct Destroyer : Component {
        // A Ref rather than a pointer, because it turns empty once the object is gone and so can
        // be tested after the destruction.
        Ref<SceneObject> victim;
        bool armed = false;
        bool sawVictimInLateTick = false;
        void Tick() override {
            if (!armed) return;
            if (victim) Destroy(*victim);
            if (victim) Destroy(*victim);  // twice is harmless
        }
        // Destroy ran in the Tick of this same frame, so a true value here proves the removal
        // waits for the end of the frame.
        void LateTick() override { sawVictimInLateTick = static_cast<bool>(victim); }
    };
    SceneObject& victim = Make("v");
    Make("vc", &victim);
    Ref<SceneObject> victimRef(victim);
    Ref<Probe> childProbe(victim.Child(0).Get<Probe>());
    SceneObject& host = SceneObject::Create("host");
    Destroyer& destroyer = host.Add<Destroyer>();
    destroyer.victim = victimRef;
    // A frame with the destroyer unarmed gets the Begins out of the way.
    engine.Step();
    Take();

    destroyer.armed = true;
    engine.Step();
    EXPECT_TRUE(destroyer.sawVictimInLateTick);
    Journal frame = Take();
    // It ticked before the destroyer ran; its LateTick is skipped; children's hooks go first.
    EXPECT_EQ(frame, (Journal{"v.Tick", "vc.Tick", "vc.OnDisable", "vc.OnDestroy", "v.OnDisable",
                              "v.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_TRUE(victimRef == nullptr);
    EXPECT_FALSE(childProbe);

    // The freed slots are reused by new objects; the old refs stay empty.
    for (int i = 0; i < 8; ++i)
        SceneObject::Create("filler");
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childProbe);
    // The host and eight fillers; the victim has left the scene.
    EXPECT_EQ(engine.Scenes().ActiveScene().RootCount(), 9u);
}

TEST_F(LifecycleTest, OnDestroyMaySpawnAndDestroyInTheSameFlush) {
    struct Heir : Component {
        SceneObject* templateObject = nullptr;
        SceneObject* alsoDestroy = nullptr;
        void OnDestroy() override {
            // Called while the end-of-frame teardown is running: the spawned copy must live on,
            // and the object destroyed here must still go in this same pass.
            Spawn(*templateObject);
            Destroy(*alsoDestroy);
        }
    };
    SceneObject& original = Template("t");
    SceneObject& other = Make("other");
    SceneObject& dying = SceneObject::Create("dying");
    Heir& heir = dying.Add<Heir>();
    heir.templateObject = &original;
    heir.alsoDestroy = &other;
    Ref<SceneObject> otherRef(other);
    engine.Step();
    Take();

    Destroy(dying);
    engine.Step();
    Journal frame = Take();
    // The object destroyed from within the hook is torn down last, without waiting for another
    // frame.
    EXPECT_EQ(frame.back(), "other.OnDestroy");
    EXPECT_NE(std::find(frame.begin(), frame.end(), "t'.OnEnable"), frame.end());
    EXPECT_FALSE(otherRef);
    engine.Step();
    // The copy made during the teardown was enabled then, and begins in the next frame like any
    // other spawn.
    EXPECT_EQ(Take().front(), "t'.Begin");
}

TEST_F(LifecycleTest, NothingBroughtIntoADyingTreeOutlivesItsTeardown) {
    struct Case {
        const char* name;
        const char* forbidden;  // no teardown journal line starts so
        // Builds what the case needs around `dying` (children "a" and "b" with probes) and
        // returns what the dying object's OnDestroy does.
        std::function<std::function<void()>(SceneObject& dying)> arrange;
    };
    // A forbidden text of "-" matches no journal line, so those cases rest on the balance and tick
    // count checks alone. The lambdas capture references to scene objects, which outlive the
    // arrange call.
    const Case cases[] = {
        {"spawns under itself", "t'.",
         [this](SceneObject& dying) {
             SceneObject& original = Template("t");
             return [&dying, &original] { Spawn(original, &dying); };
         }},
        {"adds a component", "added.",
         [](SceneObject& dying) { return [&dying] { dying.Add<Probe>().tag = "added"; }; }},
        {"activates an inactive child", "i.",
         [](SceneObject& dying) {
             SceneObject& inactive = SceneObject::Create("i", &dying);
             inactive.SetActive(false);
             inactive.Add<Probe>("i");
             return [&inactive] { inactive.SetActive(true); };
         }},
        {"enables a disabled component", "off.OnEnable",
         [](SceneObject& dying) {
             Probe& off = dying.Add<Probe>("off");
             off.SetEnabled(false);
             return [&off] { off.SetEnabled(true); };
         }},
        {"takes in a live object", "-",
         [this](SceneObject& dying) {
             SceneObject& outsider = Make("x");
             // Children are torn down before their parent's OnDestroy runs, so the live object is
             // put under one that has already had its hooks. It must still get its own OnDisable
             // and OnDestroy.
             return [&dying, &outsider] { outsider.SetParent(&dying.Child(0)); };
         }},
        {"reorders children already torn down", "-",
         [](SceneObject& dying) {
             auto& early = dying.Child(0).Add<OnDestroyAction>();
             // Runs in the first child's OnDestroy and swaps the order of the children in the
             // middle of the walk over them. A walk by plain index could then skip one child or
             // visit another twice.
             early.action = [&dying] { dying.Child(1).SetSiblingIndex(0); };
             return std::function<void()>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Take();
        SceneObject& dying = Make("d");
        Make("a", &dying);
        Make("b", &dying);
        auto& onDestroy = dying.Add<OnDestroyAction>();
        onDestroy.action = c.arrange(dying);
        engine.Step();
        // Kept aside because the balance check needs the setup hooks together with those of the
        // teardown.
        Journal life = Take();

        Destroy(dying);
        engine.Step();
        const Journal teardown = Take();
        // rfind with position 0 returns 0 exactly when the line starts with the forbidden text.
        for (const std::string& line : teardown)
            EXPECT_NE(line.rfind(c.forbidden, 0), 0u) << line;
        life.insert(life.end(), teardown.begin(), teardown.end());
        ExpectBalanced(life);
        // No probe is left ticking, and the extra step below shows that nothing was put off to a
        // later frame either.
        EXPECT_EQ(engine.TickCount(), 0u);
        engine.Step();
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(LifecycleTest, ColliderActivatedByOnDestroyNeverJoinsThePhysicsWorld) {
    SceneObject& dying = SceneObject::Create("d");
    SceneObject& child = SceneObject::Create("c", &dying);
    child.Add<BoxCollider>();
    child.SetActive(false);
    dying.Add<OnDestroyAction>().action = [&child] { child.SetActive(true); };
    SceneObject::Create("other").Add<BoxCollider>();
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    engine.Step();
    // The one collider is that of "other"; the inactive child's has not joined.
    ASSERT_EQ(world.ColliderCount(), 1u);

    Destroy(dying);
    engine.Step();
    EXPECT_EQ(world.ColliderCount(), 1u);
    // Nothing was moved from the origin, so a child's collider left behind would be found here as
    // a second hit.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, Vector3::One()).size(), 1u);
}

TEST_F(LifecycleTest, ChildMovedOutOfADyingParentLivesOnAndCanBeDestroyedLater) {
    SceneObject& parent = Make("p");
    SceneObject& child = Make("c", &parent);
    Make("cc", &child);
    Ref<SceneObject> parentRef(parent), childRef(child);
    engine.Step();
    Take();

    Destroy(parent);
    // Destroy marked the child along with its parent. Moving it out before the end of the frame
    // lifts the mark from the child and from what lies under it.
    child.SetParent(nullptr);
    EXPECT_FALSE(child.IsDestroying());
    EXPECT_FALSE(child.Child(0).IsDestroying());
    engine.Step();
    // The spared objects do not miss a beat in this frame, while the dying parent gets no Tick or
    // LateTick.
    EXPECT_EQ(Take(), (Journal{"c.Tick", "cc.Tick", "c.LateTick", "cc.LateTick", "p.OnDisable",
                               "p.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    ASSERT_TRUE(childRef);

    Destroy(child);
    engine.Step();
    EXPECT_EQ(Take(), (Journal{"cc.OnDisable", "cc.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(childRef);
}

struct TickAction : Component {
    std::function<void()> action;
    void Tick() override {
        // The action is taken out before it is called, so it runs in one frame only even though
        // Tick keeps coming.
        if (action) std::exchange(action, nullptr)();
    }
};

TEST_F(LifecycleTest, ObjectSparedBeforeItsFirstFrameGetsTheBeginItWaitedFor) {
    SceneObject& parent = Make("p");
    SceneObject& child = Make("c", &parent);
    // Destroyed before any step, so the child is still waiting for its Begin when the mover spares
    // it.
    Destroy(parent);
    SceneObject::Create("mover").Add<TickAction>().action = [&child] { child.SetParent(nullptr); };
    Take();

    engine.Step();
    // The child was spared during the ticks, too late to begin in this frame; its Begin must be
    // kept for the next one and not lost.
    EXPECT_EQ(Take(), (Journal{"p.OnDisable", "p.OnDestroy"}));
    engine.Step();
    EXPECT_EQ(Take(), (Journal{"c.Begin", "c.Tick", "c.LateTick"}));
}

TEST_F(LifecycleTest, ObjectMovedOutOfADyingTreeStillGoesWhenItCannotBeSpared) {
    struct Case {
        const char* name;
        // Destroys the parent, and moves the child "c" (or something under it) where it says.
        std::function<void(SceneObject& parent, SceneObject& child)> act;
        Journal survivors;  // tags of the probes that live on
    };
    const Case cases[] = {
        {"destroyed itself first",
         [](SceneObject& parent, SceneObject& child) {
             // The child's own destruction stands by itself, so leaving the parent does not take
             // it back.
             Destroy(child);
             Destroy(parent);
             child.SetParent(nullptr);
         },
         {}},
        {"moved by the parent's OnDestroy, after its own teardown",
         [](SceneObject& parent, SceneObject& child) {
             // The child has had its OnDestroy by the time the parent's runs, so moving it then
             // cannot bring it back.
             parent.Add<OnDestroyAction>().action = [&child] { child.SetParent(nullptr); };
             Destroy(parent);
         },
         {}},
        {"moved under another dying object",
         [this](SceneObject& parent, SceneObject& child) {
             SceneObject& other = Make("o");
             Destroy(other);
             Destroy(parent);
             // The new parent is dying as well, so the child only changes which doomed tree it
             // belongs to.
             child.SetParent(&other);
         },
         {}},
        {"spared, with a part destroyed itself",
         [](SceneObject& parent, SceneObject& child) {
             // Sparing the child lifts what came from the parent, not the grandchild's own
             // destruction.
             Destroy(child.Child(0));
             Destroy(parent);
             child.SetParent(nullptr);
         },
         {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Take();
        SceneObject& parent = Make("p");
        SceneObject& child = Make("c", &parent);
        Make("cc", &child);
        engine.Step();
        c.act(parent, child);
        // Two steps, so that an object which should have gone but was put off a frame is not
        // mistaken for a survivor.
        engine.Step();
        engine.Step();
        Journal survivors;
        for (Probe* probe : engine.Scenes().FindAll<Probe>())
            survivors.push_back(probe->tag);
        EXPECT_EQ(survivors, c.survivors);
        // Clears away the survivors so that the next case starts empty and this case's hooks can
        // balance.
        for (Probe* probe : engine.Scenes().FindAll<Probe>())
            Destroy(probe->Owner());
        engine.Step();
        ExpectBalanced(Take());
        EXPECT_EQ(engine.TickCount(), 0u);
    }
}

TEST_F(LifecycleTest, OnlyComponentsThatOverrideTickAreOnTheTickList) {
    for (int i = 0; i < 50; ++i)
        SceneObject::Create("idle").Add<Idle>();
    EXPECT_EQ(engine.TickCount(), 0u);
    SceneObject& probe = Make("p");
    EXPECT_EQ(engine.TickCount(), 1u);
    // Switching the object off takes its probe off the list, so an inactive object costs nothing
    // per frame.
    probe.SetActive(false);
    EXPECT_EQ(engine.TickCount(), 0u);
}

struct Early : Component {
    // Read from the class, with lower values ticking first. Plain declares none and is expected
    // between -10 and 10.
    static constexpr int TickOrder = -10;
    std::string tag;
    void Tick() override { journal.push_back(tag); }
};
struct Late : Component {
    static constexpr int TickOrder = 10;
    std::string tag;
    void Tick() override { journal.push_back(tag); }
};
struct Plain : Component {
    std::string tag;
    void Tick() override { journal.push_back(tag); }
};

TEST_F(LifecycleTest, TicksRunByClassOrderThenCreationOrderAlsoAfterReenabling) {
    auto& object = SceneObject::Create("o");
    object.Add<Late>().tag = "late1";
    Plain& plain1 = object.Add<Plain>();
    plain1.tag = "plain1";
    object.Add<Early>().tag = "early";
    object.Add<Plain>().tag = "plain2";
    object.Add<Late>().tag = "late2";
    // Switching off and on must give plain1 its old place back; if it joined at the end of its
    // class, plain2 would run first.
    plain1.SetEnabled(false);
    plain1.SetEnabled(true);
    engine.Step();
    EXPECT_EQ(Take(), (Journal{"early", "plain1", "plain2", "late1", "late2"}));
}

TEST_F(LifecycleTest, HookFailureIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Tick() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    SceneObject::Create("bad").Add<Thrower>();
    // Created after the failing object, so its Tick comes later in the same frame and shows
    // whether the frame went on.
    Make("good");
    engine.Step();
    EXPECT_TRUE(log.Contains("failed: boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "good.Tick"), journal.end());
}

// Throws from the one hook it is told to: a std::exception, or with `plain` an int.
class Thrower : public Component {
public:
    std::string in;
    bool plain = false;
    void OnCreate() override { Maybe("OnCreate"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void Begin() override { Maybe("Begin"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
    // Both settings are copied because the tests configure a template and let its copies throw.
    void CopyFrom(const Component& original, const CloneMap& map) override {
        Component::CopyFrom(original, map);
        in = static_cast<const Thrower&>(original).in;
        plain = static_cast<const Thrower&>(original).plain;
    }

private:
    void Maybe(const char* hook) {
        if (in != hook) return;
        // An int is not caught by a handler for std::exception, so it tests that the engine
        // catches other types too.
        if (plain) throw 7;
        throw std::runtime_error("boom");
    }
};

TEST_F(LifecycleTest, NoHookFailureLeavesTheFrameOrStopsTheHooksAfterIt) {
    struct Case {
        const char* in;
        bool plain;
    };
    const Case cases[] = {{"OnCreate", false}, {"OnEnable", false},  {"OnEnable", true},
                          {"Begin", true},     {"OnDisable", false}, {"OnDestroy", true}};
    // Under the inactive holder the template gets no hooks, so it can be set to throw without
    // doing so itself.
    SceneObject& holder = SceneObject::Create("templates");
    holder.SetActive(false);
    SceneObject& original = SceneObject::Create("t", &holder);
    // Added ahead of the probe, so on the same object the failing hook runs before the probe's.
    Thrower& thrower = original.Add<Thrower>();
    original.Add<Probe>().tag = "t";
    Make("c", &original);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + (c.plain ? ", not a std::exception" : ""));
        thrower.in = c.in;
        thrower.plain = c.plain;
        LogCapture log;
        Take();
        SceneObject* copy = nullptr;
        // OnCreate and OnEnable run inside Spawn itself, so a failure there must not reach the
        // caller, who still needs the copy.
        ASSERT_NO_THROW(copy = &Spawn(original));
        EXPECT_NO_THROW(engine.Step());
        Destroy(*copy);
        EXPECT_NO_THROW(engine.Step());
        // The probe after the failing component on its object and the child's get every hook.
        EXPECT_EQ(Take(),
                  (Journal{"t'.OnCreate", "t'.OnEnable", "c'.OnCreate", "c'.OnEnable", "t'.Begin",
                           "c'.Begin", "t'.Tick", "c'.Tick", "t'.LateTick", "c'.LateTick",
                           "c'.OnDisable", "c'.OnDestroy", "t'.OnDisable", "t'.OnDestroy"}));
        // One error for the one failing call: the hook is neither retried nor reported twice.
        EXPECT_EQ(log.Count(LogLevel::Error, std::string(c.in) + " of "), 1u);
        EXPECT_EQ(engine.TickCount(), 0u);
    }
}

TEST_F(LifecycleTest, SurvivorsStayWhenTheActiveSceneIsReplaced) {
    SceneObject& survivor = Make("s");
    Make("sChild", &survivor);
    Make("gone");
    engine.Scenes().MarkSurvive(survivor.Child(0));  // marks its root
    Take();

    engine.Scenes().ReplaceActiveScene("Next");
    // The replacement tears the old scene down at once, without a step, and the survivors get no
    // hooks for the move.
    EXPECT_EQ(Take(), (Journal{"gone.OnDisable", "gone.OnDestroy"}));
    EXPECT_EQ(engine.Scenes().PersistentScene().RootCount(), 1u);
    // Both survivors are still found, though they now sit in the persistent scene rather than the
    // active one.
    EXPECT_EQ(engine.Scenes().FindAll<Probe>().size(), 2u);
}

// Spawns a copy of its own object from its OnDestroy, up to `limit` times in all.
struct Hydra : Component {
    // Shared by all copies and kept between tests, so each test that uses it resets it first.
    static inline int spawned = 0;
    static constexpr int limit = 1000;  // ends the loop the scene's teardown must end first
    void OnDestroy() override {
        if (spawned < limit) {
            ++spawned;
            // The copy carries a Hydra too, so destroying it spawns the next one, and the chain
            // goes on as long as copies come to life.
            Spawn(Owner());
        }
    }
};

TEST_F(LifecycleTest, ReplacingTheSceneEndsWhenEveryOnDestroySpawnsAnotherRoot) {
    Hydra::spawned = 0;
    SceneObject& hydra = Make("h");
    hydra.Add<Hydra>();
    LogCapture log;
    engine.Scenes().ReplaceActiveScene("Next");
    // Far below the limit of 1000, so it is the scene's teardown that stops the chain and not the
    // counter.
    EXPECT_LE(Hydra::spawned, 20);
    EXPECT_EQ(log.Count(LogLevel::Warning, "never come to life"), 1u);
    EXPECT_EQ(engine.Scenes().ActiveScene().RootCount(), 0u);
    ExpectBalanced(Take());
    EXPECT_EQ(engine.TickCount(), 0u);
}

// Makes its own Engine in an inner scope, because the teardown under test is the engine's
// destructor and the checks have to run after it.
TEST(EngineTeardownTest, BringsNothingToLifeThatItDoesNotEnd) {
    Hydra::spawned = 0;
    journal.clear();
    const std::size_t objectsBefore = Object::LiveCount();
    LogCapture log;
    {
        Engine engine;
        SceneObject& holder = SceneObject::Create("templates");
        holder.SetActive(false);
        SceneObject& original = SceneObject::Create("t", &holder);
        original.Add<Probe>("t");
        // Keeps the template from going with the active scene, as the survivor's OnDestroy still
        // copies from it.
        engine.Scenes().MarkSurvive(holder);
        // A survivor goes after the active scene, and spawns into it.
        SceneObject& survivor = SceneObject::Create("s");
        survivor.Add<Probe>("s");
        survivor.Add<OnDestroyAction>().action = [&original] { Spawn(original); };
        engine.Scenes().MarkSurvive(survivor);
        SceneObject::Create("h").Add<Hydra>();
        engine.Step();
    }
    EXPECT_LE(Hydra::spawned, 20);
    EXPECT_EQ(log.Count(LogLevel::Warning, "never come to life"), 1u);
    Journal teardown = std::exchange(journal, {});
    ExpectBalanced(teardown);
    // The survivor's copy is asked for when no scene is left to live in, so it must not get even
    // its first hook.
    EXPECT_EQ(std::count(teardown.begin(), teardown.end(), "t'.OnCreate"), 0);
    // Counts objects over the engine's whole life: an equal number means that none of the refused
    // copies was left behind.
    EXPECT_EQ(Object::LiveCount(), objectsBefore);
}

TEST_F(LifecycleTest, FindAllSkipsInactiveObjectsUnlessAskedAndKeepsDisabledComponents) {
    Make("a");
    SceneObject& hidden = Make("b");
    Make("bChild", &hidden);
    hidden.SetActive(false);
    // The object stays active and just its component is off, which is not enough to hide it from
    // FindAll.
    Make("c").Get<Probe>()->SetEnabled(false);

    auto tags = [](const std::vector<Probe*>& probes) {
        Journal out;
        for (Probe* p : probes)
            out.push_back(p->tag);
        return out;
    };
    EXPECT_EQ(tags(engine.Scenes().FindAll<Probe>()), (Journal{"a", "c"}));
    EXPECT_EQ(tags(engine.Scenes().FindAll<Probe>(true)), (Journal{"a", "b", "bChild", "c"}));
}

TEST_F(LifecycleTest, PauseAndQuitReachLiveComponentsThatListen) {
    struct Listener : Component {
        std::vector<std::string> heard;
        void OnPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
        void OnQuit() override { heard.push_back("quit"); }
    };
    Listener& listener = SceneObject::Create("l").Add<Listener>();
    Listener& asleep = SceneObject::Create("asleep").Add<Listener>();
    asleep.SetEnabled(false);
    // The dispatch calls reach the listeners directly, with no step between, so the order heard is
    // the order of these calls.
    engine.DispatchPause(true);
    engine.DispatchPause(false);
    engine.DispatchQuit();
    EXPECT_EQ(listener.heard, (Journal{"pause", "resume", "quit"}));
    EXPECT_TRUE(asleep.heard.empty());
}

}  // namespace
}  // namespace engine
