#pragma once

#include <concepts>

namespace Kelvo::Events {

/// Marker base of every event record raised through CentralBus. Records are small values,
/// copied when raised.
struct IEvent {};

/// An event record: a copyable class that derives from IEvent.
template <class T>
concept EventRecord = std::derived_from<T, IEvent> && std::copy_constructible<T>;

}  // namespace Kelvo::Events
