#pragma once
// Fixed-capacity tables numbered from 1, as the program's data model numbers them.
// An index outside 1..N is a "subscript out of range" run-time failure (number 9),
// never an out-of-bounds access.
#include <array>
#include <cstddef>

#include "platform/failure.h"

namespace praxo {

template <class T, std::size_t N>
class OneBased {
public:
    static constexpr int capacity = static_cast<int>(N);

    T& operator[](int i) {
        check(i);
        return items_[static_cast<std::size_t>(i)];
    }
    const T& operator[](int i) const {
        check(i);
        return items_[static_cast<std::size_t>(i)];
    }
    static bool inRange(int i) { return i >= 1 && i <= capacity; }
    void fill(const T& value) { items_.fill(value); }

private:
    static void check(int i) {
        if (!inRange(i)) throw Failure{9};
    }
    std::array<T, N + 1> items_{};  // slot 0 unused
};

}  // namespace praxo
