/*
 * Wraps an unordered_map so that storing a pointer retains the object and removing or replacing it
 * releases it. Copies take references of their own, while moves hand over the existing ones
 * without touching the counts. Null values are allowed and skipped in the counting. Removal takes
 * the entry out of the table before releasing, so a destructor that runs then no longer finds it.
 */
#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

// A map from keys to Ref pointers that holds one reference per value.
template <class K, class V>
class Map {
    static_assert(std::is_convertible<V, const Ref*>::value, "Map holds Ref pointers");
    using Storage = std::unordered_map<K, V>;

public:
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) {
        for (auto& entry : _data) {
            if (entry.second) entry.second->retain();
        }
    }
    Map& operator=(const Map& other) {
        if (this != &other) {
            // The copy retains the new values first; after the swap its destructor releases the
            // old ones.
            Map copy(other);
            _data.swap(copy._data);
        }
        return *this;
    }
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data.swap(other._data);
        }
        return *this;
    }
    ~Map() { clear(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // Replaces (and releases) any value already stored under the key.
    void insert(const K& key, V object) {
        // Retaining before the old value is released keeps the object alive when the same pointer
        // is stored again under its key.
        if (object) object->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            V old = it->second;
            it->second = object;
            if (old) old->release();
        } else {
            _data.emplace(key, object);
        }
    }
    // The value for the key, or null.
    V at(const K& key) const {
        // A key stored with a null value gives the same result as a missing key; contains tells
        // them apart.
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }
    bool contains(const K& key) const { return _data.count(key) != 0; }
    size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        V old = it->second;
        _data.erase(it);
        if (old) old->release();
        return 1;
    }
    void clear() {
        // The entries move to a local table first, so code run by a release sees this map already
        // empty.
        Storage old;
        old.swap(_data);
        for (auto& entry : old) {
            if (entry.second) entry.second->release();
        }
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    Storage _data;
};

}  // namespace engine
