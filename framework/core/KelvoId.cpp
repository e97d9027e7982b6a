/*
 * Orders ids in two passes, letting case decide only between texts that are otherwise equal.
 */
#include "framework/core/KelvoId.h"

#include <algorithm>

namespace Kelvo::Base::detail {
namespace {

// Folds ASCII letters only, so the order does not depend on the locale.
char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

}  // namespace

int CollateIds(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char x = Fold(a[i]);
        const char y = Fold(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < common; ++i) {
        // Sizes match here; "aB" sorts before "Ab" because index 0 decides.
        if (a[i] != b[i]) return IsUpper(a[i]) ? 1 : -1;
    }
    return 0;
}

}  // namespace Kelvo::Base::detail
