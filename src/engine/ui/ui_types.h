#pragma once

namespace Engine {

/// Makes the interface components known by name to templates and JSON. Calling it again changes nothing.
void RegisterUiTypes();

} // namespace Engine
