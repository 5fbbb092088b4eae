#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Objects handed to a pool are released once when the pool is cleared (at the end of every frame).
class AutoreleasePool {
public:
    void addObject(Ref* object) { _objects.push_back(object); }
    // Releases everything added so far; objects autoreleased while clearing go to the next round.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool() { return &_pool; }

private:
    AutoreleasePool _pool;
};

}  // namespace engine
