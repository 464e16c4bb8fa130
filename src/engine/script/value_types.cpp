/*
 * Gives scripts the engine's vectors, colour and quaternion as value classes with Lua operators.
 * BindValueTypes runs one binder per type, and each chains constructors, fields and operators onto
 * that class's builder. The vector binders first send the builder through the shared templates for
 * their common operators. The parameter types of the lambdas are the script signatures, so
 * `Stack<T>` decides how arguments convert and which overloads can match.
 */
#include "engine/script/value_types.h"

#include "engine/base/math.h"

#include <fmt/format.h>

namespace Engine::Script {
namespace {

// The operators whose operands are both of the class, so that one signature each is enough. Takes
// the builder and hands it back, so that the caller's chain goes on.
template <class V>
ClassBuilder<V> Arithmetic(ClassBuilder<V> builder) {
    // `V(...)` fixes the result to the bound class, whatever type the expression has. The second
    // parameter of `__unm` is unused, but Lua passes the operand of a unary minus twice.
    return builder.Method("__add", [](const V& a, const V& b) { return V(a + b); })
        .Method("__sub", [](const V& a, const V& b) { return V(a - b); })
        .Method("__unm", [](const V& a, const V&) { return V(-a); })
        .Method("__eq", [](const V& a, const V& b) { return a == b; });
}

// Adds products and quotients for vectors whose components may be fractions. Vector2Int does
// without it and declares its own `__mul`.
template <class V>
ClassBuilder<V> Scaling(ClassBuilder<V> builder) {
    // Lua passes the operands in their written order, so a number may come first.
    using Scalar = typename V::value_type;
    // The three forms of `__mul` cover `v * 2`, `2 * v` and `a * b`. The last goes component by
    // component: (1, 2) * (3, 4) is (3, 8), while a dot product needs `Dot`. Division has only the
    // form with the vector first, so `2 / v` matches nothing.
    return builder
        .Function(
            "__mul", [](const V& v, Scalar s) { return V(v * s); }, [](Scalar s, const V& v) { return V(v * s); },
            [](const V& a, const V& b) { return V(a * b); })
        .Function("__div", [](const V& v, Scalar s) { return V(v / s); });
}

// `magnitude` and `normalized` are worked out from the fields by their getters, so they follow
// changes to `x` and `y`. `zero` and `one` build a fresh vector per call, so no shared constant
// can be altered through them. `__tostring` rounds to two decimals while `__eq` does not: (1.001,
// 0) and (1, 0) both print as "(1.00, 0.00)" and yet differ.
void BindVector2(const Module& module) {
    Scaling(Arithmetic(module.ValueType<Vector2>("Vector2")))
        .Function(
            "New", [] { return Vector2(0, 0); }, [](float x, float y) { return Vector2(x, y); })
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", [](const Vector2& v) { return glm::length(v); })
        .Property("normalized", [](const Vector2& v) { return NormalizeOrZero(v); })
        .Function("Dot", [](const Vector2& a, const Vector2& b) { return glm::dot(a, b); })
        .Function("Distance", [](const Vector2& a, const Vector2& b) { return glm::distance(a, b); })
        .Function("Lerp", [](const Vector2& a, const Vector2& b, float t) { return Lerp(a, b, t); })
        .StaticProperty("zero", [] { return Vector2(0, 0); })
        .StaticProperty("one", [] { return Vector2(1, 1); })
        .Method("__tostring", [](const Vector2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); });
}

// Follows Vector2 and adds `Cross` and the engine's direction constants. The order of operands
// matters in `Cross`: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapped it gives (0, 0, -1).
void BindVector3(const Module& module) {
    Scaling(Arithmetic(module.ValueType<Vector3>("Vector3")))
        .Function(
            "New", [] { return Vector3(0, 0, 0); }, [](float x, float y, float z) { return Vector3(x, y, z); })
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", [](const Vector3& v) { return glm::length(v); })
        .Property("normalized", [](const Vector3& v) { return NormalizeOrZero(v); })
        .Function("Dot", [](const Vector3& a, const Vector3& b) { return glm::dot(a, b); })
        .Function("Cross", [](const Vector3& a, const Vector3& b) { return glm::cross(a, b); })
        .Function("Distance", [](const Vector3& a, const Vector3& b) { return glm::distance(a, b); })
        .Function("Lerp", [](const Vector3& a, const Vector3& b, float t) { return Lerp(a, b, t); })
        .StaticProperty("zero", [] { return Vector3(0, 0, 0); })
        .StaticProperty("one", [] { return Vector3(1, 1, 1); })
        .StaticProperty("up", [] { return kUp; })
        .StaticProperty("right", [] { return kRight; })
        .StaticProperty("forward", [] { return kForward; })
        .Method("__tostring", [](const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); });
}

// Script numbers are cut toward zero before they reach these lambdas, so `New(1.9, -1.9)` is (1,
// -1). The factor of `__mul` is cut as well: (4, 6) * 0.5 multiplies by 0 and gives (0, 0). There
// is no division and no product of two vectors.
void BindVector2Int(const Module& module) {
    Arithmetic(module.ValueType<Vector2Int>("Vector2Int"))
        .Function(
            "New", [] { return Vector2Int(0, 0); }, [](int x, int y) { return Vector2Int(x, y); })
        .Function(
            "__mul", [](const Vector2Int& v, int s) { return Vector2Int(v * s); },
            [](int s, const Vector2Int& v) { return Vector2Int(v * s); })
        .Field("x", &Vector2Int::x)
        .Field("y", &Vector2Int::y)
        .StaticProperty("zero", [] { return Vector2Int(0, 0); })
        .StaticProperty("one", [] { return Vector2Int(1, 1); })
        .Method("__tostring", [](const Vector2Int& v) { return fmt::format("({}, {})", v.x, v.y); });
}

// Does not use the shared templates, so colours have no sum, difference or negation. `__mul` takes
// two colours only; to scale one, a script multiplies by a colour such as `Color.New(0.5, 0.5,
// 0.5)`, whose alpha is 1.
void BindColor(const Module& module) {
    module.ValueType<Color>("Color")
        .Function(
            "New", [] { return Color{}; },
            [](float r, float g, float b) {
                // Three components make an opaque colour.
                return Color{r, g, b, 1};
            },
            [](float r, float g, float b, float a) {
                return Color{r, g, b, a};
            })
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .Method("__mul", [](const Color& a, const Color& b) { return a * b; })
        .Method("__eq", [](const Color& a, const Color& b) { return a == b; })
        .Function("Lerp", [](const Color& a, const Color& b, float t) { return Lerp(a, b, t); })
        .StaticProperty("white",
                        [] {
                            return Color{1, 1, 1, 1};
                        })
        .StaticProperty("black",
                        [] {
                            return Color{0, 0, 0, 1};
                        })
        .StaticProperty("clear",
                        [] {
                            // Differs from `black` only in its alpha, so the two are not equal.
                            return Color{0, 0, 0, 0};
                        })
        .Method("__tostring",
                [](const Color& c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); });
}

// Scripts give and see the components as x, y, z, w, but the native constructor takes w first, so
// `New` reorders them: `New(0, 0, 0, 1)` calls `Quaternion(1, 0, 0, 0)`. `__mul` either joins two
// rotations or turns a vector. In `a * b` the right one acts first, so `(a * b) * v` turns `v` by
// `b` and then by `a`.
void BindQuaternion(const Module& module) {
    module.ValueType<Quaternion>("Quaternion")
        .Function(
            "New", [] { return kNoRotation; },
            [](float x, float y, float z, float w) { return Quaternion(w, x, y, z); })
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", [](const Quaternion& q) { return ToEuler(q); })
        .Function("Euler",
                  [](float x, float y, float z) {
                      // The braces pack the three numbers into the single argument of `FromEuler`.
                      return FromEuler({x, y, z});
                  })
        .Function("AngleAxis", [](float degrees, const Vector3& axis) { return AngleAxis(degrees, axis); })
        .Function(
            "LookRotation", [](const Vector3& forward) { return LookRotation(forward); },
            [](const Vector3& forward, const Vector3& up) { return LookRotation(forward, up); })
        .StaticProperty("identity", [] { return kNoRotation; })
        .Function(
            "__mul", [](const Quaternion& a, const Quaternion& b) { return Quaternion(a * b); },
            [](const Quaternion& q, const Vector3& v) { return Vector3(q * v); })
        .Method("__eq", [](const Quaternion& a, const Quaternion& b) { return a == b; })
        .Method("__tostring", [](const Quaternion& q) {
            // Prints in the order that `New` takes, w last.
            return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
        });
}

} // namespace

// Vector3 is bound ahead of Quaternion, whose functions take and return it.
void BindValueTypes(const Module& module) {
    BindVector2(module);
    BindVector3(module);
    BindVector2Int(module);
    BindColor(module);
    BindQuaternion(module);
}

} // namespace Engine::Script
