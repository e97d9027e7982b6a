/*
 * Supplies the non-template helpers for singletons: readable class names taken from type
 * information, and the error messages for absent or multiple instances.
 */
#include "framework/core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kelvo::Base::detail {

std::string FullClassName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // If demangling fails, the raw type name is returned, so callers still get a usable string.
    return status == 0 && demangled ? demangled.get() : type.name();
}

std::string SimpleClassName(const std::type_info& type) {
    const std::string full = FullClassName(type);
    // Cut at the last "::" outside template arguments.
    std::size_t start = 0;
    // Counts open template brackets: "A::B<C::D>" yields "B<C::D>", because the inner "::" is met
    // at depth 1.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

void LogSeveralInstances(const std::vector<std::string>& names) {
    engine::Log::Error("There are more than one instances of singleton: ");
    for (std::size_t i = 0; i < names.size(); ++i) {
        engine::Log::Error("Instance " + std::to_string(i + 1) + "  GameObject name: " + names[i]);
    }
}

void LogNoInstance() {
    engine::Log::Error("Can't find any instance of singleton");
}

}  // namespace Kelvo::Base::detail
