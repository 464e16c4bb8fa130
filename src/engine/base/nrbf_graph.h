#pragma once

#include "engine/base/nrbf.h"

#include <unordered_map>

// The object graph of a read stream, shared by the reader and the nodes. Private to the NRBF reader.

namespace Engine::Nrbf::Detail {

struct ClassInfo {
    std::string name;
    std::vector<std::string> members;
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array, String };

    Kind kind = Kind::Class;
    std::shared_ptr<const ClassInfo> info; ///< Of a class record.
    std::vector<Slot> values;          ///< A class record's members, in the order of `info`, or an array's elements.
    std::vector<std::int32_t> lengths; ///< Of an array.
    std::string text;                  ///< Of a string.
};

struct Graph {
    std::string source;
    std::unordered_map<std::int32_t, Object> objects;
};

} // namespace Engine::Nrbf::Detail
