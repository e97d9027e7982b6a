/*
 * Checks in which order an event bus calls its handlers and what happens when they raise, throw,
 * subscribe, unsubscribe, consume or destroy each other in the middle of a dispatch. Most
 * behaviour sits in a table: a case sets up probes on a fresh Bench, raises events, and is
 * compared with the call log it should leave. Probes write to the log shared through the Bench,
 * and "returned" marks where the outer Raise came back, which shows that queued events were
 * handled before it did. A few separate tests look at the bus's counters and its warning.
 */
#include "engine/events/EventBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// The event types differ in type and label only; n is printed after the label, so Ping{2} from
// probe a is logged as "a:ping2".
struct Ping {
    static constexpr const char* kName = "ping";
    int n = 1;
};
struct Pong {
    static constexpr const char* kName = "pong";
    int n = 1;
};
struct Zap {
    static constexpr const char* kName = "zap";
    int n = 1;
};
// Hides the inherited kName, so the log would show if a Ping handler were given this type: it
// would print "ping", not "subping".
struct SubPing : Ping {
    static constexpr const char* kName = "subping";
};

// A handler target: records "name:event" and then runs its action.
class Probe : public Object {
public:
    // Keeps a reference to the log, which therefore has to outlive the probe.
    Probe(Calls& calls, std::string name) : calls_(calls), name_(std::move(name)) {}

    template <class E>
    void On(E& event) {
        // Logged before the action runs, so a handler that throws or destroys something still
        // leaves its entry.
        calls_.push_back(name_ + ":" + E::kName + std::to_string(event.n));
        if (action) action();
    }
    // Builds a new delegate on each call. Unsubscribe accepts one made later because delegates
    // with the same target and method compare equal.
    template <class E>
    Delegate<void(E&)> Handler() {
        return Delegate<void(E&)>::template Bind<&Probe::On<E>>(this);
    }

    // May be set after subscribing, since On looks at it only when an event arrives. Empty means
    // the probe just records.
    std::function<void()> action;

private:
    Calls& calls_;
    std::string name_;
};

// Holds one bus, its log and the probes a case creates. The probes are owned here because the bus
// is only given delegates to them.
class Bench {
public:
    // Creates a probe and subscribes it in one step. The returned reference stays valid as more
    // probes are added, because the vector moves the owning pointers and not the probes.
    template <class E>
    Probe& Sub(std::string name, float priority = 0) {
        Probe& probe = Make(std::move(name));
        bus.Subscribe(probe.Handler<E>(), priority);
        return probe;
    }
    // Creates a probe without subscribing it, for cases where a handler does that later.
    Probe& Make(std::string name) {
        probes_.push_back(std::make_unique<Probe>(calls, std::move(name)));
        return *probes_.back();
    }
    // Compares addresses to find the owner; erasing it deletes the probe but leaves its
    // subscription in the bus.
    void Destroy(Probe& probe) {
        std::erase_if(probes_, [&](const auto& owned) { return owned.get() == &probe; });
    }
    /// Raises from outside any handler and records when the call returns.
    template <class E>
    void RaiseAndMark(E event) {
        bus.Raise(event);
        // Comes after anything the raise caused, queued events included, if the bus drains its
        // queue before returning.
        calls.push_back("returned");
    }

    EventBus bus;
    Calls calls;

private:
    // Declared last so that the probes are destroyed first, while the log they refer to still
    // exists.
    std::vector<std::unique_ptr<Probe>> probes_;
};

struct BusCase {
    const char* name;
    std::function<void(Bench&)> run;
    Calls expected;
    // Empty by default, which means the case must log no error at all.
    Calls errors = {};  // a fragment of each error line, in order
};

// GoogleTest finds this by its name and argument types, and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const BusCase& c, std::ostream* out) {
    *out << c.name;
}

// Each row is a name, a scenario and the exact log expected from it; the rows that throw add error
// fragments.
const BusCase kBusCases[] = {
    {"EqualPriorityRunsInSubscriptionOrder",
     [](Bench& b) {
         b.Sub<Ping>("a");
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "returned"}},
    {"HigherPriorityRunsFirstThoughSubscribedLater",
     [](Bench& b) {
         b.Sub<Ping>("a");
         b.Sub<Ping>("b");
         // Priority 1 beats the default 0, so c comes first although it was added last.
         b.Sub<Ping>("c", 1);
         b.RaiseAndMark(Ping{});
     },
     {"c:ping1", "a:ping1", "b:ping1", "returned"}},
    {"NewHandlerGoesAfterEveryGreaterOrEqualPriority",
     [](Bench& b) {
         b.Sub<Ping>("a", 1);
         b.Sub<Ping>("b", -1);
         b.Sub<Ping>("c", 1);
         // Subscribing 1, -1, 1, 0 gives the order a, c, d, b: d goes after both ones and before
         // the -1.
         b.Sub<Ping>("d", 0);
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:ping1", "d:ping1", "b:ping1", "returned"}},
    {"EventRaisedByHandlerWaitsForTheRemainingHandlers",
     [](Bench& b) {
         // Pong is raised while Ping still has b to run, so c must come after b.
         b.Sub<Ping>("a").action = [&b] { b.bus.Raise(Pong{}); };
         b.Sub<Ping>("b");
         b.Sub<Pong>("c");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "c:pong1", "returned"}},
    {"SameTypeRaisedAgainIsQueuedNotNested",
     [](Bench& b) {
         // The flag lives in the lambda, and exchange returns true on the first call only. Without
         // it a would raise another Ping for each one it got and the queue would not run dry.
         b.Sub<Ping>("a").action = [&b, first = true]() mutable {
             if (std::exchange(first, false)) b.bus.Raise(Ping{2});
         };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "a:ping2", "b:ping2", "returned"}},
    {"QueueIsOneFifoAndTakesEventsRaisedByQueuedHandlers",
     [](Bench& b) {
         b.Sub<Ping>("a").action = [&b, first = true]() mutable {
             if (!std::exchange(first, false)) return;
             b.bus.Raise(Pong{});
             b.bus.Raise(Zap{});
         };
         // Raised while Zap already waits, so Ping{2} goes behind it: pong1, zap1, ping2.
         b.Sub<Pong>("c").action = [&b] { b.bus.Raise(Ping{2}); };
         b.Sub<Zap>("d");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:pong1", "d:zap1", "a:ping2", "returned"}},
    {"ThrowingHandlerIsLoggedAndTheNextOnesRun",
     [](Bench& b) {
         b.Sub<Ping>("a");
         // The exception must reach neither c nor the caller of Raise; it ends up as an error line
         // naming the event type.
         b.Sub<Ping>("b").action = [] { throw std::runtime_error("boom"); };
         b.Sub<Ping>("c");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "c:ping1", "returned"},
     {"Ping threw: boom"}},
    {"NonStandardExceptionIsLoggedToo",
     [](Bench& b) {
         // An int has no what(), so the log line can only say that the exception was of another
         // kind.
         b.Sub<Pong>("a").action = [] { throw 42; };
         b.Sub<Pong>("b");
         b.RaiseAndMark(Pong{});
     },
     {"a:pong1", "b:pong1", "returned"},
     {"Pong threw an exception that is not a std::exception"}},
    {"HandlerThatThrowsAfterRaisingStillGetsItsEventDispatched",
     [](Bench& b) {
         b.Sub<Ping>("a").action = [&b] {
             b.bus.Raise(Pong{});
             // Thrown after the raise: the failure must not take the queued Pong with it.
             throw std::logic_error("late failure");
         };
         b.Sub<Pong>("c");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:pong1", "returned"},
     {"late failure"}},
    {"RaisingWithNoSubscriberDoesNothing",
     [](Bench& b) {
         b.Sub<Ping>("a");
         b.RaiseAndMark(Pong{});
     },
     {"returned"}},
    {"HandlersAreForTheExactTypeOnly",
     [](Bench& b) {
         b.Sub<Ping>("a");
         b.Sub<SubPing>("b");
         // SubPing derives from Ping, yet a is not called: handlers are matched by exact type, not
         // through base classes.
         b.RaiseAndMark(SubPing{});
     },
     {"b:subping1", "returned"}},
    {"SubscribedAfterTheRunningHandlerRunsInTheSameDispatch",
     [](Bench& b) {
         Probe& late = b.Make("late");
         // Default priority puts late behind b, at a place the running dispatch has not reached
         // yet, so it is still called.
         b.Sub<Ping>("a").action = [&b, &late] { b.bus.Subscribe(late.Handler<Ping>()); };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "b:ping1", "late:ping1", "returned"}},
    {"SubscribedBetweenRunningAndNextRunsInTheSameDispatch",
     [](Bench& b) {
         Probe& late = b.Make("late");
         // Priority 1 lands between a at 2 and b at 0, just ahead of the position being run.
         b.Sub<Ping>("a", 2).action = [&b, &late] { b.bus.Subscribe(late.Handler<Ping>(), 1); };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "late:ping1", "b:ping1", "returned"}},
    {"SubscribedBeforeTheRunningHandlerWaitsForTheNextDispatch",
     [](Bench& b) {
         Probe& early = b.Make("early");
         b.Sub<Ping>("a").action = [&b, &early, first = true]() mutable {
             // Priority 5 puts early in front of a, which is already running. It misses this event
             // and leads the next, and a and b must be neither skipped nor repeated by the shift.
             if (std::exchange(first, false)) b.bus.Subscribe(early.Handler<Ping>(), 5);
         };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{1});
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "b:ping1", "returned", "early:ping2", "a:ping2", "b:ping2", "returned"}},
    {"DuplicateIsCalledTwiceAndUnsubscribeRemovesBoth",
     [](Bench& b) {
         Probe& a = b.Sub<Ping>("a");
         b.Sub<Ping>("b");
         // A second entry for the same delegate, placed after b; one Unsubscribe later removes
         // both entries.
         b.bus.Subscribe(a.Handler<Ping>());
         b.RaiseAndMark(Ping{1});
         b.bus.Unsubscribe(a.Handler<Ping>());
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "b:ping1", "a:ping1", "returned", "b:ping2", "returned"}},
    {"UnsubscribedBeforeBeingReachedIsNotCalled",
     [](Bench& b) {
         Probe& a = b.Sub<Ping>("a");
         Probe& c = b.Sub<Ping>("c");
         // Set after c exists, because the action needs a reference to it. On the second Ping it
         // unsubscribes c again, which must do no harm.
         a.action = [&b, &c] { b.bus.Unsubscribe(c.Handler<Ping>()); };
         b.Sub<Ping>("d");
         b.RaiseAndMark(Ping{1});
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "d:ping1", "returned", "a:ping2", "d:ping2", "returned"}},
    {"ConsumeStopsTheLaterHandlersOfThatEventOnly",
     [](Bench& b) {
         b.Sub<Ping>("a", 1).action = [&b, first = true]() mutable {
             // Consumes Ping{1} only, so b missing from the first round and present in the second
             // shows that the effect ends with its event.
             if (std::exchange(first, false)) b.bus.ConsumeCurrent();
         };
         b.Sub<Ping>("b");
         b.RaiseAndMark(Ping{1});
         b.RaiseAndMark(Ping{2});
     },
     {"a:ping1", "returned", "a:ping2", "b:ping2", "returned"}},
    {"ConsumeDoesNotDropEventsQueuedByTheHandler",
     [](Bench& b) {
         b.Sub<Ping>("a").action = [&b] {
             b.bus.Raise(Pong{});
             // Stops b for the current Ping, while the Pong already in the queue still reaches c.
             b.bus.ConsumeCurrent();
         };
         b.Sub<Ping>("b");
         b.Sub<Pong>("c");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:pong1", "returned"}},
    {"DestroyedTargetIsSkipped",
     [](Bench& b) {
         b.Sub<Ping>("a");
         // Destroyed without unsubscribing, so the bus itself has to notice that the target is
         // gone.
         b.Destroy(b.Sub<Ping>("b"));
         b.Sub<Ping>("c");
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:ping1", "returned"}},
    {"TargetDestroyedByAnEarlierHandlerIsSkipped",
     [](Bench& b) {
         Probe& a = b.Sub<Ping>("a");
         Probe& victim = b.Sub<Ping>("victim");
         b.Sub<Ping>("c");
         // The victim dies while the dispatch that would reach it next is under way, so a check
         // made only at the start would be too early.
         a.action = [&b, &victim] { b.Destroy(victim); };
         b.RaiseAndMark(Ping{});
     },
     {"a:ping1", "c:ping1", "returned"}},
};

class EventBusBehaviour : public ::testing::TestWithParam<BusCase> {};

// Runs one case on a new bus, then compares the call log and the error lines. It also requires the
// bus to be idle with an empty queue, including after handlers that threw.
TEST_P(EventBusBehaviour, CallsHandlersAsExpected) {
    const BusCase& c = GetParam();
    // Set up before the case runs so that it can collect the lines the handlers cause.
    LogCapture capture;
    Bench bench;
    c.run(bench);

    EXPECT_EQ(bench.calls, c.expected);
    EXPECT_FALSE(bench.bus.IsDispatching());
    EXPECT_EQ(bench.bus.QueuedCount(), 0u);
    std::vector<std::string> errors;
    for (const LogLine& line : capture.Lines()) {
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    // Stops the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(errors.size(), c.errors.size()) << ::testing::PrintToString(errors);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // Only a fragment has to match, so the rest of the line may change freely.
        EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << errors[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EventBusBehaviour, ::testing::ValuesIn(kBusCases),
                         [](const ::testing::TestParamInfo<BusCase>& info) {
                             // Becomes part of the test's name, so case names have to be unique
                             // and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(EventBusState, DispatchAndQueueAreVisibleFromHandlers) {
    Bench b;
    bool dispatching = false;
    std::size_t queued = 0;
    // Reads the bus from inside a handler: both Pongs are counted as waiting, and the Ping being
    // handled is not.
    b.Sub<Ping>("a").action = [&] {
        b.bus.Raise(Pong{});
        b.bus.Raise(Pong{});
        dispatching = b.bus.IsDispatching();
        queued = b.bus.QueuedCount();
    };
    EXPECT_FALSE(b.bus.IsDispatching());
    b.bus.Raise(Ping{});
    EXPECT_TRUE(dispatching);
    EXPECT_EQ(queued, 2u);
    EXPECT_FALSE(b.bus.IsDispatching());
    EXPECT_EQ(b.bus.QueuedCount(), 0u);
}

TEST(EventBusState, SubscriberCountIsPerTypeAndLeavesOutGoneHandlers) {
    Bench b;
    Probe& a = b.Sub<Ping>("a");
    b.bus.Subscribe(a.Handler<Ping>());
    Probe& gone = b.Sub<Ping>("gone");
    Probe& left = b.Sub<Ping>("left");
    b.Sub<Pong>("p");
    // Four entries from three probes: a counts twice, once for each subscription.
    EXPECT_EQ(b.bus.SubscriberCount<Ping>(), 4u);
    EXPECT_EQ(b.bus.SubscriberCount<Pong>(), 1u);
    EXPECT_EQ(b.bus.SubscriberCount<Zap>(), 0u);

    b.Destroy(gone);
    b.bus.Unsubscribe(left.Handler<Ping>());
    // Leaves the two entries of a: the destroyed probe no longer counts, and the unsubscribed one
    // is gone.
    EXPECT_EQ(b.bus.SubscriberCount<Ping>(), 2u);
    b.bus.Unsubscribe(a.Handler<Ping>());
    EXPECT_EQ(b.bus.SubscriberCount<Ping>(), 0u);
    EXPECT_EQ(b.bus.SubscriberCount<Pong>(), 1u);
}

TEST(EventBusState, ConsumeOutsideAHandlerWarnsAndChangesNothing) {
    LogCapture capture;
    Bench b;
    b.Sub<Ping>("a");
    b.Sub<Ping>("b");
    b.bus.ConsumeCurrent();
    b.bus.Raise(Ping{});
    // The stray consume must not be remembered and applied to the next event.
    EXPECT_EQ(b.calls, (Calls{"a:ping1", "b:ping1"}));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "ConsumeCurrent"), 1u);
}

}  // namespace
}  // namespace engine
