// A list that holds its first N items in place, so that copying it allocates nothing while it is
// short; longer lists (only corrupt saves make them) move to the heap whole.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

template <typename T, std::size_t N>
class SmallList {
  public:
    std::size_t size() const { return _n; }
    bool empty() const { return _n == 0; }
    T* begin() { return _n <= N ? _items.data() : _heap.data(); }
    T* end() { return begin() + _n; }
    const T* begin() const { return _n <= N ? _items.data() : _heap.data(); }
    const T* end() const { return begin() + _n; }
    T& operator[](std::size_t i) { return begin()[i]; }
    const T& operator[](std::size_t i) const { return begin()[i]; }

    void clear() {
        _n = 0;
        _heap.clear();
    }
    void push_back(const T& item) {
        if (_n < N) {
            _items[_n++] = item;
            return;
        }
        if (_n == N) _heap.assign(_items.begin(), _items.end());
        _heap.push_back(item);
        ++_n;
    }
    // Keeps the items `drop` is false for, in order.
    template <typename Pred>
    void erase_if(Pred drop) {
        T* out = begin();
        for (const T& item : *this)
            if (!drop(item)) *out++ = item;
        const auto kept = static_cast<std::size_t>(out - begin());
        if (_n > N) {
            _heap.resize(kept);
            if (kept <= N) {
                std::copy(_heap.begin(), _heap.end(), _items.begin());
                _heap.clear();
            }
        }
        _n = kept;
    }

  private:
    std::array<T, N> _items{};
    std::vector<T> _heap;
    std::size_t _n = 0;
};
