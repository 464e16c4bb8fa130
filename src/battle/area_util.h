#pragma once

#include "battle/math_util.h"
#include "engine/base/list.h"
#include "engine/base/object.h"

#include <concepts>
#include <optional>

namespace pell::ruk {
class Comb;
}

namespace pell::ruk::utils {

/// The player base and its armies. The base is the large-grid cell (0, 0) around the world origin, cut into six
/// triangular areas, one towards each neighbouring base; each army carries the id of the area it defends (1 to 6) or,
/// plus 10, attacks. The area table is built once; the functions that read only it and the fields below are pure and
/// run in the battle systems' jobs. Scripts may write the fields, on the main thread between frames, where no job runs.
/// The comb look-ups read the running battle, on the main thread.
class AreaUtil {
public:
    /// One area: the triangle from the origin `v0` to the corners `v1` and `v2` of the base hexagon, at height 0.
    struct Area {
        int id = 0;
        Vector3 v0{};
        Vector3 v1{};
        Vector3 v2{};
    };

    /// The distance between a player army's id and that of the monsters that attack its area.
    static constexpr int ENEMY_INTERVAL = 10;
    /// Ids above it are middle areas.
    static constexpr int ENEMY_INTERVAL_TWO = 20;
    static constexpr int AREA_1 = 1;
    static constexpr int AREA_2 = 2;
    static constexpr int AREA_3 = 3;
    static constexpr int AREA_4 = 4;
    static constexpr int AREA_5 = 5;
    static constexpr int AREA_6 = 6;

    /// The direction that each area faces, which is also the large-grid cell of the base it faces. The area table
    /// keeps the first values: an area looked up by id after a change is looked up under the new direction.
    static inline Vector2Int AREA_POS_1{0, 1};
    static inline Vector2Int AREA_POS_2{-1, 1};
    static inline Vector2Int AREA_POS_3{-1, 0};
    static inline Vector2Int AREA_POS_4{-1, -1};
    static inline Vector2Int AREA_POS_5{0, -1};
    static inline Vector2Int AREA_POS_6{1, 0};
    /// The cell radius of the large grid, whose cells are bases.
    static inline float radius = 60;
    /// The cell radius of the small grid, whose cells hold combs.
    static inline float combRadius = 2;
    /// Read by scripts only; `spawnRadian` is not worked out again when it changes.
    static inline int spawnIndexMax = 6;
    static inline float spawnRadian = static_cast<float>(2 * 3.14159265358979323846 / 6);

    /// New lists on every call: 1 to 6, and 11 to 16.
    static Engine::List<int> GetAreaIds();
    static Engine::List<int> GetEnemyAreaIds();

    /// The facing direction of an area; of area 1 for any id but 2 to 6.
    static Vector2Int AreaId2PosIndex(int id);

    /// By id, or by facing direction. Throws `MissingKeyError` for a direction that no area faces.
    static const Area& GetArea(int id);
    static const Area& GetArea(Vector2Int pos);

    /// The area whose triangle strictly holds the world point; none at the origin, on a spoke or outside the base.
    static const Area* GetArea(Vector3 pos);

    /// 0 for a point in no area.
    static int GetAreaId(Vector3 pos);

    /// The middle of the area's outer side.
    static Vector3 GetAreaCenterPos(int id);

    /// The point's component along the axis of its area; zero for a point in no area.
    static Vector3 GetAreaCenterPos(Vector3 pos);

    /// The corner radius of the hexagon around the base whose side runs through the point; 0 in no area.
    static float GetLenFromPos(Vector3 pos);

    /// Whether `point` lies strictly inside the triangle abc.
    static bool IsInTriangle(Vector3 point, Vector3 a, Vector3 b, Vector3 c);

    /// The army that army `id` fights.
    static constexpr int GetEnemySoldierArrayId(int id) {
        return id <= ENEMY_INTERVAL ? id + ENEMY_INTERVAL : id - ENEMY_INTERVAL;
    }
    static constexpr int GenEnemySoldierArrayId(int id, bool isMonster) {
        return isMonster ? GetEnemySoldierArrayId(id) : id;
    }

    /// The army of the area that faces `position`. Throws `MissingKeyError` for a direction that no area faces.
    static int GenSoldierArrayId(Vector2Int position, bool isMonster);

    /// The `TeamType` value of the side that army `id` fights.
    static constexpr int GetTargetTeam(int id) { return GetEnemySoldierArrayId(id) > ENEMY_INTERVAL - 1 ? 1 : 0; }
    static constexpr bool IsPlayer(int id) { return id < ENEMY_INTERVAL; }
    static constexpr bool IsMonster(int id) { return id > ENEMY_INTERVAL; }
    static constexpr bool IsMiddleArea(int id) { return id > ENEMY_INTERVAL_TWO; }

    /// The small-grid cell under a world point, and its centre at height 0.
    static Vector2Int GetCombIndex(Vector3 pos);
    static Vector3 GetCombPosition(Vector3 pos);

    /// The first comb of the running battle's player base on that small-grid cell, or nothing. Throws
    /// `NullReferenceError` when no battle runs.
    static Engine::Ref<Comb> GetComb(Vector2Int pos);

    /// The small-grid cell where the soldiers of a barracks on `cell`, whose scene object stands at `position`, appear:
    /// the cell beside it in the direction its area faces, or, when a comb stands there, that comb's spawn cell.
    /// A comb on a spoke steps towards area 1. When the walk comes back to a cell that it has passed, it ends there,
    /// with a warning. Throws `NullReferenceError` when no battle runs.
    static Vector2Int GetSoldierSpawnPosition(Vector2Int cell, Vector3 position);

    /// The same for a placed comb: its cell and the position of its scene object.
    template <class PlacedComb>
        requires requires(const PlacedComb& comb) {
            { comb.position } -> std::convertible_to<Vector2Int>;
            comb.GetTransform()->Position();
        }
    static Vector2Int GetSoldierSpawnPosition(const PlacedComb& comb) {
        return GetSoldierSpawnPosition(comb.position, comb.GetTransform()->Position());
    }

    /// One step of that walk: the neighbour of `cell` towards the area that holds `position`.
    static Vector2Int SpawnStep(Vector2Int cell, Vector3 position);
};

} // namespace pell::ruk::utils
