#pragma once

namespace pell::ruk::systems {

/// Makes every battle system and group known to the entity runtime, so that the default world creates them when it
/// is made, each in its place. Call it once before `World::CreateDefault`. Main thread.
void RegisterBattleSystems();

} // namespace pell::ruk::systems
