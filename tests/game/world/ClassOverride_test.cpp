// The test-only type ids and the guard through which tests stand classes in for ids: no test id
// names a class of the game, and a guard puts back the class in force before it, however its scope
// is left.
#include "tests/support/ClassOverride.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/TestTypeIds.h"

namespace {

namespace Id = testkit::TestTypeId;

Thingy* makeA(Quorvan::Unit*) {
    return nullptr;
}
Thingy* makeB(Quorvan::Unit*) {
    return nullptr;
}

TEST(TestTypeIds, NoneNamesAClassOfTheGame) {
    std::vector<int> ids = {Id::StandInEnemy, Id::EventSpawnMortal};
    for (int id = Id::kFirst; id < Id::kEnd; ++id) ids.push_back(id);
    for (int id : ids) EXPECT_EQ(findThingyClass(id), nullptr) << id;
}

TEST(ClassOverride, NestedGuardsPutBackTheClassInForceBeforeThem) {
    const ThingyCreator own = findThingyClass(ThingyType::Bullet);
    ASSERT_NE(own, nullptr);
    {
        testkit::ClassOverride outer(ThingyType::Bullet, makeA);
        EXPECT_EQ(findThingyClass(ThingyType::Bullet), makeA);
        {
            testkit::ClassOverride inner(ThingyType::Bullet, makeB);
            EXPECT_EQ(findThingyClass(ThingyType::Bullet), makeB);
        }
        EXPECT_EQ(findThingyClass(ThingyType::Bullet), makeA);
        {
            testkit::ClassOverride gameOwn(ThingyType::Bullet, nullptr);
            EXPECT_EQ(findThingyClass(ThingyType::Bullet), own) << "null: the game's own class";
        }
        EXPECT_EQ(findThingyClass(ThingyType::Bullet), makeA);
    }
    EXPECT_EQ(findThingyClass(ThingyType::Bullet), own);
}

// A test body stopped by a failed ASSERT leaves through the guard's destructor.
void stoppedByAnAssert() {
    testkit::ClassOverride standIn(Id::kFirst, makeA);
    ASSERT_EQ(findThingyClass(Id::kFirst), makeA);
    ASSERT_TRUE(false) << "a planned stop";
}

TEST(ClassOverride, AnAssertThatStopsATestLeavesNoClassBehind) {
    EXPECT_FATAL_FAILURE(stoppedByAnAssert(), "a planned stop");
    EXPECT_EQ(findThingyClass(Id::kFirst), nullptr);
}

}  // namespace
