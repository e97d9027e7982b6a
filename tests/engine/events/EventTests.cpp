/*
 * Checks an event that keeps two lists of listeners: data listeners, tied to an owner's handle and
 * called first, and runtime listeners, added as delegates or plain callables. The fixture supplies
 * recorders and callables that write name and value to one log, which a test takes and clears
 * after an Invoke. Many of the tests change the lists while an Invoke is running, to pin down
 * which listeners that call still reaches. Unlike the event bus, a nested Invoke runs at once and
 * exceptions go through to the caller.
 */
#include "engine/events/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Calls = std::vector<std::string>;

class Recorder : public Object {
public:
    Recorder(Calls& log, std::string name) : log_(log), name_(std::move(name)) {}

    // Logs first and acts second, so a nested Invoke shows up after the entry of the listener that
    // started it.
    void OnValue(int value) {
        log_.push_back(name_ + std::to_string(value));
        if (action) action(value);
    }
    // A new delegate per call, equal to earlier ones for the same recorder, which is what lets
    // RemoveListener find an entry without an id.
    Delegate<void(int)> Listener() { return Delegate<void(int)>::Bind<&Recorder::OnValue>(this); }

    std::function<void(int)> action;

private:
    Calls& log_;
    std::string name_;
};

class TextSink : public Object {
public:
    // Takes the string by value and moves from it, so a listener that shared its argument would
    // empty it for the next one.
    void Take(std::string text, int n) { taken.push_back(std::move(text) + std::to_string(n)); }

    Calls taken;
};

class EventTest : public ::testing::Test {
protected:
    Recorder& Make(std::string name) {
        recorders_.push_back(std::make_unique<Recorder>(log_, std::move(name)));
        return *recorders_.back();
    }
    // Deletes the recorder but does not touch the event, which is left holding a listener with a
    // dead target.
    void Destroy(Recorder& recorder) {
        std::erase_if(recorders_, [&](const auto& owned) { return owned.get() == &recorder; });
    }
    // A listener with no target object of its own. It captures the fixture, and delegates cannot
    // match it, so only its id can remove it.
    std::function<void(int)> Callable(std::string name) {
        return [this, name](int value) { log_.push_back(name + std::to_string(value)); };
    }
    // Empties the log as well, so the next comparison sees only what came after.
    Calls TakeLog() { return std::exchange(log_, {}); }

    Calls log_;
    std::vector<std::unique_ptr<Recorder>> recorders_;
    Event<int> event_;
};

TEST_F(EventTest, CallsDataListenersFirstThenRuntimeListenersInOrderAdded) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    Recorder& owner = Make("owner");
    event_.AddListener(a.Listener());
    event_.AddListener(Callable("f"));
    event_.AddListener(b.Listener());
    // Added last but called first: the order within a list is the order added, and the data list
    // goes ahead as a whole.
    event_.AddDataListener(owner.Handle(), Callable("d"));
    event_.AddDataListener(owner.Handle(), Callable("e"));

    event_.Invoke(1);
    EXPECT_EQ(TakeLog(), (Calls{"d1", "e1", "a1", "f1", "b1"}));
    EXPECT_EQ(event_.ListenerCount(), 3u);
    EXPECT_EQ(event_.DataListenerCount(), 2u);
}

TEST_F(EventTest, RemoveListenerTakesTheFirstOfEqualDuplicates) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    event_.AddListener(a.Listener());
    event_.AddListener(b.Listener());
    event_.AddListener(a.Listener());
    event_.Invoke(1);
    EXPECT_EQ(TakeLog(), (Calls{"a1", "b1", "a1"}));

    // Of a, b, a the first goes, leaving b, a. Removing the last one instead would leave a, b.
    EXPECT_TRUE(event_.RemoveListener(a.Listener()));
    event_.Invoke(2);
    EXPECT_EQ(TakeLog(), (Calls{"b2", "a2"}));

    EXPECT_TRUE(event_.RemoveListener(a.Listener()));
    // Both copies are gone, so there is nothing left to remove and the call reports false.
    EXPECT_FALSE(event_.RemoveListener(a.Listener()));
    EXPECT_EQ(event_.ListenerCount(), 1u);
}

TEST_F(EventTest, RemoveListenerByIdRemovesOnlyThatCallable) {
    const ListenerId f = event_.AddListener(Callable("f"));
    const ListenerId g = event_.AddListener(Callable("g"));
    Event<int> other;
    // Comes from another event, so ids must differ between events too; otherwise it could remove f
    // or g here.
    const ListenerId foreign = other.AddListener(Callable("x"));
    ASSERT_TRUE(f && g && foreign);

    EXPECT_FALSE(event_.RemoveListener(foreign));
    EXPECT_TRUE(event_.RemoveListener(f));
    EXPECT_FALSE(event_.RemoveListener(f));
    // A default id names no listener, just as one already used up does.
    EXPECT_FALSE(event_.RemoveListener(ListenerId{}));
    event_.Invoke(1);
    EXPECT_EQ(TakeLog(), (Calls{"g1"}));
}

TEST_F(EventTest, ALifetimeExpiresWithItsEventObjectAndStaysBehindOnAMove) {
    auto event = std::make_unique<Event<>>();
    const std::weak_ptr<const void> lifetime = event->Lifetime();
    // Only the contents move. The lifetime belongs to the object at its address, so the new event
    // has one of its own and the old one lasts until the reset.
    Event<> moved(std::move(*event));
    EXPECT_FALSE(lifetime.expired()) << "the old object still stands at the old address";
    const std::weak_ptr<const void> movedLifetime = moved.Lifetime();
    event.reset();
    EXPECT_TRUE(lifetime.expired());
    EXPECT_FALSE(movedLifetime.expired());
}

TEST_F(EventTest, IgnoresEmptyListeners) {
    // The id returned for an ignored callable is false when tested.
    EXPECT_FALSE(event_.AddListener(std::function<void(int)>{}));
    event_.AddListener(Delegate<void(int)>{});
    // The owner is alive here, so it is the empty callable that makes the entry be ignored.
    event_.AddDataListener(Make("owner").Handle(), {});
    EXPECT_EQ(event_.ListenerCount(), 0u);
    EXPECT_EQ(event_.DataListenerCount(), 0u);
    event_.Invoke(1);  // an empty std::function would throw here
}

TEST_F(EventTest, RemoveAllListenersKeepsDataListeners) {
    Recorder& owner = Make("owner");
    event_.AddListener(owner.Listener());
    event_.AddListener(Callable("f"));
    event_.AddDataListener(owner.Handle(), Callable("d"));

    event_.RemoveAllListeners();
    event_.Invoke(1);
    EXPECT_EQ(TakeLog(), (Calls{"d1"}));

    // Clears the other list, after which nothing is left to call.
    event_.ClearDataListeners();
    event_.Invoke(2);
    EXPECT_TRUE(log_.empty());
}

TEST_F(EventTest, SkipsListenersWhoseTargetIsDestroyed) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    Recorder& gone = Make("gone");
    Recorder& kept = Make("kept");
    event_.AddListener(a.Listener());
    event_.AddListener(b.Listener());
    event_.AddDataListener(gone.Handle(), Callable("d"));
    event_.AddDataListener(kept.Handle(), Callable("e"));
    Destroy(a);
    // The callable d does not use its owner, but the entry still ends with it.
    Destroy(gone);

    EXPECT_EQ(event_.ListenerCount(), 1u);
    EXPECT_EQ(event_.DataListenerCount(), 1u);
    event_.Invoke(1);
    // One listener of each kind is left, and the data listener e still comes first.
    EXPECT_EQ(TakeLog(), (Calls{"e1", "b1"}));
}

TEST_F(EventTest, EveryListenerGetsTheSameArguments) {
    Event<std::string, int> event;
    TextSink sink;
    Calls seen;
    // By value and moved from, on purpose: a string passed on without a copy would arrive empty at
    // the second listener.
    auto take = [&](std::string text, int n) {
        seen.push_back(std::move(text) + std::to_string(n));
    };
    event.AddDataListener(sink.Handle(), take);
    event.AddListener(Delegate<void(std::string, int)>::Bind<&TextSink::Take>(&sink));
    event.AddListener(take);
    event.AddListener(take);
    event.Invoke("go", 3);
    EXPECT_EQ(seen, (Calls{"go3", "go3", "go3"}));
    EXPECT_EQ(sink.taken, (Calls{"go3"}));
}

TEST_F(EventTest, NestedInvokeCallsEachListenerOncePerInvoke) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    a.action = [&](int value) {
        // The guard limits the nesting to one level; the inner call passes 2 and does not invoke
        // again.
        if (value == 1) event_.Invoke(2);
    };
    event_.AddListener(a.Listener());
    event_.AddListener(b.Listener());

    event_.Invoke(1);
    // The inner call runs through both listeners before the outer one goes on to b.
    EXPECT_EQ(TakeLog(), (Calls{"a1", "a2", "b2", "b1"}));
}

TEST_F(EventTest, RemovalInNestedInvokeKeepsTheOuterInvokeInStep) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    Recorder& c = Make("c");
    a.action = [&](int value) {
        if (value == 1) event_.Invoke(2);
    };
    b.action = [&](int value) {
        // Removes a while the outer Invoke is still inside it. Everything behind a would move up
        // one place, and an outer loop going by position would then skip b.
        if (value == 2) event_.RemoveListener(a.Listener());
    };
    event_.AddListener(a.Listener());
    event_.AddListener(b.Listener());
    event_.AddListener(c.Listener());

    event_.Invoke(1);
    // The outer call resumes after a and still reaches b and c once each.
    EXPECT_EQ(TakeLog(), (Calls{"a1", "a2", "b2", "c2", "b1", "c1"}));
    event_.Invoke(3);
    EXPECT_EQ(TakeLog(), (Calls{"b3", "c3"}));
}

TEST_F(EventTest, ListenersAddedWhileInvokingWaitForTheNextInvoke) {
    Recorder& a = Make("a");
    Recorder& late = Make("late");
    // Lets only the first run add listeners, because the nested Invoke enters the same lambda
    // again.
    int adds = 0;
    // Captures used after the adds: its own storage must not move while it runs.
    event_.AddListener([&, tag = std::string("adder-with-a-long-capture")](int value) {
        if (adds++ == 0) {
            event_.AddListener(late.Listener());
            // Enough additions to make a growing list reallocate while this lambda is running.
            for (int i = 0; i < 32; ++i)
                event_.AddListener([](int) {});
            // The nested call must leave out the new listeners too: late11 does not appear in the
            // log.
            event_.Invoke(value + 10);
        }
        log_.push_back(tag + std::to_string(value));
    });
    event_.AddListener(a.Listener());

    event_.Invoke(1);
    EXPECT_EQ(TakeLog(),
              (Calls{"adder-with-a-long-capture11", "a11", "adder-with-a-long-capture1", "a1"}));
    // The adder, a, late and the 32 empty ones: 1 + 1 + 1 + 32 = 35.
    EXPECT_EQ(event_.ListenerCount(), 35u);
    event_.Invoke(2);
    EXPECT_EQ(TakeLog(), (Calls{"adder-with-a-long-capture2", "a2", "late2"}));
}

TEST_F(EventTest, ListenersRemovedWhileInvokingAreNotCalled) {
    Recorder& b = Make("b");
    Recorder& c = Make("c");
    // Captured by reference because the id is known only once AddListener has returned, which is
    // before the listener runs.
    ListenerId self;
    self = event_.AddListener([&, tag = std::string("self-removing-listener")](int value) {
        // The lambda goes on to use its captures after this, so its storage has to last until it
        // returns.
        event_.RemoveListener(self);
        event_.RemoveListener(b.Listener());
        log_.push_back(tag + std::to_string(value));
    });
    event_.AddListener(b.Listener());
    event_.AddListener(c.Listener());

    event_.Invoke(1);
    EXPECT_EQ(TakeLog(), (Calls{"self-removing-listener1", "c1"}));
    EXPECT_EQ(event_.ListenerCount(), 1u);
    event_.Invoke(2);
    EXPECT_EQ(TakeLog(), (Calls{"c2"}));
}

TEST_F(EventTest, ClearingDataListenersFromOneOfThemStopsTheRest) {
    Recorder& owner = Make("owner");
    event_.AddDataListener(owner.Handle(), [&, tag = std::string("clearing-data-listener")](int) {
        // Drops the running listener and d, which has not been reached. The one added next waits
        // for the following Invoke, while the runtime listener f is unaffected.
        event_.ClearDataListeners();
        event_.AddDataListener(owner.Handle(), Callable("new"));
        log_.push_back(tag);
    });
    event_.AddDataListener(owner.Handle(), Callable("d"));
    event_.AddListener(Callable("f"));

    event_.Invoke(1);
    EXPECT_EQ(TakeLog(), (Calls{"clearing-data-listener", "f1"}));
    event_.Invoke(2);
    EXPECT_EQ(TakeLog(), (Calls{"new2", "f2"}));
}

TEST_F(EventTest, ListenerExceptionPropagatesAndLeavesTheEventUsable) {
    Recorder& late = Make("late");
    Recorder& gone = Make("gone");
    bool thrown = false;
    event_.AddListener([&](int) {
        if (thrown) return;
        thrown = true;
        // Both changes are made before the throw, so they must take effect even though Invoke is
        // left by an exception.
        event_.AddListener(late.Listener());
        event_.RemoveListener(gone.Listener());
        throw std::runtime_error("listener failed");
    });
    event_.AddListener(gone.Listener());

    EXPECT_THROW(event_.Invoke(1), std::runtime_error);
    // Neither is called in the failed round: gone was removed and late was only just added.
    EXPECT_TRUE(log_.empty());
    event_.AddListener(Callable("f"));
    event_.Invoke(2);
    EXPECT_EQ(TakeLog(), (Calls{"late2", "f2"}));
    // The throwing listener, late and f; an exception does not remove the listener it came from.
    EXPECT_EQ(event_.ListenerCount(), 3u);
}

}  // namespace
}  // namespace engine
