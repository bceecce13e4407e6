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
    SmallList() = default;
    // A copy points at its own items (moves copy too: the items are in place).
    SmallList(const SmallList& other) : _items(other._items), _heap(other._heap), _n(other._n) {
        _point();
    }
    SmallList& operator=(const SmallList& other) {
        _items = other._items;
        _heap = other._heap;
        _n = other._n;
        _point();
        return *this;
    }

    std::size_t size() const { return _n; }
    bool empty() const { return _n == 0; }
    T* begin() { return _data; }
    T* end() { return _data + _n; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _n; }
    T& operator[](std::size_t i) { return _data[i]; }
    const T& operator[](std::size_t i) const { return _data[i]; }

    void clear() {
        _n = 0;
        _heap.clear();
        _point();
    }
    void push_back(const T& item) {
        if (_n < N) {
            _items[_n++] = item;
            return;
        }
        if (_n == N) _heap.assign(_items.begin(), _items.end());
        _heap.push_back(item);
        ++_n;
        _point();
    }
    // Keeps the items `drop` is false for, in order.
    template <typename Pred>
    void erase_if(Pred drop) {
        T* out = _data;
        for (const T& item : *this)
            if (!drop(item)) *out++ = item;
        const auto kept = static_cast<std::size_t>(out - _data);
        if (_n > N) {
            _heap.resize(kept);
            if (kept <= N) {
                std::copy(_heap.begin(), _heap.end(), _items.begin());
                _heap.clear();
            }
        }
        _n = kept;
        _point();
    }

  private:
    // Items are read through one pointer: a battle reads its squads some thousand times a fight.
    void _point() { _data = _n <= N ? _items.data() : _heap.data(); }

    std::array<T, N> _items{};
    std::vector<T> _heap;
    std::size_t _n = 0;
    T* _data = _items.data();
};
