/*
 * Registers the audio source and listener component types in one call.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/base/type.h"

namespace Engine {

void RegisterAudioTypes() {
    RegisterTypes<AudioSource, AudioListener>();
}

} // namespace Engine
