/*
 * Pins the battle's random numbers to exact values and ranges: the generator itself, the split of
 * a total into random parts, draws by weight and the shuffle. They share one state held by
 * RandomFactory, so a result depends on the last SetSeed and on how many draws came since. Tests
 * therefore seed before they compare drawn values, apart from the one on the initial state. A
 * change in the number or order of draws shows up here as different values.
 */
#include "battle/battle_types.h"
#include "battle/math_util.h"
#include "battle/random_factory.h"
#include "battle/weight_util.h"

#include <gmock/gmock.h>

#include <map>
#include <numeric>

namespace pell::ruk {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using utils::WeightUtil;

TEST(RandomFactory, StepsAsAThirtyTwoBitXorshiftFromItsInitialState) {
    // This reads the state before any seeding, so it holds only while nothing earlier in the same
    // process has seeded or drawn.
    EXPECT_EQ(RandomFactory::State(), 0xD12310CDU);
    std::vector<std::uint32_t> states;
    for (std::uint32_t x = 0xD12310CD; states.size() < 6; x = RandomFactory::Step(x)) states.push_back(x);
    EXPECT_THAT(states, ElementsAre(0xD12310CDU, 0xD467C350U, 0xADB77F96U, 0x0AF64834U, 0xBDE5904CU, 0xF26EE0FAU));

    // The draw uses the state as it was before the step: 0xD12310CD is about 0.8169 of 2^32, and
    // 0.8169 * 1000 gives 816. The stepped state would give 829.
    EXPECT_EQ(RandomFactory::NextInt(0, 1000), 816);
    EXPECT_EQ(RandomFactory::State(), 0xD467C350U);
}

TEST(RandomFactory, ASeedGivesTheSameDrawsEveryTime) {
    for (int run = 0; run < 2; ++run) {
        RandomFactory::SetSeed(12345);
        EXPECT_EQ(RandomFactory::State(), 0xC6E5747AU);
        std::vector<int> ints;
        for (int i = 0; i < 8; ++i) ints.push_back(RandomFactory::NextInt(0, 100));
        EXPECT_THAT(ints, ElementsAre(77, 39, 65, 45, 16, 76, 99, 85));
    }
    RandomFactory::SetSeed(12345);
    // Whole and fractional draws scale the same fraction: 0.7769 gives 77 of 100 and 7.769 of 10,
    // then 0.3951 gives 39 and 3.951.
    EXPECT_FLOAT_EQ(RandomFactory::NextFloat(0, 10), 7.7693868F);
    EXPECT_FLOAT_EQ(RandomFactory::NextFloat(0, 10), 3.9517260F);
    RandomFactory::SetSeed(12345);
    // Without a range the result is the state less 2^31: 0xC6E5747A is 3336926330, and 3336926330
    // - 2147483648 = 1189442682.
    EXPECT_EQ(RandomFactory::NextInt(), 1189442682);
}

TEST(RandomFactory, AnEmptyRangeGivesItsStartAndStillDraws) {
    RandomFactory::SetSeed(7);
    const std::uint32_t before = RandomFactory::State();
    EXPECT_EQ(RandomFactory::NextInt(5, 5), 5);
    // One step is spent even though the result is fixed, so the draws that follow do not depend on
    // whether a range was empty.
    EXPECT_EQ(RandomFactory::State(), RandomFactory::Step(before));
    EXPECT_EQ(RandomFactory::NextFloat(2.5F, 2.5F), 2.5F);
}

TEST(RandomFactory, DrawsStayInTheirRanges) {
    RandomFactory::SetSeed(99);
    for (int i = 0; i < 10'000; ++i) {
        const int n = RandomFactory::NextInt(-3, 4);
        EXPECT_TRUE(n >= -3 && n < 4) << n;
        const float f = RandomFactory::NextFloat(-1, 1);
        EXPECT_TRUE(f >= -1 && f < 1) << f;
    }
}

TEST(RandomFactory, AZeroSeedIsReplacedAndNeverLeavesTheGeneratorStuck) {
    // A xorshift step turns 0 into 0, so a zero state would repeat one value for ever.
    RandomFactory::SetSeed(0);
    EXPECT_NE(RandomFactory::State(), 0U);
    const int first = RandomFactory::NextInt(0, 1 << 30);
    const int second = RandomFactory::NextInt(0, 1 << 30);
    EXPECT_NE(first, second);
}

std::vector<int> Divide(int total, int count, float ratio, std::uint32_t seed = 12345) {
    RandomFactory::SetSeed(seed);
    const auto parts = Engine::List<int>::New();
    RandomFactory::Divide2List(total, parts, count, ratio);
    return parts.Items();
}

TEST(RandomFactory, DividesATotalIntoPartsOfAtLeastTheLeastShare) {
    EXPECT_THAT(Divide(100, 4, 0.3F), ElementsAre(35, 26, 16, 23));
    EXPECT_THAT(Divide(10, 3, 0.3F), ElementsAre(4, 4, 2));
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        const std::vector<int> parts = Divide(100, 4, 0.3F, seed);
        ASSERT_EQ(parts.size(), 4U);
        EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), 0), 100);
        // The even share is 100 / 4 = 25, and 0.3 of it is 7.5, so the least whole part is 7.
        for (const int part : parts) EXPECT_GE(part, 7);
        const std::vector<int> three = Divide(10, 3, 0.3F, seed);
        EXPECT_EQ(std::accumulate(three.begin(), three.end(), 0), 10);
        for (const int part : three) EXPECT_GE(part, 0);
    }
}

TEST(RandomFactory, DividesWithoutDrawingInTheSimpleCasesAndRefusesBadOnes) {
    const struct {
        int total;
        int count;
        float ratio;
        std::vector<int> parts;
    } cases[] = {
        {7, 1, 0.3F, {7}}, {0, 3, 0.3F, {0, 0, 0}}, {7, 3, 1.5F, {}}, {7, 3, 0, {}},
        {7, 3, 1e-6F, {}}, {-1, 3, 0.3F, {}},       {7, 0, 0.3F, {}}, {9, 3, 1, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(Divide(c.total, c.count, c.ratio), ElementsAreArray(c.parts)) << c.total << " " << c.count;
    }
    // Divide sets the seed on each call, which would hide whether the split drew anything, so
    // Divide2List is called directly here, between two looks at the state.
    RandomFactory::SetSeed(5);
    const std::uint32_t before = RandomFactory::State();
    RandomFactory::Divide2List(7, Engine::List<int>::New(), 1, 0.3F);
    RandomFactory::Divide2List(0, Engine::List<int>::New(), 4, 0.3F);
    EXPECT_EQ(RandomFactory::State(), before);
}

TEST(RandomFactory, AppendsItsPartsAfterWhatTheListHeld) {
    const auto parts = Engine::List<int>{-5, 1000};
    RandomFactory::SetSeed(12345);
    RandomFactory::Divide2List(100, parts, 4, 0.3F);
    EXPECT_THAT(parts.Items(), ElementsAre(-5, 1000, 35, 26, 16, 23));
}

TEST(WeightUtil, DrawsByWeightAndNeverAKeyOfWeightZero) {
    WeightUtil<SoldierType> table;
    table.AddWeight(SoldierType::kHeavyCavalry, 10);
    table.AddWeight(SoldierType::kLightCavalry, 0);
    table.AddWeight(SoldierType::kShortInfantry, 5);
    EXPECT_EQ(table.total, 15);

    RandomFactory::SetSeed(31);
    std::map<SoldierType, int> drawn;
    for (int i = 0; i < 3000; ++i) ++drawn[table.Next()];
    EXPECT_EQ(drawn.count(SoldierType::kLightCavalry), 0U);
    EXPECT_NEAR(drawn[SoldierType::kHeavyCavalry], 2000, 150);
    EXPECT_NEAR(drawn[SoldierType::kShortInfantry], 1000, 150);
}

// The running sums give the heavy cavalry 0 to 9, the light cavalry nothing and the short infantry
// 10 to 14, so 9 and 10 lie on either side of the boundary.
TEST(WeightUtil, ADrawOnABoundaryGoesToTheNextKey) {
    WeightUtil<SoldierType> table;
    table.AddWeight(SoldierType::kHeavyCavalry, 10);
    table.AddWeight(SoldierType::kLightCavalry, 0);
    table.AddWeight(SoldierType::kShortInfantry, 5);
    // Find seeds whose first draw of 0..14 is 9 and 10.
    for (const auto& [drawnValue, expected] :
         {std::pair{9, SoldierType::kHeavyCavalry}, std::pair{10, SoldierType::kShortInfantry}}) {
        std::uint32_t seed = 1;
        for (;; ++seed) {
            RandomFactory::SetSeed(seed);
            if (RandomFactory::NextInt(0, 15) == drawnValue) break;
        }
        // The search has used up the draw, so the same seed is set again for Next to get that
        // number.
        RandomFactory::SetSeed(seed);
        EXPECT_EQ(table.Next(), expected) << drawnValue;
    }
}

TEST(WeightUtil, WithoutWeightsItGivesTheFirstKeyAndWithoutKeysItFails) {
    WeightUtil<SoldierType> table;
    EXPECT_THROW(table.Next(), Engine::IndexError);
    table.AddWeight(SoldierType::kLongInfantry, 0);
    table.AddWeight(SoldierType::kHeavyCavalry, 0);
    EXPECT_EQ(table.Next(), SoldierType::kLongInfantry);
    table.Clean();
    EXPECT_EQ(table.total, 0);
    EXPECT_EQ(table.weightInfos.Count(), 0);
}

TEST(MathUtil, ShufflesEveryElementIntoANewOrderOnTheBattleSource) {
    const auto once = [](std::uint32_t seed) {
        // Seeding inside the lambda is what lets two calls be compared: equal results show that
        // Shuffle takes its numbers from RandomFactory.
        RandomFactory::SetSeed(seed);
        const auto list = Engine::List<int>{0, 1, 2, 3, 4, 5, 6, 7};
        utils::MathUtil::Shuffle(list);
        return list.Items();
    };
    const std::vector<int> shuffled = once(3);
    EXPECT_EQ(shuffled, once(3));
    std::vector<int> sorted = shuffled;
    std::ranges::sort(sorted);
    EXPECT_THAT(sorted, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    // Each element is exchanged with a later one, so none stays first.
    EXPECT_NE(shuffled[0], 0);
    const auto single = Engine::List<int>{4};
    utils::MathUtil::Shuffle(single);
    EXPECT_THAT(single.Items(), ElementsAre(4));
}

} // namespace
} // namespace pell::ruk
