/*
 * Checks that a delegate calls a bound method or free function, compares by target and function,
 * and goes quiet once its target is destroyed. The target classes derive from Object, whose handle
 * a delegate can still report after the object is gone. Tests bind, invoke, then read the result
 * or the object's state; an int call with nothing left to reach is expected to give 0.
 */
#include "engine/events/Delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

// Rules out members with their own copy or destroy logic, such as a std::function or an owning
// pointer.
static_assert(std::is_trivially_copyable_v<Delegate<int(int)>>);
// Where a pointer takes 8 bytes the limit is 24.
static_assert(sizeof(Delegate<int(int)>) <= 3 * sizeof(void*));

class Counter : public Object {
public:
    // Returns the running total, so a result shows both the argument and that earlier calls
    // reached the same object.
    int Add(int amount) {
        total_ += amount;
        return total_;
    }
    int Total() const { return total_; }
    // Same bodies: code folding may merge them, the delegates must still tell them apart.
    void First() {}
    void Second() {}

private:
    int total_ = 0;
};

class Base : public Object {
public:
    virtual ~Base() = default;
    int Kind() const { return 1; }
};

// Adds nothing of its own, so Kind can only come from Base.
class Derived : public Base {};

class Appender : public Object {
public:
    void Append(std::string& text) { text += "!"; }
};

int Twice(int value) {
    return value * 2;
}
int Thrice(int value) {
    return value * 3;
}

TEST(DelegateTest, CallsBoundMethodAndReturnsItsResult) {
    Counter counter;
    auto add = Delegate<int(int)>::Bind<&Counter::Add>(&counter);
    EXPECT_EQ(add.Invoke(2), 2);
    // 5 is the 2 left by Invoke plus 3: both call forms reach the same counter.
    EXPECT_EQ(add(3), 5);
    EXPECT_EQ(counter.Total(), 5);
    EXPECT_TRUE(add.IsAlive());
    EXPECT_EQ(add.Target(), &counter);
    EXPECT_EQ(add.TargetHandle(), counter.Handle());
}

TEST(DelegateTest, BindsConstMethodThroughConstTarget) {
    Counter counter;
    counter.Add(4);
    const Counter* view = &counter;
    auto total = Delegate<int()>::Bind<&Counter::Total>(view);
    EXPECT_EQ(total(), 4);
    EXPECT_EQ(total.Target(), &counter);
}

TEST(DelegateTest, BindsBaseMethodThroughDerivedTarget) {
    Derived derived;
    auto kind = Delegate<int()>::Bind<&Base::Kind>(&derived);
    EXPECT_EQ(kind(), 1);
    // Converting the pointer before Bind or inside it must give equal delegates.
    EXPECT_EQ(kind, Delegate<int()>::Bind<&Base::Kind>(static_cast<Base*>(&derived)));
}

TEST(DelegateTest, FreeFunctionHasNoTargetAndIsAlwaysAlive) {
    auto twice = Delegate<int(int)>::FromFunction<&Twice>();
    EXPECT_TRUE(twice);
    EXPECT_TRUE(twice.IsAlive());
    EXPECT_EQ(twice.Target(), nullptr);
    // A default handle stands for having no target.
    EXPECT_EQ(twice.TargetHandle(), ObjectHandle{});
    EXPECT_EQ(twice(21), 42);
}

TEST(DelegateTest, EmptyDelegateIsFalsyAndCallsNothing) {
    Delegate<int(int)> empty;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_EQ(empty.Target(), nullptr);
    // With nothing to call, the result is 0 rather than an exception.
    EXPECT_EQ(empty(5), 0);

    Counter* none = nullptr;
    // Binding a null pointer yields an empty delegate, not one that is bound and dead.
    EXPECT_FALSE(Delegate<int(int)>::Bind<&Counter::Add>(none));
}

TEST(DelegateTest, EqualityComparesTargetAndMethod) {
    Counter a;
    Counter b;
    using Void = Delegate<void()>;
    using Unary = Delegate<int(int)>;
    // The comparisons run while the table is built; the loop below only checks them and names the
    // row that failed.
    struct Case {
        const char* what;
        bool equal;
        bool actual;
    };
    const std::vector<Case> cases = {
        {"same target and method, made apart", true,
         Void::Bind<&Counter::First>(&a) == Void::Bind<&Counter::First>(&a)},
        {"same target, method with identical code", false,
         Void::Bind<&Counter::First>(&a) == Void::Bind<&Counter::Second>(&a)},
        {"same method, other target", false,
         Void::Bind<&Counter::First>(&a) == Void::Bind<&Counter::First>(&b)},
        {"same free function", true,
         Unary::FromFunction<&Twice>() == Unary::FromFunction<&Twice>()},
        {"other free function", false,
         Unary::FromFunction<&Twice>() == Unary::FromFunction<&Thrice>()},
        {"bound method and empty", false, Void::Bind<&Counter::First>(&a) == Void{}},
        {"free function and empty", false, Unary::FromFunction<&Twice>() == Unary{}},
        {"two empties", true, Void{} == Void{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.equal) << c.what;
    }
}

TEST(DelegateTest, DestroyedTargetIsNeverCalled) {
    auto counter = std::make_unique<Counter>();
    auto add = Delegate<int(int)>::Bind<&Counter::Add>(counter.get());
    // Taken before the reset, since the object cannot be asked for it afterwards.
    const ObjectHandle handle = counter->Handle();
    counter.reset();

    EXPECT_TRUE(add);  // still bound, just dead
    EXPECT_FALSE(add.IsAlive());
    EXPECT_EQ(add.Target(), nullptr);
    // Target gives null for a dead object, while the handle keeps its old value.
    EXPECT_EQ(add.TargetHandle(), handle);
    EXPECT_EQ(add(1), 0);
}

TEST(DelegateTest, StaysDeadWhenTheSlotIsReused) {
    auto first = std::make_unique<Counter>();
    auto add = Delegate<int(int)>::Bind<&Counter::Add>(first.get());
    const ObjectHandle old = first->Handle();
    first.reset();
    Counter second;  // takes the slot just released
    // The checks below show something only if the index really was reused, so the test stops here
    // otherwise. With equal indexes, another part of the handle has to tell the two objects apart.
    ASSERT_EQ(second.Handle().index, old.index);

    EXPECT_FALSE(add.IsAlive());
    EXPECT_EQ(add(7), 0);
    EXPECT_EQ(second.Total(), 0);
    // Same method and same slot, yet unequal, because the targets are different objects.
    EXPECT_NE(add, (Delegate<int(int)>::Bind<&Counter::Add>(&second)));
}

TEST(DelegateTest, PassesReferencesThrough) {
    Appender appender;
    std::string text = "hi";
    auto append = Delegate<void(std::string&)>::Bind<&Appender::Append>(&appender);
    append(text);
    // Had the string been copied on the way, text would still read "hi".
    EXPECT_EQ(text, "hi!");
}

}  // namespace
}  // namespace engine
