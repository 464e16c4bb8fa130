#pragma once

#include "engine/scene/scene_component.h"

namespace pell::ruk {

/// A marker that level templates may carry for their authors' tools, which draw the two grids around it. It has no
/// fields and does nothing in a running game.
class HexagoMap : public Engine::SceneComponent {};

} // namespace pell::ruk
