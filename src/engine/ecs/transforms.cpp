/*
 * Rebuilds the `LocalToWorld` of the matched entities from whichever of the three parts they have,
 * slice by slice in parallel; the lambda captures nothing, and each slice writes only its own
 * matrices.
 */
#include "engine/ecs/transforms.h"

#include "engine/ecs/world.h"

namespace Engine {

void LocalToWorldSystem::OnCreate() {
    query_ = RegisterQuery(QueryDescription().All<LocalToWorld>().Any<Position, Rotation, Scale>());
}

void LocalToWorldSystem::OnUpdate() {
    query_.ParallelForEachSlice([](const Slice& slice) {
        const std::span<LocalToWorld> matrices = slice.Column<LocalToWorld>();
        const std::span<Position> positions = slice.Column<Position>();
        const std::span<Rotation> rotations = slice.Column<Rotation>();
        const std::span<Scale> scales = slice.Column<Scale>();
        for (std::size_t i = 0; i < matrices.size(); ++i) {
            // An empty span means that the slice lacks that part: with only a `Position` of (1, 2,
            // 3), the other inputs are `kNoRotation` and a scale of 1.
            matrices[i].value = ComposeMatrix(positions.empty() ? Vector3{} : positions[i].value,
                                              rotations.empty() ? kNoRotation : rotations[i].value,
                                              scales.empty() ? Vector3{1} : scales[i].value);
        }
    });
}

} // namespace Engine
