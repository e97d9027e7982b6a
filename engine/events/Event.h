#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/events/DataBinding.h"
#include "engine/events/Delegate.h"
#include "engine/scene/Object.h"

namespace engine {

/// Names a plain callable added to an Event. Ids are unique across all events, so an id handed
/// to the wrong event removes nothing. The default id names no listener.
struct ListenerId {
    std::uint64_t value = 0;

    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerId&) const = default;
};

namespace detail {

inline std::atomic<std::uint64_t> nextListenerId{1};

/// Belongs to one event object: a move leaves both events their own token, since the address a
/// holder keeps is the old one.
class LifetimeToken {
public:
    LifetimeToken() = default;
    LifetimeToken(LifetimeToken&&) noexcept {}
    LifetimeToken& operator=(LifetimeToken&&) noexcept { return *this; }

    std::weak_ptr<const void> Get() const {
        if (!token_) token_ = std::make_shared<char>();
        return token_;
    }

private:
    mutable std::shared_ptr<char> token_;
};

}  // namespace detail

/// A multicast event. Data-bound listeners run first in their stored order, then runtime
/// listeners in the order they were added; duplicates are allowed. Delegates and data listeners
/// whose target is destroyed are skipped and dropped.
///
/// Changes while the event is invoking (also from a nested Invoke of the same event): a listener
/// added then is stored once the outermost Invoke ends, so no Invoke already running and no nested
/// one calls it; a removed listener is not called again, and its entry is dropped once the
/// outermost Invoke ends. A listener's exception propagates to the caller of Invoke; the listeners
/// after it are not called for that invoke, and the event remains usable.
/// The event must not be destroyed or moved while it is invoking.
template <class... Args>
class Event {
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "every listener gets the same arguments, so none can be moved from");

public:
    using Listener = Delegate<void(Args...)>;
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    /// An empty delegate is ignored.
    void AddListener(Listener listener) {
        if (!listener) return;
        Store(Runtime{listener, {}, {}});
    }

    /// Returns the id that removes it; an empty callable is ignored and gets the default id.
    ListenerId AddListener(Callback callback) {
        if (!callback) return {};
        const ListenerId id{detail::nextListenerId.fetch_add(1, std::memory_order_relaxed)};
        Store(Runtime{{}, std::move(callback), id});
        return id;
    }

    /// Removes the earliest-added listener equal to this delegate. False when there is none.
    bool RemoveListener(const Listener& listener) {
        if (!listener) return false;
        return RemoveFirst([&](const Runtime& entry) { return entry.delegate == listener; });
    }

    /// False when no listener of this event has the id.
    bool RemoveListener(ListenerId id) {
        if (!id) return false;
        return RemoveFirst([&](const Runtime& entry) { return entry.id == id; });
    }

    /// Removes the runtime listeners; data-bound listeners stay.
    void RemoveAllListeners() {
        pendingRuntime_.clear();
        if (depth_ == 0) {
            runtime_.clear();
            return;
        }
        for (Runtime& entry : runtime_)
            entry.removed = true;
        dirty_ = true;
    }

    /// Expires when this event object is destroyed, for code that keeps its address to remove a
    /// listener later.
    std::weak_ptr<const void> Lifetime() const { return lifetime_.Get(); }

    /// Runtime listeners that would be called: not removed, target alive.
    std::size_t ListenerCount() const {
        return CountLive(runtime_, [](const Runtime& entry) { return entry.IsAlive(); }) +
               CountLive(pendingRuntime_, [](const Runtime& entry) { return entry.IsAlive(); });
    }

    /// Adds a listener bound in data: called while the target lives. An empty callable is ignored.
    void AddDataListener(ObjectHandle target, Callback call) {
        if (!call) return;
        StoreData(Data{target, std::move(call), {}});
    }

    /// Adds a listener described in data (a registered method on a target, with its argument);
    /// the description is kept so that copies and writers can reproduce it.
    void AddDataListener(DataBinding binding) {
        if (!binding.method) return;
        Callback call = [binding](Args...) { binding.Call(); };
        if constexpr (ValueKind() != BindingArgumentKind::None) {
            if (binding.passesValue) {
                call = [binding](Args... args) { binding.CallWith(ToBindingArgument(args...)); };
            }
        }
        StoreData(Data{binding.target, std::move(call), binding});
    }

    /// What a data-bound listener without an argument of its own can take: the kind of the one
    /// value this event carries, or None.
    static constexpr BindingArgumentKind ValueKind() {
        if constexpr (sizeof...(Args) == 1) {
            return ValueKindOf<Args...>();
        } else {
            return BindingArgumentKind::None;
        }
    }
    /// The type of that value without const or reference; nullptr when it has no kind.
    static const std::type_info* ValueType() {
        if constexpr (ValueKind() != BindingArgumentKind::None) {
            return &typeid(std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>);
        } else {
            return nullptr;
        }
    }

    /// The descriptions of the live listeners that were added from data bindings.
    template <class F>
    void ForEachDataBinding(F&& f) const {
        for (const auto* list : {&data_, &pendingData_}) {
            for (const Data& entry : *list) {
                if (entry.binding.method && entry.IsAlive()) f(entry.binding);
            }
        }
    }

private:
    struct Data;
    void StoreData(Data entry) {
        if (depth_ == 0) {
            data_.push_back(std::move(entry));
        } else {
            pendingData_.push_back(std::move(entry));
        }
    }

public:
    /// Data-bound listeners that would be called: not cleared, target alive.
    std::size_t DataListenerCount() const {
        return CountLive(data_, [](const Data& entry) { return entry.IsAlive(); }) +
               CountLive(pendingData_, [](const Data& entry) { return entry.IsAlive(); });
    }

    void ClearDataListeners() {
        pendingData_.clear();
        if (depth_ == 0) {
            data_.clear();
            return;
        }
        for (Data& entry : data_)
            entry.removed = true;
        dirty_ = true;
    }

    void Invoke(Args... args) {
        const DepthGuard guard(*this);
        // Indexing, not iterators: nothing is erased or appended before the outermost invoke
        // ends, so the entries stay in place even while their own callable runs.
        for (std::size_t i = 0; i < data_.size(); ++i) {
            Data& entry = data_[i];
            if (entry.removed) continue;
            if (!entry.IsAlive()) {
                MarkRemoved(entry.removed);
                continue;
            }
            entry.call(args...);
        }
        for (std::size_t i = 0; i < runtime_.size(); ++i) {
            Runtime& entry = runtime_[i];
            if (entry.removed) continue;
            if (!entry.IsAlive()) {
                MarkRemoved(entry.removed);
                continue;
            }
            if (entry.delegate) {
                entry.delegate.Invoke(args...);
            } else {
                entry.callback(args...);
            }
        }
    }

    void operator()(Args... args) { Invoke(args...); }

private:
    struct Runtime {
        Listener delegate;  // set for delegates; callback is set otherwise
        Callback callback;
        ListenerId id;
        bool removed = false;

        bool IsAlive() const { return !removed && (!delegate || delegate.IsAlive()); }
    };

    struct Data {
        ObjectHandle target;
        Callback call;
        DataBinding binding;  // its description, when it came from one
        bool removed = false;

        bool IsAlive() const { return !removed && Object::IsAlive(target); }
    };

    class DepthGuard {
    public:
        explicit DepthGuard(Event& event) : event_(event) { ++event_.depth_; }
        ~DepthGuard() {
            if (--event_.depth_ == 0) event_.Settle();
        }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Event& event_;
    };

    void Store(Runtime entry) {
        if (depth_ == 0) {
            runtime_.push_back(std::move(entry));
        } else {
            pendingRuntime_.push_back(std::move(entry));
        }
    }

    template <class Match>
    bool RemoveFirst(Match match) {
        for (auto* list : {&runtime_, &pendingRuntime_}) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (it->removed || !match(*it)) continue;
                if (depth_ == 0 || list == &pendingRuntime_) {
                    list->erase(it);
                } else {
                    MarkRemoved(it->removed);
                }
                return true;
            }
        }
        return false;
    }

    void MarkRemoved(bool& removed) {
        removed = true;
        dirty_ = true;
    }

    // Runs when the outermost invoke ends: drops removed entries, then stores the ones added
    // meanwhile behind the others.
    void Settle() {
        if (dirty_) {
            std::erase_if(data_, [](const Data& entry) { return entry.removed; });
            std::erase_if(runtime_, [](const Runtime& entry) { return entry.removed; });
            dirty_ = false;
        }
        for (Data& entry : pendingData_)
            data_.push_back(std::move(entry));
        pendingData_.clear();
        for (Runtime& entry : pendingRuntime_)
            runtime_.push_back(std::move(entry));
        pendingRuntime_.clear();
    }

    template <class List, class Live>
    static std::size_t CountLive(const List& list, Live live) {
        return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), live));
    }

    std::vector<Data> data_;
    std::vector<Runtime> runtime_;
    std::vector<Data> pendingData_;
    std::vector<Runtime> pendingRuntime_;
    int depth_ = 0;
    bool dirty_ = false;
    detail::LifetimeToken lifetime_;
};

}  // namespace engine
