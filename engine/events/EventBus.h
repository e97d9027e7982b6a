#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/events/Delegate.h"

namespace engine {

namespace detail {

// Per-type key of the bus; writable for the same reason as kMethodTag.
template <class T>
inline char kEventTypeTag = 0;

/// The type's name as the compiler spells it, for log lines.
template <class T>
std::string_view EventTypeName() {
    std::string_view name = __PRETTY_FUNCTION__;
    const std::size_t start = name.find("T = ");
    if (start == std::string_view::npos) return "event";
    name.remove_prefix(start + 4);
    return name.substr(0, name.find_first_of(";]"));
}

}  // namespace detail

/// A typed, synchronous event bus. Handlers subscribe per exact event type and run in
/// descending priority; equal priorities run in subscription order. Raising while the bus is
/// dispatching queues the event in one FIFO for all types; the outermost Raise drains that queue
/// before returning. A throwing handler is logged and skipped; a handler whose target is
/// destroyed is skipped and dropped.
///
/// Changes during dispatch: a handler subscribed for the type being dispatched runs in that
/// dispatch when its place is after the running handler, otherwise from the next one. An
/// unsubscribed handler that has not been reached is not called; its entry is dropped after
/// the dispatch. The bus must not be destroyed while it is dispatching.
class EventBus {
public:
    EventBus();
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    /// Handlers with a greater priority run first. An empty delegate is ignored.
    template <class T>
    void Subscribe(Delegate<void(T&)> handler, float priority = 0) {
        if (!handler) return;
        Channel<T>& channel = ChannelFor<T>();
        auto& subscribers = channel.subscribers;
        if (&channel != current_) {
            std::erase_if(subscribers, [](const Subscriber<T>& s) { return !s.IsAlive(); });
        }
        // After every handler whose priority is greater than or equal to this one.
        std::size_t place = 0;
        while (place < subscribers.size() && !(subscribers[place].priority < priority))
            ++place;
        subscribers.insert(subscribers.begin() + static_cast<std::ptrdiff_t>(place),
                           Subscriber<T>{handler, priority});
        if (&channel == current_ && place <= currentIndex_) ++currentIndex_;
    }

    /// Removes every subscription of this handler for T.
    template <class T>
    void Unsubscribe(Delegate<void(T&)> handler) {
        Channel<T>* channel = FindChannel<T>();
        if (channel == nullptr) return;
        if (channel == current_) {
            for (Subscriber<T>& s : channel->subscribers) {
                if (s.handler == handler) s.removed = true;
            }
        } else {
            std::erase_if(channel->subscribers,
                          [&](const Subscriber<T>& s) { return s.handler == handler; });
        }
    }

    /// Dispatches now, or queues the event when the bus is already dispatching.
    template <class T>
    void Raise(T event) {
        static_assert(std::is_copy_constructible_v<T>, "events are copied into the queue");
        if (dispatching_) {
            queue_.emplace_back([this, event = std::move(event)]() mutable { Dispatch(event); });
            return;
        }
        const DispatchScope scope(*this);
        Dispatch(event);
        DrainQueue();
    }

    /// Ends the current event's dispatch after the running handler. Outside a dispatch it only
    /// logs a warning.
    void ConsumeCurrent();

    bool IsDispatching() const { return dispatching_; }

    /// Handlers for T that would be called: not removed, target alive.
    template <class T>
    std::size_t SubscriberCount() const {
        const Channel<T>* channel = FindChannel<T>();
        if (channel == nullptr) return 0;
        std::size_t count = 0;
        for (const Subscriber<T>& s : channel->subscribers)
            count += s.IsAlive() ? 1 : 0;
        return count;
    }

    /// Events waiting behind the one being dispatched.
    std::size_t QueuedCount() const { return queue_.size(); }

private:
    struct ChannelBase {
        virtual ~ChannelBase() = default;
    };

    template <class T>
    struct Subscriber {
        Delegate<void(T&)> handler;
        float priority = 0;
        bool removed = false;

        bool IsAlive() const { return !removed && handler.IsAlive(); }
    };

    template <class T>
    struct Channel final : ChannelBase {
        std::vector<Subscriber<T>> subscribers;
    };

    class DispatchScope {
    public:
        explicit DispatchScope(EventBus& bus);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventBus& bus_;
    };

    template <class T>
    Channel<T>* FindChannel() const {
        auto it = channels_.find(&detail::kEventTypeTag<T>);
        return it == channels_.end() ? nullptr : static_cast<Channel<T>*>(it->second.get());
    }

    template <class T>
    Channel<T>& ChannelFor() {
        std::unique_ptr<ChannelBase>& slot = channels_[&detail::kEventTypeTag<T>];
        if (!slot) slot = std::make_unique<Channel<T>>();
        return static_cast<Channel<T>&>(*slot);
    }

    template <class T>
    void Dispatch(T& event) {
        Channel<T>* channel = FindChannel<T>();
        if (channel == nullptr) return;
        auto& subscribers = channel->subscribers;
        current_ = channel;
        currentIndex_ = 0;
        consumed_ = false;
        for (; currentIndex_ < subscribers.size() && !consumed_; ++currentIndex_) {
            Subscriber<T>& s = subscribers[currentIndex_];
            if (!s.IsAlive()) {
                s.removed = true;
                continue;
            }
            // A copy: the handler may subscribe, and that may move the vector's storage.
            const Delegate<void(T&)> handler = s.handler;
            try {
                handler.Invoke(event);
            } catch (const std::exception& error) {
                ReportFailure(detail::EventTypeName<T>(), error.what());
            } catch (...) {
                ReportFailure(detail::EventTypeName<T>(), nullptr);
            }
        }
        current_ = nullptr;
        consumed_ = false;
        // Handlers unsubscribed or found dead during this dispatch were only marked.
        std::erase_if(subscribers, [](const Subscriber<T>& s) { return s.removed; });
    }

    void DrainQueue();
    static void ReportFailure(std::string_view eventType, const char* what);

    std::unordered_map<const void*, std::unique_ptr<ChannelBase>> channels_;
    std::deque<std::function<void()>> queue_;
    ChannelBase* current_ = nullptr;
    std::size_t currentIndex_ = 0;
    bool dispatching_ = false;
    bool consumed_ = false;
};

}  // namespace engine
