#pragma once

#include <cstdint>
#include <string>

namespace Tarn::Attributes {

/// How an editor tool draws a member.
enum class DrawerPencilType : std::int32_t {
    None = 0,
    ObjectPencil = 1,
    IntPencil = 2,
    FloatPencil = 3,
    DoublePencil = 4,
    StringPencil = 5,
    PathPencil = 6,
    ListPencil = 7,
};

/// Marks a member for editor tools with a label and a pencil; nothing in the client reads it.
struct DrawableMemberAttribute {
    DrawableMemberAttribute(std::string labelName, DrawerPencilType pencilType)
        : m_labelName(std::move(labelName)), m_PencilType(pencilType) {}

    std::string m_labelName;
    DrawerPencilType m_PencilType;
};

} // namespace Tarn::Attributes
