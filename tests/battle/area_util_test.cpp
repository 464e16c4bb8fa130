/*
 * Checks the geometry that splits the base hexagon into six triangular areas, the army ids derived
 * from those areas, and the walk that finds a free cell for a new soldier. Areas are numbered 1 to
 * 6 counter-clockwise, and 0 stands for no area. A soldier's spawn walk combines both parts: the
 * position picks the area, the area picks the step, and combs already standing there push the walk
 * on. Looking up combs needs a running battle, which FakeBattleView supplies while it is alive.
 */
#include "battle/area_util.h"
#include "battle_view_fake.h"
#include "engine/scene/scene_object.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk::utils {
namespace {

using testing::ElementsAre;

TEST(AreaUtil, TheSixAreasCutTheBaseHexagonTowardsTheirNeighbours) {
    for (int id = 1; id <= 6; ++id) {
        const AreaUtil::Area& area = AreaUtil::GetArea(id);
        EXPECT_EQ(area.id, id);
        // Comparing addresses shows that the lookups by id and by hexagon index reach the same
        // stored area, not an equal copy.
        EXPECT_EQ(&AreaUtil::GetArea(AreaUtil::AreaId2PosIndex(id)), &area);
        EXPECT_EQ(area.v0, Vector3(0, 0, 0));
        // Neighbouring areas share a corner exactly. The modulo closes the ring, so area 6 is
        // compared with area 1.
        EXPECT_EQ(area.v2, AreaUtil::GetArea(id % 6 + 1).v1);
        // The middle of the outer side lies towards the neighbour base that the area faces.
        const Vector3 middle = AreaUtil::GetAreaCenterPos(id);
        // The hexagon position is two-dimensional, and its y is the world's z. Two touching
        // hexagons share a side halfway between their centres, hence the division by 2.
        const Vector2 neighbour = MathUtil::HexagoIndex2Position(AreaUtil::AreaId2PosIndex(id), AreaUtil::radius);
        EXPECT_NEAR(middle.x, neighbour.x / 2, 1e-3F) << id;
        EXPECT_NEAR(middle.z, neighbour.y / 2, 1e-3F) << id;
        EXPECT_EQ(middle.y, 0);
        // The length is the radius of the hexagon through the point, not the plain distance: a
        // side's middle is 51.96 from the centre but gives 60. The factor 0.999 keeps the point
        // off the border, which belongs to no area.
        EXPECT_NEAR(AreaUtil::GetLenFromPos(middle * 0.999F), 60 * 0.999F, 1e-3F) << id;
        EXPECT_EQ(AreaUtil::GetAreaId(middle * 0.5F), id);
    }
    EXPECT_FLOAT_EQ(AreaUtil::GetArea(1).v1.x, 51.961525F);
    EXPECT_FLOAT_EQ(AreaUtil::GetArea(1).v1.z, 30);
    EXPECT_FLOAT_EQ(AreaUtil::GetArea(1).v2.z, 60);
    EXPECT_EQ(&AreaUtil::GetArea(7), &AreaUtil::GetArea(1));
    // Ids outside 1 to 6 fall back to area 1. Wrapping around would explain 7, but it would turn
    // -3 into 3.
    EXPECT_EQ(&AreaUtil::GetArea(-3), &AreaUtil::GetArea(AreaUtil::AREA_POS_1));
}

TEST(AreaUtil, APointLiesInTheAreaWhoseTriangleHoldsItStrictly) {
    // The tight cases sit on both sides of a border: x = 51 and 53 around the outer side at 51.96,
    // and z = 59 and 61 around the corner at 60.
    const struct {
        Vector3 point;
        int id;
    } cases[] = {
        {{0, 0, 0}, 0},    {{10, 0, 20}, 1}, {{-10, 0, 20}, 2},    {{-10, 0, 0}, 3}, {{-10, 0, -20}, 4},
        {{10, 0, -20}, 5}, {{20, 0, 0}, 6},  {{30, 0, 60}, 0},     {{51, 0, 0}, 6},  {{53, 0, 0}, 0},
        {{0, 0, 59}, 1},   {{0, 0, 61}, 0},  {{-0.01F, 0, 30}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AreaUtil::GetAreaId(c.point), c.id) << c.point.x << "," << c.point.z;
        EXPECT_EQ(AreaUtil::GetArea(c.point) != nullptr, c.id != 0);
    }
    EXPECT_EQ(AreaUtil::GetArea(Vector3(-10, 0, 0)), &AreaUtil::GetArea(3));
    // The spokes belong to no area.
    for (int id = 1; id <= 6; ++id) {
        // Halfway to a corner lies on the edge shared by two triangles. The strict test fails for
        // both, so the id is 0 and the centre and length fall back to zero.
        EXPECT_EQ(AreaUtil::GetAreaId(AreaUtil::GetArea(id).v1 * 0.5F), 0) << id;
        EXPECT_EQ(AreaUtil::GetAreaCenterPos(AreaUtil::GetArea(id).v1 * 0.5F), Vector3(0, 0, 0));
        EXPECT_EQ(AreaUtil::GetLenFromPos(AreaUtil::GetArea(id).v2 * 0.5F), 0);
    }
}

TEST(AreaUtil, APointsCentreIsItsComponentAlongTheAreaAxis) {
    // The point lies in area 6, whose axis is +x, so projecting (20, 0, 5) onto it drops the 5.
    const Vector3 onAxis = AreaUtil::GetAreaCenterPos(Vector3(20, 0, 5));
    EXPECT_NEAR(onAxis.x, 20, 1e-4F);
    EXPECT_NEAR(onAxis.z, 0, 1e-4F);
    // A point on the outer side of area 6, off its middle, lies on the hexagon of radius 60.
    EXPECT_NEAR(AreaUtil::GetLenFromPos({51.9F, 0, 10}), 51.9F * 2 * 0.57735026F, 1e-3F);
    // The offset of -3 along the side has no effect: 25 times 2/√3 is about 28.87, the radius of
    // the hexagon whose side passes through x = 25.
    EXPECT_NEAR(AreaUtil::GetLenFromPos({25, 0, -3}), 25 * 2 * 0.57735026F, 1e-3F);
}

TEST(AreaUtil, ArmyIdsPairPlayerAreasWithTheirAttackers) {
    // Player armies have ids 1 to 6 and their attackers 11 to 16, so the partner is 10 away in
    // either direction. The value 10 itself still counts as the lower half and gives 20.
    EXPECT_EQ(AreaUtil::GetEnemySoldierArrayId(3), 13);
    EXPECT_EQ(AreaUtil::GetEnemySoldierArrayId(10), 20);
    EXPECT_EQ(AreaUtil::GetEnemySoldierArrayId(16), 6);
    EXPECT_EQ(AreaUtil::GenEnemySoldierArrayId(4, false), 4);
    EXPECT_EQ(AreaUtil::GenEnemySoldierArrayId(4, true), 14);
    EXPECT_EQ(AreaUtil::GetTargetTeam(3), 1);
    EXPECT_EQ(AreaUtil::GetTargetTeam(13), 0);
    // The id 10 separates the two ranges and belongs to neither side.
    EXPECT_FALSE(AreaUtil::IsPlayer(10));
    EXPECT_FALSE(AreaUtil::IsMonster(10));
    EXPECT_TRUE(AreaUtil::IsPlayer(6));
    EXPECT_TRUE(AreaUtil::IsMonster(11));
    EXPECT_FALSE(AreaUtil::IsMiddleArea(20));
    EXPECT_TRUE(AreaUtil::IsMiddleArea(21));

    // Listed in area order, so faces[id - 1] is the neighbour that area id looks at. The
    // attacker's id for the same face is 10 higher.
    const Vector2Int faces[] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, 0}};
    for (int id = 1; id <= 6; ++id) {
        EXPECT_EQ(AreaUtil::GenSoldierArrayId(faces[id - 1], false), id);
        EXPECT_EQ(AreaUtil::GenSoldierArrayId(faces[id - 1], true), id + 10);
    }
    // Neither (1, 1) nor the base's own (0, 0) is one of the six faces. The lookup throws instead
    // of falling back as it does for plain ids.
    EXPECT_THROW(AreaUtil::GenSoldierArrayId({1, 1}, true), Engine::MissingKeyError);
    EXPECT_THROW(AreaUtil::GetArea(Vector2Int(0, 0)), Engine::MissingKeyError);
}

TEST(AreaUtil, TheIdListsAreNewOnEveryCall) {
    const Engine::List<int> ids = AreaUtil::GetAreaIds();
    EXPECT_THAT(ids.Items(), ElementsAre(1, 2, 3, 4, 5, 6));
    // A const List still accepts Add, so a caller can change what it receives. A list shared
    // between calls would then hold seven ids here.
    ids.Add(7);
    EXPECT_EQ(AreaUtil::GetAreaIds().Count(), 6);
    const Engine::List<int> enemies = AreaUtil::GetEnemyAreaIds();
    EXPECT_THAT(enemies.Items(), ElementsAre(11, 12, 13, 14, 15, 16));
    enemies.Clear();
    EXPECT_EQ(AreaUtil::GetEnemyAreaIds().Count(), 6);
}

TEST(AreaUtil, ACombCellIsTheSmallGridCellUnderAWorldPoint) {
    // Cells are 3.4641 apart, rows are 3 apart and odd rows shift right by half a cell. Cell (1,
    // 2) is thus centred on x = 3.4641, z = 6, and the height of 7 plays no part.
    EXPECT_EQ(AreaUtil::GetCombIndex({3.4641016F, 7, 6}), Vector2Int(1, 2));
    EXPECT_EQ(AreaUtil::GetCombIndex({0, 0, -1.5F}), Vector2Int(0, 0));
    EXPECT_EQ(AreaUtil::GetCombIndex({1.7F, 0, -3.1F}), Vector2Int(0, -1));
    // The nearest centre is that of cell (1, 1): x = 3.4641 + 1.7321 = 5.1962 and z = 3. The
    // height is replaced by 0.
    const Vector3 centre = AreaUtil::GetCombPosition({5.0F, 3, 3.2F});
    EXPECT_FLOAT_EQ(centre.x, 5.196152F);
    EXPECT_EQ(centre.y, 0);
    EXPECT_EQ(centre.z, 3);
}

Vector3 CombCentre(Vector2Int cell) {
    const Vector2 centre = MathUtil::HexagoIndex2Position(cell, AreaUtil::combRadius);
    return {centre.x, 0, centre.y};
}

TEST(AreaUtil, SoldiersAppearBesideTheirBarracksTowardsTheAreaOrPastTheCombsThere) {
    Testing::FakeBattleView battle;
    EXPECT_EQ(AreaUtil::GetSoldierSpawnPosition({1, 2}, CombCentre({1, 2})), Vector2Int(1, 3));
    // With (1, 3) taken, the walk steps again from there. Row 3 is odd, so its upper right
    // neighbour is (2, 4) instead of (1, 4).
    battle.PlaceComb({1, 3}, CombCentre({1, 3}));
    EXPECT_EQ(AreaUtil::GetSoldierSpawnPosition({1, 2}, CombCentre({1, 2})), Vector2Int(2, 4));

    const struct {
        Vector2Int cell;
        Vector2Int spawn;
    } steps[] = {
        {{-3, 3}, {-3, 4}},   // area 2 on an odd row, where the upper left neighbour is (0, 1) away
        {{-5, 0}, {-6, 0}},   // area 3: left
        {{-3, -4}, {-4, -5}}, // area 4 on an even row
        {{3, -3}, {4, -4}},   // area 5 on an odd row, where the lower right neighbour is (1, -1) away
        {{5, 0}, {6, 0}},     // area 6: right
        {{0, 0}, {0, 1}},     // the centre belongs to no area and steps up
    };
    for (const auto& s : steps) {
        EXPECT_EQ(AreaUtil::SpawnStep(s.cell, CombCentre(s.cell)), s.spawn) << s.cell.x << "," << s.cell.y;
    }
}

/// A placed comb as the scene knows it: its cell, and its object's transform.
struct PlacedComb {
    Vector2Int position;
    Engine::Ref<Engine::Transform> transform;
    // The spawn lookup accepts this local struct, so it relies on a position member and
    // GetTransform(), not on a particular comb class.
    Engine::Ref<Engine::Transform> GetTransform() const { return transform; }
};

TEST(AreaUtil, APlacedCombSpawnsFromItsCellAndItsObjectsPosition) {
    const Testing::FakeBattleView battle;
    const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::NewTemplate("Comb");
    object->GetTransform()->SetPosition(CombCentre({-5, 0}));
    EXPECT_EQ(AreaUtil::GetSoldierSpawnPosition(PlacedComb{{-5, 0}, object->GetTransform()}), Vector2Int(-6, 0));
}

TEST(AreaUtil, ASpawnWalkThatComesBackEndsWithAWarning) {
    Testing::FakeBattleView battle;
    // The comb on (0, 0) steps up to (0, 1), whose comb stands in area 4 and steps back down.
    battle.PlaceComb({0, 0}, {0, 0, 0});
    // The comb's position deliberately disagrees with its cell. The step direction follows the
    // position, so the walk goes from (0, 0) to (0, 1) and back, and would circle forever if it
    // did not notice the return.
    battle.PlaceComb({0, 1}, {-10, 0, -20});
    const ::Testing::LogCapture log;
    EXPECT_EQ(AreaUtil::GetSoldierSpawnPosition({0, 0}, {0, 0, 0}), Vector2Int(0, 0));
    EXPECT_THAT(log.Warnings(), ElementsAre(testing::HasSubstr("(0, 0)")));
}

TEST(AreaUtil, TheCombLookUpsNeedARunningBattle) {
    EXPECT_THROW(AreaUtil::GetComb({0, 0}), Engine::NullReferenceError);
    EXPECT_THROW(AreaUtil::GetSoldierSpawnPosition({1, 2}, CombCentre({1, 2})), Engine::NullReferenceError);
    // The same call that threw above now returns null: an empty cell is a normal answer, a missing
    // battle is an error.
    const Testing::FakeBattleView battle;
    EXPECT_EQ(AreaUtil::GetComb({0, 0}), nullptr);
}

} // namespace
} // namespace pell::ruk::utils
