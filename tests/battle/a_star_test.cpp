/*
 * Tests the hex-grid path search and the priority queue beneath it. `Map` builds bases and gates
 * as components of scene objects, and its `Path` runs a full search and reduces the result to
 * cells that can be compared. The grid is an offset layout in which odd rows sit half a cell to
 * the right, so a cell's neighbours depend on its row. `Steps` supplies distances that do not rest
 * on the search code, and the queue tests look into its heap array directly.
 */
#include "battle/a_star.h"
#include "engine/scene/scene_object.h"

#include <gmock/gmock.h>

#include <deque>
#include <map>
#include <set>

namespace pell::ruk::utils::HexAStar {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using PriorityQueues::PriorityQueue;
using testing::ElementsAre;
using testing::IsEmpty;

/// Bases and gates on the large grid, held by a template that the test destroys.
class Map {
public:
    Map() : root_(SceneObject::NewTemplate("Level")) {}
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    // Destroying the root takes its children with it, so the references that `Base` returned must
    // not be used after the map is gone.
    ~Map() { Engine::DestroyImmediate(root_); }

    // Does not check for a base already on the cell: a second one is simply added after the first,
    // which one test below relies on.
    BaseInfo& Base(Vector2Int cell) {
        const Ref<SceneObject> object = SceneObject::NewTemplate(fmt::format("{},{}", cell.x, cell.y));
        object->GetTransform()->SetParent(root_->GetTransform());
        const Ref<BaseInfo> base = object->AddComponent<BaseInfo>();
        base->position = cell;
        bases.Add(base);
        return *base;
    }

    // `direction` names a side of `cell`, counted from 0: side 0 of (0, 0) faces (0, 1), side 1
    // faces (1, 0) and side 4 faces (-1, 0).
    void Gate(Vector2Int cell, int direction, bool closed = true) {
        const Ref<SceneObject> object = SceneObject::NewTemplate("Gate");
        object->GetTransform()->SetParent(root_->GetTransform());
        const Ref<GateInfo> gate = object->AddComponent<GateInfo>();
        gate->position = cell;
        gate->direction = direction;
        gate->isClose = closed;
        gates.Add(gate);
    }

    std::vector<Vector2Int> Path(BaseInfo& start, BaseInfo& goal) const {
        // The graph is built anew from the current lists on each call, so a base or gate added
        // between two calls counts in the second.
        const AStarMap graph(bases, gates);
        AStarHex search;
        std::vector<Vector2Int> cells;
        for (const Ref<BaseInfo>& base : search.AStarSearchPath(graph, start, goal)) cells.push_back(base->position);
        return cells;
    }

    Engine::List<Ref<BaseInfo>> bases = Engine::List<Ref<BaseInfo>>::New();
    Engine::List<Ref<GateInfo>> gates = Engine::List<Ref<GateInfo>>::New();

private:
    Ref<SceneObject> root_;
};

using Cells = std::vector<Vector2Int>;

TEST(AStarHex, FindsTheChainOfNeighbouringBasesFromStartToGoal) {
    Map map;
    BaseInfo& player = map.Base({0, 0});
    map.Base({1, 0});
    BaseInfo& monster = map.Base({2, 0});
    // The path reads from start to goal with both ends included.
    EXPECT_EQ(map.Path(monster, player), (Cells{{2, 0}, {1, 0}, {0, 0}}));
    // A start that is its own goal gives a path of one cell, not an empty one.
    EXPECT_EQ(map.Path(player, player), (Cells{{0, 0}}));
}

TEST(AStarHex, ACellWithoutABaseIsAHole) {
    Map map;
    BaseInfo& player = map.Base({0, 0});
    BaseInfo& monster = map.Base({2, 0});
    // An empty list is the answer for "no way through"; nothing is thrown.
    EXPECT_THAT(map.Path(monster, player), IsEmpty());
    map.Base({1, 0});
    EXPECT_EQ(map.Path(monster, player).size(), 3U);
}

TEST(AStarHex, AClosedGateSendsThePathRoundOrStopsIt) {
    Map map;
    BaseInfo& player = map.Base({0, 0});
    BaseInfo& monster = map.Base({1, 0});
    // The right side of (0, 0), between it and (1, 0).
    map.Gate({0, 0}, 1);
    EXPECT_THAT(map.Path(monster, player), IsEmpty());
    map.Base({0, 1});
    // (0, 1) touches both cells, so it gives a detour of one extra step.
    EXPECT_EQ(map.Path(monster, player), (Cells{{1, 0}, {0, 1}, {0, 0}}));
    map.gates[0]->OpenGate();
    // The detour is still there, but the direct step is shorter again.
    EXPECT_EQ(map.Path(monster, player), (Cells{{1, 0}, {0, 0}}));
}

TEST(AStarHex, AGateClosesOnlyTheSideItNamesCanonically) {
    Map map;
    BaseInfo& player = map.Base({0, 0});
    BaseInfo& monster = map.Base({1, 0});
    // The same side, named from (1, 0) as its left side: no canonical name, so nothing closes.
    map.Gate({1, 0}, 4);
    EXPECT_EQ(map.Path(monster, player), (Cells{{1, 0}, {0, 0}}));
    // An open gate closes nothing either.
    map.Gate({0, 0}, 1, false);
    EXPECT_EQ(map.Path(monster, player), (Cells{{1, 0}, {0, 0}}));
    // Closed on the canonical side, it holds in both directions of travel.
    map.Gate({0, 0}, 1);
    // The two earlier gates are still in the map; neither cancels the new one on the same side.
    EXPECT_THAT(map.Path(monster, player), IsEmpty());
    EXPECT_THAT(map.Path(player, monster), IsEmpty());
}

TEST(AStarHex, AStepAcrossALeftHandSideIsClosedByTheNeighboursName) {
    Map map;
    BaseInfo& odd = map.Base({0, 1});
    BaseInfo& below = map.Base({0, 0});
    // (0, 0) lies lower left of the odd-row cell (0, 1), across side 0 of (0, 0).
    map.Gate({0, 0}, 0);
    // Leaving (0, 1) to the lower left would be its own side 3, so the lookup has to turn to the
    // neighbour and its side 0.
    EXPECT_THAT(map.Path(odd, below), IsEmpty());
    EXPECT_THAT(map.Path(below, odd), IsEmpty());
}

TEST(AStarHex, OfTwoBasesOnOneCellTheLaterIsTheNode) {
    Map map;
    BaseInfo& player = map.Base({0, 0});
    BaseInfo& hidden = map.Base({1, 0});
    BaseInfo& shown = map.Base({1, 0});
    BaseInfo& monster = map.Base({2, 0});
    const AStarMap graph(map.bases, map.gates);
    std::vector<BaseInfo*> neighbours;
    for (BaseInfo* next : graph.Neighbors(monster)) neighbours.push_back(next);
    // Comparing addresses tells the two bases on (1, 0) apart, which their cells could not.
    EXPECT_THAT(neighbours, ElementsAre(&shown));
    EXPECT_THAT(map.Path(shown, player), ElementsAre(Vector2Int(1, 0), Vector2Int(0, 0)));
    // The hidden base is no node of the graph, so no path starts from it although its cell has
    // one.
    EXPECT_THAT(map.Path(hidden, player), IsEmpty());
}

/// The fewest neighbour steps between two cells, by a breadth-first walk.
int Steps(Vector2Int from, Vector2Int to) {
    // Serves as visited set and distance table at once. Breadth-first order makes the first count
    // stored for a cell the smallest, and `emplace` leaves it alone when the cell turns up again.
    std::map<std::pair<int, int>, int> seen{{{from.x, from.y}, 0}};
    std::deque<Vector2Int> queue{from};
    while (!queue.empty()) {
        const Vector2Int cell = queue.front();
        queue.pop_front();
        const int steps = seen[{cell.x, cell.y}];
        if (cell == to) return steps;
        // The six offsets come in two sets, one for each row parity, so the set must be chosen
        // from the cell being left.
        for (const Vector2Int offset : MathUtil::DIRS[static_cast<std::size_t>(MathUtil::RowParity(cell.y))]) {
            const Vector2Int next = cell + offset;
            if (seen.emplace(std::pair{next.x, next.y}, steps + 1).second) queue.push_back(next);
        }
    }
    return -1;
}

TEST(AStarHex, TheHeuristicIsTheNumberOfSteps) {
    // One shortest walk is (0, 0), (0, -1), (1, -2), (1, -3): three steps down also gain a column,
    // so the two differences are not added.
    EXPECT_EQ(AStarHex::CubeDistance(AStarHex::Offset2Cube({0, 0}), AStarHex::Offset2Cube({1, -3})), 3);
    for (int x = -4; x <= 4; ++x) {
        for (int y = -5; y <= 5; ++y) {
            for (const Vector2Int from : {Vector2Int{0, 0}, Vector2Int{1, -1}, Vector2Int{-2, 3}}) {
                EXPECT_EQ(AStarHex::OffsetDistance(from, {x, y}), Steps(from, {x, y})) << x << "," << y;
            }
        }
    }
}

// The six sides are numbered 0 to 5, so a result below 6 means that the cells share a side.
bool Neighbours(Vector2Int a, Vector2Int b) {
    return MathUtil::CalculateDirectionHex(b, a) < 6;
}

TEST(AStarHex, OfSeveralShortestRoutesItFindsTheSameOneEveryTime) {
    // Each call builds 49 new objects, so a choice between equal routes that hung on their
    // addresses could differ from call to call.
    const auto route = [] {
        Map map;
        std::map<std::pair<int, int>, BaseInfo*> byCell;
        for (int x = -3; x <= 3; ++x) {
            for (int y = -3; y <= 3; ++y) byCell[{x, y}] = &map.Base({x, y});
        }
        map.Gate({0, 0}, 0);
        map.Gate({-1, 1}, 2);
        return map.Path(*byCell[{3, 3}], *byCell[{-2, -3}]);
    };
    const Cells first = route();
    // The distance is 8: six steps down and left reach (0, -3), and two more to the left reach
    // (-2, -3). With the start that makes 9 cells, so the gates may not lengthen the route.
    ASSERT_EQ(static_cast<int>(first.size()), AStarHex::OffsetDistance({3, 3}, {-2, -3}) + 1);
    EXPECT_EQ(first.front(), Vector2Int(3, 3));
    EXPECT_EQ(first.back(), Vector2Int(-2, -3));
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_TRUE(Neighbours(first[i - 1], first[i]));
    for (int run = 0; run < 3; ++run) EXPECT_EQ(route(), first);
}

TEST(AStarHex, TheSearchRunsFromTheGoalSoEveryReachedBaseLeadsThere) {
    Map map;
    BaseInfo& player = map.Base({0, 0});
    BaseInfo& a = map.Base({1, 0});
    BaseInfo& b = map.Base({2, 0});
    map.Base({5, 5});
    const AStarMap graph(map.bases, map.gates);
    AStarHex search;
    search.AStarSearchFiuldField(graph, player, b);
    EXPECT_EQ(search.goal, &player);
    // The goal is its own predecessor, which marks the end of the chain.
    EXPECT_EQ(search.cameFrom.at(&player), &player);
    EXPECT_EQ(search.cameFrom.at(&a), &player);
    EXPECT_EQ(search.costSoFar.at(&b), 2);
    // One search serves other starts too: this path begins at a base that was not the one searched
    // for.
    EXPECT_THAT(search.GetPath(a, player), ElementsAre(Ref<BaseInfo>(&a), Ref<BaseInfo>(&player)));
}

TEST(PriorityQueue, GivesTheSmallestPriorityFirst) {
    PriorityQueue<std::string> queue;
    queue.Enqueue("three", 3);
    queue.Enqueue("one", 1);
    queue.Enqueue("two", 2);
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.Peek(), "one");
    EXPECT_EQ(queue.Dequeue(), "one");
    EXPECT_EQ(queue.Dequeue(), "two");
    EXPECT_EQ(queue.Dequeue(), "three");
    EXPECT_THROW(queue.Dequeue(), Engine::IndexError);
    EXPECT_THROW(queue.Peek(), Engine::IndexError);
}

TEST(PriorityQueue, KeepsTheHeapOrderThroughAnyMixOfCalls) {
    PriorityQueue<int> queue;
    std::multiset<double> reference;
    // A fixed seed and unsigned arithmetic, which wraps by definition, repeat the same mix of
    // calls on every run.
    std::uint32_t x = 12345;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1103515245 + 12345;
        if (x % 3 != 0 || queue.Count() == 0) {
            // The shift binds before the mask, giving whole priorities from 0 to 31. So few values
            // force many ties, and doubles hold them exactly.
            const double priority = static_cast<double>(x >> 20 & 31);
            queue.Enqueue(i, priority);
            reference.insert(priority);
        } else {
            // Only the priority is compared, because the reference cannot say which of several
            // equal entries comes first.
            const double smallest = queue.data.front().second;
            EXPECT_EQ(smallest, *reference.begin());
            queue.Dequeue();
            // Erasing by iterator removes one copy; erasing by value would drop all equal
            // priorities.
            reference.erase(reference.begin());
        }
        for (std::size_t child = 1; child < queue.data.size(); ++child) {
            // Checks the heap rule for each entry against its parent: those at 5 and 6 both have
            // the one at 2.
            ASSERT_GE(queue.data[child].second, queue.data[(child - 1) / 2].second);
        }
    }
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
}

TEST(PriorityQueue, EqualPrioritiesComeOutInTheOrderTheHeapMovesGive) {
    PriorityQueue<char> queue;
    for (const char item : std::string("abcde")) queue.Enqueue(item, 1);
    std::string order;
    while (queue.Count() > 0) order += queue.Dequeue();
    // Equal entries are never swapped, so each removal just moves the last entry to the front:
    // "abcde" gives a and leaves "ebcd", which gives e and leaves "dbc", and so on. Callers must
    // not expect first in, first out.
    EXPECT_EQ(order, "aedcb");
}

TEST(PriorityQueue, ListsItsEntriesInArrayOrder) {
    PriorityQueue<int> queue;
    queue.Enqueue(7, 2.5);
    queue.Enqueue(8, 1);
    // The later entry comes first because its smaller priority moved it to the root.
    EXPECT_EQ(queue.ToString(), "\nPriorityQueue Start:\nvalue: 8 priority: 1\nvalue: 7 priority: 2.5\ncount = 2\n");
}

} // namespace
} // namespace pell::ruk::utils::HexAStar
