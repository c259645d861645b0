#pragma once
// The kind of surface a flea's spatial anchor sits on.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeSpatialSurfaceKind {
    horizontalTable,
    horizontalFloor,
    horizontalShelf,
    overhang,
    edgePair,
    concavity,
    other
};

template <>
struct EnumNames<TroupeSpatialSurfaceKind> {
    static constexpr std::array<std::pair<TroupeSpatialSurfaceKind, std::string_view>, 7> table{{
        {TroupeSpatialSurfaceKind::horizontalTable, "horizontal_table"},
        {TroupeSpatialSurfaceKind::horizontalFloor, "horizontal_floor"},
        {TroupeSpatialSurfaceKind::horizontalShelf, "horizontal_shelf"},
        {TroupeSpatialSurfaceKind::overhang, "overhang"},
        {TroupeSpatialSurfaceKind::edgePair, "edge_pair"},
        {TroupeSpatialSurfaceKind::concavity, "concavity"},
        {TroupeSpatialSurfaceKind::other, "other"},
    }};
};

}  // namespace tinkertent
