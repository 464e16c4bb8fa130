#pragma once

namespace Engine {

/// Makes the audio components known by name to templates and JSON. Calling it again changes nothing.
void RegisterAudioTypes();

} // namespace Engine
