#pragma once

namespace pell::ruk::components {

/// Makes the conversion components and the baked animation known by name, so that templates written in JSON can
/// carry them. Main thread, at start-up.
void RegisterAuthoringTypes();

} // namespace pell::ruk::components
