/*
 * Wraps std::vector so that each stored element accounts for one reference, with duplicates
 * counted separately and null elements skipped. Adding retains and removing releases, while moves
 * and swap pass references along with the storage and leave the counts alone. Accessors return
 * plain pointers without retaining, so a caller that keeps one past the element's removal needs
 * its own reference.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A vector of Ref pointers that holds one reference per element.
template <class T>
class Vector {
    // Rejects element types without an intrusive count at compile time, since the methods call
    // retain and release on them.
    static_assert(std::is_convertible<T, const Ref*>::value, "Vector holds Ref pointers");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    // The pointers are copied first and then each is retained, so both vectors own their elements
    // independently.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // Releases the current elements before taking over the other's storage, which leaves
            // the other vector empty.
            clear();
            _data.swap(other._data);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { _data.swap(other._data); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }

    // Throws std::out_of_range for a bad index, whereas front and back require a non-empty vector.
    T at(size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // Index of the first occurrence, or -1.
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    void pushBack(T object) {
        if (object) object->retain();
        _data.push_back(object);
    }
    void insert(size_t index, T object) {
        if (object) object->retain();
        // An index past the end is clamped to the size, so inserting at 9 into three elements
        // appends.
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(std::min(index, _data.size())), object);
    }
    void replace(size_t index, T object) {
        // The new object is retained before the old one is released, so replacing an element with
        // itself cannot delete it.
        if (object) object->retain();
        T old = _data.at(index);
        _data[index] = object;
        if (old) old->release();
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        if (last) last->release();
    }
    // Removes the first occurrence (or every one); returns whether anything was removed.
    bool eraseObject(T object, bool removeAll = false) {
        bool removed = false;
        for (auto it = _data.begin(); it != _data.end();) {
            // With [a, b, a], erasing a leaves [b, a], or [b] when removeAll is set. Each removed
            // slot gives back its own reference.
            if (*it == object) {
                it = _data.erase(it);
                if (object) object->release();
                removed = true;
                if (!removeAll) break;
            } else {
                ++it;
            }
        }
        return removed;
    }
    iterator erase(size_t index) {
        // The bounds check comes before any change. The pointer is saved because the slot is gone
        // by the time of the release.
        T old = _data.at(index);
        auto it = _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
        if (old) old->release();
        return it;
    }
    iterator erase(iterator position) {
        T old = *position;
        auto it = _data.erase(position);
        if (old) old->release();
        return it;
    }
    void clear() {
        // Detach first: releasing may run destructors that look at this vector.
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) {
            if (object) object->release();
        }
    }

    // Assigning through an iterator changes no counts; use replace to change an element.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    // The raw pointers, for algorithms that only observe.
    const std::vector<T>& data() const { return _data; }

private:
    void retainAll() {
        for (T object : _data) {
            if (object) object->retain();
        }
    }
    std::vector<T> _data;
};

}  // namespace engine
