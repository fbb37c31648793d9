// The shared-pointer cast of the DynamicCast rows: its shortcuts (the target
// class itself, a class found castable before) give what the full cast
// gives, for every class of a small hierarchy, asked again and again.
#include "runtime/shared_cast.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Base {
    virtual ~Base() = default;
};
struct Middle : Base {};
struct Leaf : Middle {};
struct Other : Base {};
// A second base first, so that the Middle inside lies at another address.
struct Side {
    virtual ~Side() = default;
    int side = 0;
};
struct Mixed : Side, Middle {};

template <class Target>
void ExpectSameAsTheFullCast(const std::shared_ptr<Base>& object)
{
    const auto expected = std::dynamic_pointer_cast<Target>(object);
    for (int round = 0; round < 3; ++round) {
        const auto cast = nf::SharedCast<Target>(object);
        EXPECT_EQ(cast.get(), expected.get());
        if (cast) {
            // The result shares the object's ownership.
            EXPECT_FALSE(cast.owner_before(object) || object.owner_before(cast));
        }
    }
}

TEST(SharedCast, GivesWhatTheFullCastGivesForEveryClassAskedAgain)
{
    const std::shared_ptr<Base> objects[] = {std::make_shared<Base>(),  std::make_shared<Middle>(),
                                             std::make_shared<Leaf>(),  std::make_shared<Other>(),
                                             std::make_shared<Mixed>(), nullptr};
    for (const auto& object : objects) {
        ExpectSameAsTheFullCast<Base>(object);
        ExpectSameAsTheFullCast<Middle>(object);
        ExpectSameAsTheFullCast<Leaf>(object);
        ExpectSameAsTheFullCast<Other>(object);
        ExpectSameAsTheFullCast<Side>(object);
        ExpectSameAsTheFullCast<Mixed>(object);
    }
    // The Middle of a Mixed is not at the Mixed's own address.
    const std::shared_ptr<Base> mixed = std::make_shared<Mixed>();
    EXPECT_NE(static_cast<void*>(nf::SharedCast<Mixed>(mixed).get()), static_cast<void*>(mixed.get()));
}

TEST(SharedCast, AnRvalueIsMovedOnlyWhenTheCastSucceeds)
{
    std::shared_ptr<Base> leaf = std::make_shared<Leaf>();
    EXPECT_EQ(nf::SharedCast<Other>(std::move(leaf)), nullptr);
    ASSERT_NE(leaf, nullptr);
    const auto middle = nf::SharedCast<Middle>(std::move(leaf));
    EXPECT_NE(middle, nullptr);
    EXPECT_EQ(middle.use_count(), 1);
}

} // namespace
