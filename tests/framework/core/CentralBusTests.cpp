/*
 * Pins down the rules of the shared event bus: who hears an event, in what order, and what happens
 * when handlers raise, throw, subscribe or unsubscribe while a dispatch is running. The table
 * cases run a small script on a Bench, whose probes append to one list of calls that is compared
 * with the expected list. Later tests cover the game's own event records and components that
 * subscribe from template data. The bus outlives each test, so subscriptions have to be gone at
 * the end of a case, either through the destruction of their target or by an explicit Unsubscribe.
 */
#include "framework/core/CentralBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "framework/core/events/CameraTransitionEvent.h"
#include "framework/core/events/FoodUsed.h"
#include "framework/core/events/PlayerKilled.h"
#include "framework/core/events/RegisterCameraEvent.h"
#include "framework/core/events/Rotate.h"
#include "framework/core/events/SoldierSwapping.h"
#include "framework/core/events/SoldierUpgraded.h"
#include "framework/core/events/UnregisterCameraEvent.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Events {
namespace {

using Calls = std::vector<std::string>;

// Record types of these tests only, so that no other test's subscribers can hear them.
struct Ping : IEvent {
    // Goes into the recorded call together with n, so Ping{2} shows up as ping2 and can be told
    // from the default ping1.
    static constexpr const char* kName = "ping";
    int n = 1;
    Ping() = default;
    explicit Ping(int n) : n(n) {}
};
struct Pong : IEvent {
    static constexpr const char* kName = "pong";
    int n = 1;
};
// Derives from Ping to show that a handler of the base type does not hear it. Its own kName hides
// the inherited one, so the record tells which type was delivered.
struct LoudPing : Ping {
    static constexpr const char* kName = "loudping";
};

// A handler target: records "name:event" and then runs its action.
class Probe : public engine::Object {
public:
    // The list is held by reference and must outlive the probe.
    Probe(Calls& calls, std::string name) : calls_(calls), name_(std::move(name)) {}

    template <class E>
    void On(E& event) {
        // Recorded before the action runs, so the entry is there even when the action throws.
        calls_.push_back(name_ + ":" + E::kName + std::to_string(event.n));
        if (action) action();
    }
    // Builds a new delegate on each call. Unsubscribing with such a new one still works, because
    // delegates match by target and method and not by identity.
    template <class E>
    engine::Delegate<void(E&)> Handler() {
        return engine::Delegate<void(E&)>::template Bind<&Probe::On<E>>(this);
    }

    std::function<void()> action;

private:
    Calls& calls_;
    std::string name_;
};

// Owns the probes of one case; destroying them at the end drops their subscriptions, so the
// shared bus is clean for the next case.
class Bench {
public:
    // The returned reference stays valid while more probes are added, since the vector holds
    // pointers and growing it does not move the probes.
    template <class E>
    Probe& Sub(std::string name, float priority = 0) {
        Probe& probe = Make(std::move(name));
        CentralBus::Subscribe<E>(probe.Handler<E>(), priority);
        return probe;
    }
    // Creates a probe without subscribing it, for scripts that subscribe it later or from inside a
    // handler.
    Probe& Make(std::string name) {
        probes_.push_back(std::make_unique<Probe>(calls, std::move(name)));
        return *probes_.back();
    }
    // The mark shows when the outer Raise came back: whatever stands before it in the list was
    // delivered within that call, queued events included.
    template <class E>
    void RaiseAndMark(E event) {
        CentralBus::Raise(event);
        calls.push_back("returned");
    }

    // Declared before probes_ so that it is destroyed after them, as the probes hold a reference
    // to it.
    Calls calls;

private:
    std::vector<std::unique_ptr<Probe>> probes_;
};

struct BusCase {
    const char* name;
    std::function<void(Bench&)> run;
    Calls expected;
    // How many error lines the run must log; zero unless a handler is meant to throw.
    std::size_t errors = 0;
};

void PrintTo(const BusCase& c, std::ostream* out) {
    *out << c.name;
}

const BusCase kBusCases[] = {
    {"EqualPrioritiesRunInSubscriptionOrderAndHigherPriorityFirst",
     [](Bench& b) {
         b.Sub<Ping>("a");
         b.Sub<Ping>("b");
         b.Sub<Ping>("c", 1);
         b.RaiseAndMark(Ping{});
     },
     {"c:ping1", "a:ping1", "b:ping1", "returned"}},
    {"NewHandlerGoesAfterEveryGreaterOrEqualPriority",
     [](Bench& b) {
         // Inserting step by step gives a, then a b, then a c b, and finally a c d b: c goes
         // behind its equal a, and d goes between 1 and -1.
         b.Sub<Ping>("a", 1);
         b.Sub<Ping>("b", -1);
         b.Sub<Ping>("c", 1);
         b.Sub<Ping>("d", 0);
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:ping1", "d:ping1", "b:ping1", "returned"}},
    {"NestedRaiseWaitsForTheRemainingHandlersButNotForTheOuterCall",
     [](Bench& b) {
         // The pong waits until b has had the ping, yet c still runs before the outer Raise
         // returns.
         b.Sub<Ping>("a").action = [] { CentralBus::Raise(Pong{}); };
         b.Sub<Ping>("b");
         b.Sub<Pong>("c");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "c:pong1", "returned"}},
    {"SameTypeRaisedAgainIsQueuedNotNested",
     [](Bench& b) {
         // The flag lets a raise only once; without it each ping would queue another and the outer
         // call would never return. The queued ping goes to both handlers, a included.
         b.Sub<Ping>("a").action = [first = true]() mutable {
             if (std::exchange(first, false)) CentralBus::Raise(Ping{2});
         };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "a:ping2", "b:ping2", "returned"}},
    {"ThrowingHandlerIsLoggedAndTheNextStillRuns",
     [](Bench& b) {
         // The exception must stay inside the bus: b still runs, and the caller of Raise sees
         // nothing of it.
         b.Sub<Ping>("a").action = [] { throw std::runtime_error("broken handler"); };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "returned"},
     1},
    {"HandlerSubscribedDuringDispatchRunsOnlyIfPlacedAfterTheRunningOne",
     [](Bench& b) {
         // While a runs, later goes in behind it and is reached in the same dispatch. With
         // priority 5, earlier goes in ahead of a, a place already passed, so it first hears
         // ping2. The flag keeps the second ping from subscribing them again.
         Probe& later = b.Make("later");
         Probe& earlier = b.Make("earlier");
         b.Sub<Ping>("a").action = [&later, &earlier, first = true]() mutable {
             if (!std::exchange(first, false)) return;
             CentralBus::Subscribe<Ping>(later.Handler<Ping>(), 0);
             CentralBus::Subscribe<Ping>(earlier.Handler<Ping>(), 5);
         };
         b.RaiseAndMark(Ping{});
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "later:ping1", "returned", "earlier:ping2", "a:ping2", "later:ping2", "returned"}},
    {"SameHandlerSubscribedTwiceRunsTwiceAndOneUnsubscribeRemovesBoth",
     [](Bench& b) {
         // Nothing filters out duplicates on subscribing, so a stands in the list twice. The
         // single Unsubscribe takes out both entries, and the second raise records only its
         // return.
         Probe& a = b.Sub<Ping>("a");
         CentralBus::Subscribe<Ping>(a.Handler<Ping>(), 0);
         b.RaiseAndMark(Ping{});
         CentralBus::Unsubscribe<Ping>(a.Handler<Ping>(), 0);
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "a:ping1", "returned", "returned"}},
    {"UnsubscribeIgnoresThePriority",
     [](Bench& b) {
         Probe& a = b.Sub<Ping>("a", 3);
         // Neither the value nor the sign fits the priority used for subscribing, and the handler
         // is removed all the same.
         CentralBus::Unsubscribe<Ping>(a.Handler<Ping>(), -7);
         b.RaiseAndMark(Ping{});
     },
     {"returned"}},
    {"HandlerUnsubscribedDuringDispatchBeforeItsTurnIsNotCalled",
     [](Bench& b) {
         // The probe c is made early so that a's action can refer to it, but is subscribed last so
         // that its turn comes after a has removed it. On ping2 the same Unsubscribe finds nothing
         // and does no harm.
         Probe& a = b.Sub<Ping>("a");
         Probe& c = b.Make("c");
         a.action = [&c] { CentralBus::Unsubscribe<Ping>(c.Handler<Ping>(), 0); };
         b.Sub<Ping>("b");
         CentralBus::Subscribe<Ping>(c.Handler<Ping>(), 0);
         b.RaiseAndMark(Ping{});
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "b:ping1", "returned", "a:ping2", "b:ping2", "returned"}},
    {"HandlerThatUnsubscribesItselfFinishesAndIsGoneNextTime",
     [](Bench& b) {
         Probe& a = b.Sub<Ping>("a");
         // Removing the running entry shifts those behind it, and b must not be skipped because of
         // that.
         a.action = [&a] { CentralBus::Unsubscribe<Ping>(a.Handler<Ping>(), 0); };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "b:ping1", "returned", "b:ping2", "returned"}},
    {"ConsumingEndsTheDispatchAfterTheConsumer",
     [](Bench& b) {
         // Consuming ends only the dispatch of the current event: b misses the ping, while the
         // pong raised afterwards is delivered as usual.
         b.Sub<Ping>("a").action = [] { CentralBus::Bus().ConsumeCurrent(); };
         b.Sub<Ping>("b");
         b.Sub<Pong>("c");
         b.RaiseAndMark(Ping{});
         b.RaiseAndMark(Pong{});
     },
     {"a:ping1", "returned", "c:pong1", "returned"}},
    {"HandlersHearOnlyTheirExactType",
     [](Bench& b) {
         // A LoudPing is a Ping in C++, but the bus looks up subscribers by the exact type raised.
         // The pong has no subscriber here, so only its return is recorded.
         b.Sub<Ping>("base");
         b.Sub<LoudPing>("loud");
         b.RaiseAndMark(LoudPing{});
         b.RaiseAndMark(Pong{});
     },
     {"loud:loudping1", "returned", "returned"}},
};

class CentralBusCase : public ::testing::TestWithParam<BusCase> {};

TEST_P(CentralBusCase, CallsHandlersInTheExpectedOrder) {
    const BusCase& c = GetParam();
    engine::LogCapture log;
    Calls calls;
    {
        // The inner block destroys the bench before the checks on the bus, so the calls have to be
        // copied out first.
        Bench bench;
        c.run(bench);
        calls = bench.calls;
    }
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
    if (c.errors > 0) {
        EXPECT_TRUE(log.Contains("broken handler"));
    }
    // Must hold after the throwing case too; a dispatching state left on would make later raises
    // queue instead of run.
    EXPECT_FALSE(CentralBus::Bus().IsDispatching());
    EXPECT_EQ(CentralBus::Bus().SubscriberCount<Ping>(), 0u) << "probes are gone";
}

INSTANTIATE_TEST_SUITE_P(CentralBus, CentralBusCase, ::testing::ValuesIn(kBusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CentralBus, QueueIsOneFifoAndEventsOfQueuedHandlersGoBehind) {
    Bench b;
    // After the first ping the queue holds pong1 and ping3. Delivering pong1 appends ping4 behind
    // ping3, so ping3 reaches both a and z before ping4 does. Each action raises only on its first
    // run, which lets the queue drain.
    b.Sub<Ping>("a").action = [first = true]() mutable {
        if (!std::exchange(first, false)) return;
        CentralBus::Raise(Pong{});
        CentralBus::Raise(Ping{3});
    };
    b.Sub<Pong>("p").action = [first = true]() mutable {
        if (std::exchange(first, false)) CentralBus::Raise(Ping{4});
    };
    b.Sub<Ping>("z");
    b.RaiseAndMark(Ping{});
    EXPECT_EQ(b.calls, (Calls{"a:ping1", "z:ping1", "p:pong1", "a:ping3", "z:ping3", "a:ping4",
                              "z:ping4", "returned"}));
    EXPECT_EQ(CentralBus::Bus().QueuedCount(), 0u);
}

TEST(CentralBus, ExistsBeforeInitOnLoadAndKeepsItsBusAfterwards) {
    // The bus is used before any InitOnLoad. Neither of the two calls may replace it, or
    // subscriptions made earlier would be lost.
    engine::EventBus& before = CentralBus::Bus();
    CentralBus::InitOnLoad();
    CentralBus::InitOnLoad();
    EXPECT_EQ(&CentralBus::Bus(), &before);
}

TEST(CentralBus, HandlerOfADestroyedTargetIsNeverCalled) {
    Bench b;
    // Held outside the bench so that it can be destroyed on its own while still subscribed, with
    // no Unsubscribe call.
    auto gone = std::make_unique<Probe>(b.calls, "gone");
    CentralBus::Subscribe<Ping>(gone->Handler<Ping>(), 0);
    b.Sub<Ping>("kept");
    gone.reset();
    b.RaiseAndMark(Ping{});
    EXPECT_EQ(b.calls, (Calls{"kept:ping1", "returned"}));
}

// An event nobody listens to must not log anything or stay behind in the queue.
TEST(CentralBus, RaisingWithNoSubscriberDoesNothing) {
    engine::LogCapture log;
    CentralBus::Raise(PlayerKilled{});
    CentralBus::Raise(Pong{});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(CentralBus::Bus().QueuedCount(), 0u);
}

// Plain functions cannot capture, so they count in variables at namespace scope, which the test
// sets back to zero before use.
int rotates = 0;
int foods = 0;
void CountRotate(Rotate&) {
    ++rotates;
}
void CountFood(FoodUsed&) {
    ++foods;
}

TEST(CentralBusEvents, RecordsTakeTheirFieldsInOrderAndArrivePerType) {
    engine::Engine engine;
    engine::SceneObject& soldier = engine::SceneObject::Create("Soldier");
    engine::SceneObject& cam = engine::SceneObject::Create("Cam");
    engine::VirtualCamera& virtualCamera = cam.Add<engine::VirtualCamera>();

    const CameraTransitionEvent cut("StartCam", CameraTransitionEvent::Transition::Cut);
    EXPECT_EQ(cut.camera, "StartCam");
    // The numbers are checked as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(cut.transition), 1);
    EXPECT_EQ(static_cast<int>(CameraTransitionEvent::Transition::Blend), 0);
    EXPECT_EQ(SoldierSwapping(soldier.GetTransform()).soldier.Get(), &soldier.GetTransform());
    EXPECT_EQ(RegisterCameraEvent(virtualCamera).camera.Get(), &virtualCamera);
    EXPECT_EQ(UnregisterCameraEvent(virtualCamera).camera.Get(), &virtualCamera);

    // Each record is its own channel: raising one never reaches another's handlers.
    rotates = 0;
    foods = 0;
    const auto onRotate = engine::Delegate<void(Rotate&)>::FromFunction<&CountRotate>();
    const auto onFood = engine::Delegate<void(FoodUsed&)>::FromFunction<&CountFood>();
    // The event type is deduced from the delegate. A free function has no target whose destruction
    // could end the subscription, so both have to be unsubscribed by hand.
    CentralBus::Subscribe(onRotate, 0);
    CentralBus::Subscribe(onFood, 0);
    CentralBus::Raise(Rotate{});
    CentralBus::Raise(SoldierUpgraded{});
    CentralBus::Raise(Rotate{});
    CentralBus::Unsubscribe(onRotate, 0);
    CentralBus::Unsubscribe(onFood, 0);
    // Raised after the unsubscribe and therefore not counted, which leaves the two earlier ones.
    CentralBus::Raise(Rotate{});
    EXPECT_EQ(rotates, 2);
    EXPECT_EQ(foods, 0);
}

// A subscriber set up from data: it listens from creation to destruction, as the level's
// subscribers do.
class ShotListener : public engine::Component {
public:
    std::string expectedCamera;
    std::vector<CameraTransitionEvent> heard;
    int foodHeard = 0;

    // The base call comes first so that the fields of Component are visited as well.
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("expectedCamera", expectedCamera);
    }
    // Subscribing on creation rather than in Begin puts every listener in place before ShotCaller
    // raises from its Begin, whatever the order of the objects.
    void OnCreate() override {
        CentralBus::Subscribe(Shot(), 0);
        CentralBus::Subscribe(Food(), 0);
    }
    // The delegates are built anew and match the ones from OnCreate, so none has to be stored.
    void OnDestroy() override {
        CentralBus::Unsubscribe(Shot(), 0);
        CentralBus::Unsubscribe(Food(), 0);
    }
    // Keeps a copy, so the test can read the fields after the dispatch is over.
    void OnShot(CameraTransitionEvent& event) { heard.push_back(event); }
    void OnFood(FoodUsed&) { ++foodHeard; }

private:
    engine::Delegate<void(CameraTransitionEvent&)> Shot() {
        return engine::Delegate<void(CameraTransitionEvent&)>::Bind<&ShotListener::OnShot>(this);
    }
    engine::Delegate<void(FoodUsed&)> Food() {
        return engine::Delegate<void(FoodUsed&)>::Bind<&ShotListener::OnFood>(this);
    }
};

// Raises the transition it was given in data when it begins.
class ShotCaller : public engine::Component {
public:
    // Read as a nested object, with the transition given by its name.
    CameraTransitionEvent shot;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("shot", shot);
    }
    void Begin() override { CentralBus::Raise(shot); }
};

// The names must equal the class strings in the templates below.
RB_REGISTER_COMPONENT(ShotListener, "CentralBusTestShotListener");
RB_REGISTER_COMPONENT(ShotCaller, "CentralBusTestShotCaller");

TEST(CentralBusData, SubscribersFromATemplateHearUntilTheyAreDestroyed) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Shots.json", R"({
      "name": "Shots",
      "components": [{"class": "CentralBusTestShotListener", "expectedCamera": "StartCam"}],
      "children": [
        {"name": "Caller", "components": [{"class": "CentralBusTestShotCaller",
                                           "shot": {"camera": "StartCam", "transition": "Cut"}}]},
        {"name": "Second", "components": [{"class": "CentralBusTestShotListener"}]}
      ]
    })");
    // Later counts are compared with this one, so the test does not depend on the bus being empty
    // at its start.
    const std::size_t before = CentralBus::Bus().SubscriberCount<FoodUsed>();
    engine::SceneObject& root = engine::Spawn(data.Assets().LoadTemplate("templates/Shots"));
    auto& first = *root.Get<ShotListener>();
    // Child 0 is Caller and child 1 is Second, in the order of the template.
    auto& second = *root.Child(1).Get<ShotListener>();
    EXPECT_EQ(CentralBus::Bus().SubscriberCount<FoodUsed>(), before + 2);

    // The spawn has already subscribed both listeners; this step runs the caller's Begin, and its
    // single shot reaches both.
    data.GetEngine().Step();
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0].camera, first.expectedCamera);
    EXPECT_EQ(first.heard[0].transition, CameraTransitionEvent::Transition::Cut);
    EXPECT_EQ(second.heard.size(), 1u);

    // The step lets the destruction take effect before the next raise. From here on second refers
    // to a destroyed component and must not be used.
    engine::Destroy(root.Child(1));
    data.GetEngine().Step();
    CentralBus::Raise(FoodUsed{});
    EXPECT_EQ(first.foodHeard, 1);
    EXPECT_EQ(CentralBus::Bus().SubscriberCount<FoodUsed>(), before + 1);

    engine::Destroy(root);
    data.GetEngine().Step();
    EXPECT_EQ(CentralBus::Bus().SubscriberCount<FoodUsed>(), before);
}

TEST(CentralBusData, BadTransitionNameIsRefused) {
    engine::fixtures::DataFixture data;
    data.Write("templates/BadShot.json", R"({
      "name": "BadShot",
      "components": [{"class": "CentralBusTestShotCaller",
                      "shot": {"camera": "StartCam", "transition": "Fade"}}]
    })");
    // The load itself must fail, so nothing is spawned. The check on the pointer makes sure the
    // error leads to the wrong field and not just to the file.
    try {
        data.Assets().LoadTemplate("templates/BadShot");
        FAIL() << "a transition that does not exist was read";
    } catch (const engine::DataError& error) {
        EXPECT_NE(error.Pointer().find("transition"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace Kelvo::Events
