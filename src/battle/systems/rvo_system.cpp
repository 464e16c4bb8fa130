/*
 * Chooses a velocity for each mover that stays close to its preferred one while avoiding nearby
 * agents and, for monsters, obstacle edges. OnUpdate copies the agents into arrays indexed by
 * query slot, builds the grid over them, and then turns each mover's neighbours into lines, each
 * allowing the velocities on its left. linearProgram2 looks for the best velocity that meets them
 * all, and linearProgram3 takes over from the line where that fails. Obstacle lines must come
 * first in the list, because linearProgram3 keeps them fixed and relaxes only the agent lines.
 * Jobs read `prevValue` and write `value`, so the order in which movers are handled does not alter
 * what they see.
 */
#include "battle/systems/rvo_system.h"

#include "battle/components/components.h"
#include "battle/math_util.h"
#include "battle/weapon_util.h"
#include "engine/base/log.h"
#include "engine/ecs/transforms.h"

#include <cmath>
#include <limits>

namespace pell::ruk::systems {

using namespace components;
using Engine::Vector2;

namespace {

// Loops lie back to back in `obstacles_`, so the corner arithmetic below holds only if every
// stored loop has exactly this many corners.
constexpr int kLoopCorners = 4;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The storage of one thread's movers, kept from frame to frame so that a steady frame allocates nothing.
struct MoverScratch {
    std::vector<RVOSystem::Neighbor> agents;
    std::vector<RVOSystem::Neighbor> obstacles;
    // Obstacle lines first, then agent lines.
    std::vector<RVOSystem::Line> lines;
    // Working space of linearProgram3, refilled for each line it treats.
    std::vector<RVOSystem::Line> projLines;
};

// One per thread, so parallel slices do not share it. It still holds the previous mover's data,
// and each list has to be reset before it is used again.
thread_local MoverScratch scratch;

// Needs a vector of non-zero length: for a zero vector the factor is infinite and the product NaN.
Vector2 Normalize(Vector2 vector) {
    return vector * (1 / std::sqrt(Engine::LengthSquared(vector)));
}

// A quarter turn counterclockwise, (1, 0) to (0, 1). For the direction of a line this points to
// its allowed side.
Vector2 Perpendicular(Vector2 direction) {
    return {-direction.y, direction.x};
}

/// One corner of an obstacle loop: the unit direction to the next corner, and the corner.
struct Corner {
    Vector2 direction;
    Vector2 point;

    // Packed as x, y for the direction and z, w for the point.
    explicit Corner(Engine::Vector4 value) : direction(value.x, value.y), point(value.z, value.w) {}
    bool operator==(const Corner& other) const { return direction == other.direction && point == other.point; }
};

// Wraps within the block of four: slot 5 gives 6, and slot 7 gives 4 rather than 8.
int NextCorner(int slot) {
    return slot - slot % kLoopCorners + (slot % kLoopCorners + 1) % kLoopCorners;
}

// The reverse of NextCorner: slot 4 gives 7. Adding `kLoopCorners - 1` instead of subtracting 1
// keeps the remainder from going negative.
int PreviousCorner(int slot) {
    return slot - slot % kLoopCorners + (slot % kLoopCorners + kLoopCorners - 1) % kLoopCorners;
}

/// What one mover knows of itself and of the frame.
struct Mover {
    Vector2 position;
    Vector2 velocity;
    float radius;
    float timeHorizon;
    float timeHorizonObst;
    // The frame's step, which replaces the time horizon when two agents already overlap.
    float dt;
};

// One insertion-sort step that keeps the list nearest first: putting 2 into [1, 4] moves the 4 up
// and gives [1, 2, 4]. The comparison is strict, so equal distances stay in the order they were
// found.
void InsertObstacleNeighbor(std::vector<RVOSystem::Neighbor>& neighbors, RVOSystem::Neighbor candidate) {
    std::size_t i = neighbors.size();
    neighbors.push_back(candidate);
    for (; i > 0 && candidate.distanceSq < neighbors[i - 1].distanceSq; --i) neighbors[i] = neighbors[i - 1];
    neighbors[i] = candidate;
}

// Scans every edge and keeps those within range that have the position on their negative `leftOf`
// side, so an edge acts from one side only. The nearest-first order matters to AddObstacleLine,
// which drops edges already covered by earlier lines.
void FindObstacleNeighbors(std::span<const Engine::Vector4> obstacles, Vector2 position, float rangeSq,
                           std::vector<RVOSystem::Neighbor>& neighbors) {
    neighbors.clear();
    for (int slot = 0; slot < static_cast<int>(obstacles.size()); ++slot) {
        const Vector2 from = Corner(obstacles[static_cast<std::size_t>(slot)]).point;
        const Vector2 to = Corner(obstacles[static_cast<std::size_t>(NextCorner(slot))]).point;
        const float left = RVOSystem::leftOf(from, to, position);
        // `left` grows with the edge's length, so its square is divided by the squared length to
        // give the squared distance to the endless line: an edge of length 10 at distance 2 gives
        // 400 / 100 = 4. This cheap test comes before the exact segment distance. The negated
        // comparisons also drop NaN.
        if (!(left < 0) || !(left * left / Engine::LengthSquared(to - from) < rangeSq)) continue;
        const float distanceSq = utils::MathUtil::DistSqPointLineSegment(from, to, position);
        if (distanceSq < rangeSq) InsertObstacleNeighbor(neighbors, {slot, distanceSq});
    }
}

/// The half-plane of one obstacle edge, when it makes one.
void AddObstacleLine(const Mover& mover, std::span<const Engine::Vector4> obstacles, int slot,
                     std::vector<RVOSystem::Line>& lines) {
    constexpr auto det = &RVOSystem::det;
    const float r = mover.radius;
    const Vector2 P = mover.position;
    const Vector2 V = mover.velocity;
    int slot1 = slot;
    int slot2 = NextCorner(slot);
    Corner o1(obstacles[static_cast<std::size_t>(slot1)]);
    Corner o2(obstacles[static_cast<std::size_t>(slot2)]);
    const Vector2 rel1 = o1.point - P;
    const Vector2 rel2 = o2.point - P;
    const float invTo = 1 / mover.timeHorizonObst;

    // The edge adds nothing if the discs of radius `r * invTo` around both of its scaled ends
    // already lie wholly on the forbidden side of an earlier line. Line directions have unit
    // length, so `det` is a distance here.
    for (const RVOSystem::Line& line : lines) {
        if (det(invTo * rel1 - line.point, line.direction) - invTo * r >= -RVOSystem::RVO_EPSILON &&
            det(invTo * rel2 - line.point, line.direction) - invTo * r >= -RVOSystem::RVO_EPSILON) {
            return;
        }
    }

    const float distSq1 = Engine::LengthSquared(rel1);
    const float distSq2 = Engine::LengthSquared(rel2);
    const float rSq = r * r;
    const Vector2 w = o2.point - o1.point;
    // `s` is where the mover projects onto the edge, 0 at the first corner and 1 at the second.
    // For an edge from (0, 0) to (4, 0) and a mover at (1, -2), `s` is 4 / 16 = 0.25 and
    // `distSqLine` is 4.
    const float s = glm::dot(-rel1, w) / Engine::LengthSquared(w);
    const float distSqLine = Engine::LengthSquared(-rel1 - s * w);

    // The mover already touches the first corner. The line passes through zero velocity and allows
    // only motion that does not approach the corner: with the corner at (0, 1) from the mover, the
    // direction is (-1, 0) and its left side is downwards.
    if (s < 0 && distSq1 <= rSq) {
        lines.push_back({Normalize({-rel1.y, rel1.x}), {}});
        return;
    }
    if (s > 1 && distSq2 <= rSq) {
        // If the mover is on the facing side of the next edge, the line for this shared corner is
        // left to that edge.
        if (det(rel2, o2.direction) >= 0) lines.push_back({Normalize({-rel2.y, rel2.x}), {}});
        return;
    }
    // The mover touches the edge between its corners, so the line runs back along the edge and
    // allows only velocities along it or away from it.
    if (s >= 0 && s < 1 && distSqLine <= rSq) {
        lines.push_back({-o1.direction, {}});
        return;
    }

    // Turns `rel` counterclockwise onto the tangent of the disc of radius `r` around the corner.
    // The result has unit length: `rel` (5, 0) with `r` 3 has `k` 4 and gives (0.8, 0.6), where
    // rightLeg gives (0.8, -0.6). `distSq` must not be below `r * r`, or the root is NaN.
    const auto leftLeg = [r](Vector2 rel, float distSq) {
        const float k = std::sqrt(distSq - r * r);
        return Vector2(rel.x * k - rel.y * r, rel.x * r + rel.y * k) / distSq;
    };
    const auto rightLeg = [r](Vector2 rel, float distSq) {
        const float k = std::sqrt(distSq - r * r);
        return Vector2(rel.x * k + rel.y * r, -rel.x * r + rel.y * k) / distSq;
    };
    Vector2 left;
    Vector2 right;
    // The mover sees the edge nearly end-on, so the nearer corner hides the other one. Both legs
    // then start from that corner, and `o1` and `o2` become equal.
    if (s < 0 && distSqLine <= rSq) {
        slot2 = slot1;
        o2 = o1;
        left = leftLeg(rel1, distSq1);
        right = rightLeg(rel1, distSq1);
    } else if (s > 1 && distSqLine <= rSq) {
        slot1 = slot2;
        o1 = o2;
        left = leftLeg(rel2, distSq2);
        right = rightLeg(rel2, distSq2);
    } else {
        left = leftLeg(rel1, distSq1);
        right = rightLeg(rel2, distSq2);
    }

    // Looked up after the collapse above, since `slot1` may have moved to the second corner, whose
    // predecessor is the original first one.
    const Corner before(obstacles[static_cast<std::size_t>(PreviousCorner(slot1))]);
    bool leftForeign = false;
    bool rightForeign = false;
    // A leg that would cut into the adjoining edge is replaced by that edge's own direction and
    // marked foreign. If a foreign leg proves to be the closest boundary, no line is added for
    // this edge.
    if (det(left, -before.direction) >= 0) {
        left = -before.direction;
        leftForeign = true;
    }
    if (det(right, o2.direction) <= 0) {
        right = o2.direction;
        rightForeign = true;
    }

    // The velocities that would reach the corners exactly at the time horizon: a corner 6 away
    // with a horizon of 2 gives 3. They are computed anew from `o1` and `o2`, because `rel1` and
    // `rel2` still describe the corners before a collapse.
    const Vector2 leftCutoff = invTo * (o1.point - P);
    const Vector2 rightCutoff = invTo * (o2.point - P);
    const Vector2 cutoff = rightCutoff - leftCutoff;
    const bool same = o1 == o2;
    // With a single corner the cutoff has no length and the division would be 0 / 0, so a value
    // inside the segment stands in.
    const float t = same ? 0.5F : glm::dot(V - leftCutoff, cutoff) / Engine::LengthSquared(cutoff);
    const float tLeft = glm::dot(V - leftCutoff, left);
    const float tRight = glm::dot(V - rightCutoff, right);

    // The velocity lies nearest to the rounded end at the left corner, so the line is the tangent
    // of the disc of radius `r * invTo` there. The next block does the same at the right corner.
    if ((t < 0 && tLeft < 0) || (same && tLeft < 0 && tRight < 0)) {
        const Vector2 unitW = Normalize(V - leftCutoff);
        lines.push_back({{unitW.y, -unitW.x}, leftCutoff + r * invTo * unitW});
        return;
    }
    if (t > 1 && tRight < 0) {
        const Vector2 unitW = Normalize(V - rightCutoff);
        lines.push_back({{unitW.y, -unitW.x}, rightCutoff + r * invTo * unitW});
        return;
    }

    // The line comes from the closest of cutoff, left leg and right leg. Infinity rules out a
    // boundary whose span does not reach the velocity; ties go to the cutoff first and then to the
    // left leg.
    const float distCut = t < 0 || t > 1 || same ? kInfinity : Engine::LengthSquared(V - (leftCutoff + t * cutoff));
    const float distLeft = tLeft < 0 ? kInfinity : Engine::LengthSquared(V - (leftCutoff + tLeft * left));
    const float distRight = tRight < 0 ? kInfinity : Engine::LengthSquared(V - (rightCutoff + tRight * right));
    if (distCut <= distLeft && distCut <= distRight) {
        const Vector2 direction = -o1.direction;
        lines.push_back({direction, leftCutoff + r * invTo * Perpendicular(direction)});
    } else if (distLeft <= distRight) {
        if (!leftForeign) lines.push_back({left, leftCutoff + r * invTo * Perpendicular(left)});
    } else if (!rightForeign) {
        lines.push_back({-right, rightCutoff + r * invTo * Perpendicular(-right)});
    }
}

// Builds the line from `u`, the smallest change that brings the relative velocity to the border of
// those that collide within the horizon. Example: a mover at (0, 0) with velocity (1, 0) meets an
// agent at (10, 0) with velocity (-1, 0), both of radius 1, horizon 2. Then `w` is (-3, 0), `u` is
// (2, 0), and the line passes through (2, 0) with direction (0, 1), allowing x up to 2.
RVOSystem::Line AgentLine(const Mover& mover, Vector2 otherPosition, Vector2 otherVelocity, float otherRadius) {
    constexpr auto det = &RVOSystem::det;
    const Vector2 relP = otherPosition - mover.position;
    const Vector2 relV = mover.velocity - otherVelocity;
    const float dSq = Engine::LengthSquared(relP);
    const float R = mover.radius + otherRadius;
    const float RSq = R * R;
    RVOSystem::Line line;
    Vector2 u;
    if (dSq > RSq) {
        const Vector2 w = relV - relP / mover.timeHorizon;
        const float wLengthSq = Engine::LengthSquared(w);
        const float dot = glm::dot(w, relP);
        // The colliding velocities form a cone cut off by a disc of radius `R / timeHorizon`. This
        // test holds when the disc is the nearest border; otherwise one of the cone's legs is.
        if (dot < 0 && dot * dot > RSq * wLengthSq) {
            const float wLength = std::sqrt(wLengthSq);
            const Vector2 unitW = w / wLength;
            line.direction = {unitW.y, -unitW.x};
            u = (R / mover.timeHorizon - wLength) * unitW;
        } else {
            const float k = std::sqrt(dSq - RSq);
            if (det(relP, w) > 0) {
                line.direction = Vector2(relP.x * k - relP.y * R, relP.x * R + relP.y * k) / dSq;
            } else {
                // The right leg is negated so that the outside of the cone stays on the line's
                // left.
                line.direction = -Vector2(relP.x * k + relP.y * R, -relP.x * R + relP.y * k) / dSq;
            }
            u = glm::dot(relV, line.direction) * line.direction - relV;
        }
    } else {
        // Overlapping: the overlap is to be gone within this frame's step.
        const Vector2 w = relV - relP / mover.dt;
        const float wLength = std::sqrt(Engine::LengthSquared(w));
        const Vector2 unitW = w / wLength;
        line.direction = {unitW.y, -unitW.x};
        u = (R / mover.dt - wLength) * unitW;
    }
    // The mover takes half of the change and leaves the other half to the other agent. Obstacle
    // lines carry no such share, because an obstacle does not give way.
    line.point = mover.velocity + 0.5F * u;
    return line;
}

/// The frame's agents, by slot of the agent query.
struct Agents {
    const Vector2* positions;
    const Vector2* velocitys;
    const float* radiuses;
    const Engine::Entity* entities;
    const bool* combs;
};

} // namespace

// Finds the best point on line `lineNo` within the disc of `radius` and the lines before it, as an
// interval of `t` along the line. Returns false with `result` untouched if the interval is empty.
// `line.direction` must have unit length.
bool RVOSystem::linearProgram1(std::span<const Line> lines, int lineNo, float radius, Vector2 optVelocity,
                               bool directionOpt, Vector2& result) {
    const Line& line = lines[static_cast<std::size_t>(lineNo)];
    const float dotProduct = glm::dot(line.point, line.direction);
    // Intersects the line with the speed disc: point (0, 3), direction (1, 0) and radius 5 give
    // 16, so `t` runs from -4 to 4. A negative value means the line misses the disc.
    const float discriminant = dotProduct * dotProduct + radius * radius - Engine::LengthSquared(line.point);
    if (discriminant < 0) return false;
    const float sqrtDiscriminant = std::sqrt(discriminant);
    float tLeft = -dotProduct - sqrtDiscriminant;
    float tRight = -dotProduct + sqrtDiscriminant;
    for (int i = 0; i < lineNo; ++i) {
        const Line& other = lines[static_cast<std::size_t>(i)];
        const float denominator = det(line.direction, other.direction);
        const float numerator = det(other.direction, line.point - other.point);
        // Parallel lines never cross, so the other line either allows this one entirely or rules
        // it out entirely.
        if (std::fabs(denominator) <= RVO_EPSILON) {
            if (numerator < 0) return false;
            continue;
        }
        const float t = numerator / denominator;
        if (denominator >= 0) {
            tRight = std::min(tRight, t);
        } else {
            tLeft = std::max(tLeft, t);
        }
        if (tLeft > tRight) return false;
    }
    // Here `optVelocity` is only a direction, and the end of the interval lying furthest along it
    // wins. Otherwise the point nearest to `optVelocity` is taken, clamped to the interval.
    if (directionOpt) {
        result = line.point + (glm::dot(optVelocity, line.direction) > 0 ? tRight : tLeft) * line.direction;
    } else {
        const float t = glm::dot(line.direction, optVelocity - line.point);
        result = line.point + (t < tLeft ? tLeft : t > tRight ? tRight : t) * line.direction;
    }
    return true;
}

// Starts from the best velocity within the disc and moves it only when a line is violated; the new
// optimum then lies on that line. Returns the number of lines on success, otherwise the index of
// the line that could not be met, with `result` still fitting the lines before it. With
// `directionOpt`, `optVelocity` must have unit length.
int RVOSystem::linearProgram2(std::span<const Line> lines, float radius, Vector2 optVelocity, bool directionOpt,
                              Vector2& result) {
    if (directionOpt) {
        result = optVelocity * radius;
    } else if (Engine::LengthSquared(optVelocity) > radius * radius) {
        result = Normalize(optVelocity) * radius;
    } else {
        result = optVelocity;
    }
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        if (det(line.direction, line.point - result) > 0) {
            const Vector2 before = result;
            if (!linearProgram1(lines, i, radius, optVelocity, directionOpt, result)) {
                result = before;
                return i;
            }
        }
    }
    return static_cast<int>(lines.size());
}

// Called when no velocity meets all lines. From `beginLine` on, it lowers the largest violation
// among the agent lines, while the first `numObstLines` lines are copied unchanged and so stay
// binding.
void RVOSystem::linearProgram3(std::span<const Line> lines, int numObstLines, int beginLine, float radius,
                               Vector2& result, std::vector<Line>& projLines) {
    float distance = 0;
    for (int i = beginLine; i < static_cast<int>(lines.size()); ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        // `distance` is the violation accepted so far; a line violated no more than that needs no
        // work.
        if (!(det(line.direction, line.point - result) > distance)) continue;
        projLines.assign(lines.begin(), lines.begin() + numObstLines);
        for (int j = numObstLines; j < i; ++j) {
            const Line& other = lines[static_cast<std::size_t>(j)];
            Line projected;
            const float determinant = det(line.direction, other.direction);
            if (std::fabs(determinant) <= RVO_EPSILON) {
                // Two lines facing the same way have no boundary between them to add. Opposite
                // ones meet halfway between their points.
                if (glm::dot(line.direction, other.direction) > 0) continue;
                projected.point = 0.5F * (line.point + other.point);
            } else {
                projected.point =
                    line.point + (det(other.direction, line.point - other.point) / determinant) * line.direction;
            }
            // The projected line marks where both lines are violated equally; its allowed side is
            // where the earlier line is violated no more than this one.
            projected.direction = Normalize(other.direction - line.direction);
            projLines.push_back(projected);
        }
        const Vector2 before = result;
        // Goes as far as possible towards the allowed side of the current line. If even this
        // fails, the previous result is kept.
        if (linearProgram2(projLines, radius, Perpendicular(line.direction), true, result) <
            static_cast<int>(projLines.size())) {
            result = before;
        }
        distance = det(line.direction, line.point - result);
    }
}

void RVOSystem::OnCreate() {
    // The agents to be avoided, including those that do not steer themselves. Its conditions are
    // part of the mover query's, so each mover also has a slot here.
    query_ = RegisterQuery(Engine::QueryDescription().All<Engine::Position, RvoAgent>().None<Death>());
    moverQuery_ = RegisterQuery(Engine::QueryDescription()
                                    .All<Velocity, Engine::Position, PrefVelocity, RvoAgent, Weapon, TargetPosition>()
                                    .None<Death, DoNotAutoAttack, CombComp>());
    obstacleQuery_ = RegisterQuery(Engine::QueryDescription().All<Obstacle>());
}

// Flattens the obstacle loops into one array, rebuilt each frame. A loop of another size would
// shift every later slot out of its block of four, so it is skipped and logged once per entity.
void RVOSystem::CopyObstacles() {
    obstacles_.clear();
    obstacleQuery_.ForEach([this](Engine::Entity entity, Engine::Buffer<Obstacle> corners) {
        if (corners.Length() != kLoopCorners) {
            if (reported_.insert(entity).second) {
                Engine::Log::Error("Obstacle {}:{} has {} corners, not {}, and is left out of avoidance", entity.index,
                                   entity.version, corners.Length(), kLoopCorners);
            }
            return;
        }
        for (const Obstacle& corner : corners) obstacles_.push_back(corner.value);
    });
}

void RVOSystem::OnUpdate() {
    Engine::World& world = GetWorld();
    const int count = query_.Count();
    // Without agents there are no movers either, so nothing is left to write.
    if (count < 1) return;
    const Engine::TempArray<Vector2> positions = world.AllocateArray<Vector2>(count);
    const Engine::TempArray<Vector2> velocitys = world.AllocateArray<Vector2>(count);
    const Engine::TempArray<float> radiuses = world.AllocateArray<float>(count);
    const Engine::TempArray<Engine::Entity> entities = world.AllocateArray<Engine::Entity>(count);
    const Engine::TempArray<bool> combs = world.AllocateArray<bool>(count);
    CopyObstacles();
    query_.ParallelForEachSlice([&](const Engine::Slice& slice) {
        const std::span<const Engine::Entity> sliceEntities = slice.Entities();
        const std::span<Engine::Position> sliceP = slice.Column<Engine::Position>();
        const std::span<RvoAgent> agents = slice.Column<RvoAgent>();
        const std::span<Velocity> sliceV = slice.Column<Velocity>();
        const bool isComb = slice.Has<CombComp>();
        for (int row = 0; row < slice.Count(); ++row) {
            // The index over the whole query, which gives each slice its own range of the arrays
            // to write.
            const int slot = slice.FirstIndex() + row;
            const Engine::Vector3 position = sliceP[static_cast<std::size_t>(row)].value;
            positions.Data()[slot] = {position.x, position.z};
            // An agent without a Velocity column counts as standing still.
            const Engine::Vector3 velocity =
                sliceV.empty() ? Engine::Vector3{} : sliceV[static_cast<std::size_t>(row)].prevValue;
            velocitys.Data()[slot] = {velocity.x, velocity.z};
            radiuses.Data()[slot] = agents[static_cast<std::size_t>(row)].radius;
            entities.Data()[slot] = sliceEntities[static_cast<std::size_t>(row)];
            combs.Data()[slot] = isComb;
        }
    });
    // The positions must be complete before this point. The grid's slots are indices into
    // `positions`, so they also index the other agent arrays.
    PlaneGrid grid;
    grid.Build(world, positions);
    const Agents frame{positions.Data(), velocitys.Data(), radiuses.Data(), entities.Data(), combs.Data()};
    const std::span<const Engine::Vector4> obstacles = obstacles_;
    const float dt = DeltaTime();

    moverQuery_.ParallelForEachSlice([&](const Engine::Slice& slice) {
        const bool isMonster = slice.Has<Monster>();
        const bool isPlayer = slice.Has<Player>();
        const std::span<const Engine::Entity> sliceEntities = slice.Entities();
        const std::span<Velocity> velocities = slice.Column<Velocity>();
        const std::span<Engine::Position> sliceP = slice.Column<Engine::Position>();
        const std::span<PrefVelocity> speeds = slice.Column<PrefVelocity>();
        const std::span<RvoAgent> agents = slice.Column<RvoAgent>();
        const std::span<Weapon> weapons = slice.Column<Weapon>();
        const std::span<TargetPosition> targets = slice.Column<TargetPosition>();
        // Taken inside the job, so that it refers to the storage of the thread running this slice.
        MoverScratch& local = scratch;
        for (std::size_t row = 0; row < static_cast<std::size_t>(slice.Count()); ++row) {
            Velocity& velocity = velocities[row];
            const Engine::Vector3 p = sliceP[row].value;
            const float S = speeds[row].maxSpeed;
            const RvoAgent& agent = agents[row];
            // The direction includes height, so a target above or below lowers the ground speed:
            // an offset of (3, 4, 0) gives 0.6 of `S` along x.
            const Engine::Vector3 dir = Engine::NormalizeOrZero(targets[row].value - p);
            // No step to move within, or nothing to move for.
            if (!(dt > 0) || utils::WeaponUtil::IsAttacking(weapons[row]) || S * dir == Engine::Vector3{}) {
                velocity.value = {};
                continue;
            }
            const Vector2 pref{S * dir.x, S * dir.z};
            const Mover mover{{p.x, p.z},
                              {velocity.prevValue.x, velocity.prevValue.z},
                              agent.radius,
                              agent.timeHorizon,
                              agent.timeHorizonObst,
                              dt};
            local.lines.clear();
            if (isMonster) {
                // The furthest the mover can get within the horizon, plus its radius: horizon 2,
                // speed 3 and radius 0.5 give 6.5.
                const float range = agent.timeHorizonObst * S + agent.radius;
                FindObstacleNeighbors(obstacles, mover.position, range * range, local.obstacles);
                for (const Neighbor& neighbor : local.obstacles)
                    AddObstacleLine(mover, obstacles, neighbor.slot, local.lines);
            }
            // Must be read before the agent lines are added, as it marks the border between fixed
            // and relaxable lines.
            const int numObstLines = static_cast<int>(local.lines.size());
            const Engine::Entity self = sliceEntities[row];
            // The mover itself is left out, and players also ignore agents that have CombComp.
            FindNeighbors(
                grid, positions, mover.position, agent.neighborDist * agent.neighborDist, agent.maxNeighbors,
                [&](int slot) { return frame.entities[slot] == self || (isPlayer && frame.combs[slot]); },
                local.agents);
            for (const Neighbor& neighbor : local.agents) {
                local.lines.push_back(AgentLine(mover, frame.positions[neighbor.slot], frame.velocitys[neighbor.slot],
                                                frame.radiuses[neighbor.slot]));
            }
            Vector2 result{};
            const int failed = linearProgram2(local.lines, S, pref, false, result);
            if (failed < static_cast<int>(local.lines.size())) {
                linearProgram3(local.lines, numObstLines, failed, S, result, local.projLines);
            }
            // Trims a result that rounding has pushed past the maximum speed. NaN fails this
            // comparison and is caught by the next line, so it never reaches the stored velocity.
            if (Engine::LengthSquared(result) > S * S) result = Engine::NormalizeOrZero(result) * S;
            if (std::isnan(result.x) || std::isnan(result.y)) result = {};
            velocity.value = {result.x, 0, result.y};
        }
    });
}

} // namespace pell::ruk::systems
