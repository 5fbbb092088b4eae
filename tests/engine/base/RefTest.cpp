/*
 * Checks who holds a reference to a counted object, the autorelease pool, the test or a container,
 * and that the object dies when the last one lets go.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Factory.h"
#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace {

int liveObjects = 0;

struct Counted : engine::Ref {
    Counted() { ++liveObjects; }
    ~Counted() override { --liveObjects; }
    bool init() { return true; }
    static Counted* create() { return engine::Factory::create<Counted>(); }
};

class RefTest : public ::testing::Test {
protected:
    // The pool is emptied before the counter is zeroed; the other way round, leftovers dying later
    // would push the count below zero.
    void SetUp() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); liveObjects = 0; }
    void endFrame() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(RefTest, AutoreleasedObjectDiesAtFrameEndUnlessRetained) {
    Counted* kept = Counted::create();
    Counted::create();
    kept->retain();
    EXPECT_EQ(liveObjects, 2);
    endFrame();
    EXPECT_EQ(liveObjects, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(liveObjects, 0);
}

TEST_F(RefTest, ContainersHoldOneReferencePerElement) {
    engine::Vector<Counted*> vector;
    engine::Map<std::string, Counted*> map;
    Counted* a = Counted::create();
    vector.pushBack(a);
    vector.pushBack(a);
    map.insert("a", a);
    // One reference from the pool, two from the vector, which holds the object twice, and one from
    // the map.
    EXPECT_EQ(a->getReferenceCount(), 4u);
    endFrame();
    EXPECT_EQ(a->getReferenceCount(), 3u);
    // Erases one of the two entries; the other is then found at index 0.
    EXPECT_TRUE(vector.eraseObject(a));
    EXPECT_EQ(vector.getIndex(a), 0);
    map.insert("a", Counted::create());  // replacing releases the old value
    EXPECT_EQ(a->getReferenceCount(), 1u);
    engine::Vector<Counted*> copy = vector;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    copy.clear();
    vector.clear();
    EXPECT_EQ(liveObjects, 1);
    // The replacement value is still held by the pool as well, so it dies at the end of the frame
    // and not here.
    map.clear();
    endFrame();
    EXPECT_EQ(liveObjects, 0);
}

}  // namespace
