#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Engine {

/// How the world stores a component type. A type states its kind in a member `static constexpr ComponentKind kKind`;
/// without one, an empty struct is a tag and any other struct a value.
enum class ComponentKind {
    Value,  ///< One record per entity, in a column of its archetype.
    Tag,    ///< No data; it only sorts entities into archetypes for queries.
    Buffer, ///< The type is the element of a growable array that each entity owns (`Buffer<T>`).
    Shared, ///< One value for many entities: equal values share an archetype, and queries can filter on one.
    State,  ///< A value that outlives its entity: a destroyed entity stays with only these until they are removed.
};

namespace Detail {

template <class T>
constexpr ComponentKind KindOf() {
    if constexpr (requires { T::kKind; }) {
        return T::kKind;
    } else if constexpr (std::is_empty_v<T>) {
        return ComponentKind::Tag;
    } else {
        return ComponentKind::Value;
    }
}

} // namespace Detail

template <class T>
inline constexpr ComponentKind kComponentKind = Detail::KindOf<T>();

/// What a component type must be. Values, states and buffer elements are copied as bytes, so they are trivially
/// copyable; shared values live once in the world and are compared with `==`.
template <class T>
concept Component = std::is_class_v<T> && std::default_initializable<T> &&
    (kComponentKind<T> == ComponentKind::Shared ? std::copyable<T> && std::equality_comparable<T>
                                                : std::is_trivially_copyable_v<T>);

/// A component with a record per entity: a value or a state.
template <class T>
concept StoredComponent = Component<T> &&
    (kComponentKind<T> == ComponentKind::Value || kComponentKind<T> == ComponentKind::State);

template <class T>
concept BufferComponent = Component<T> && kComponentKind<T>
== ComponentKind::Buffer;

template <class T>
concept SharedComponent = Component<T> && kComponentKind<T>
== ComponentKind::Shared;

/// What the world knows of a component type. Each type gets one when it is first used, from any thread; the numbers
/// are dense, for tables indexed by type.
struct ComponentInfo {
    int id = 0;
    ComponentKind kind = ComponentKind::Value;
    std::size_t size = 0; ///< Bytes per entity in its column: 0 for tags and shared types.
    std::size_t align = 1;
    std::size_t elementSize = 0; ///< For buffers, the size and alignment of one element.
    std::size_t elementAlign = 1;
    std::string name; ///< The full type name, "pell.ruk.components.Team".
};

namespace Detail {

const ComponentInfo& RegisterComponent(ComponentKind kind, std::size_t size, std::size_t align,
                                       const std::type_info& type);

} // namespace Detail

/// The description of one component type; the same object for the life of the process.
const ComponentInfo& GetComponentInfo(int id);

template <Component T>
const ComponentInfo& ComponentInfoOf() {
    static const ComponentInfo& info = Detail::RegisterComponent(kComponentKind<T>, sizeof(T), alignof(T), typeid(T));
    return info;
}

template <Component T>
int ComponentId() {
    static const int id = ComponentInfoOf<T>().id;
    return id;
}

/// Marks an entity made from a template object. Queries leave it out unless they ask for it, and `Instantiate` makes
/// live copies of it.
struct Template {};

/// Marks an entity whose scene object was inactive when it was converted. Queries leave it out unless they ask.
struct Disabled {};

} // namespace Engine
