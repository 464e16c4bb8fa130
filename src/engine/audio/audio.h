#pragma once

#include "engine/audio/mixer.h"

#include <memory>

namespace Engine {

/// The mixer that the sources play on. It is the silent one until the host puts a device in place, and is stepped at
/// `FramePhase::Presentation` with the unscaled frame time. Main thread only.
class Audio {
public:
    static Mixer& Output();

    /// Puts a mixer in place; null puts a silent one back. The voices of the old one are gone with it.
    static void SetOutput(std::shared_ptr<Mixer> mixer);

    /// Rises with every `SetOutput`, so that a source can tell that its voices were on a mixer that is gone.
    static int Generation();
};

/// The ears of the scene. With sound heard without position in space, it is the master volume and the pause of all
/// sound. Main thread only.
class AudioListener {
public:
    static float Volume();

    /// Held from 0 to 1.
    static void SetVolume(float volume);

    static bool Paused();
    static void SetPaused(bool paused);
};

} // namespace Engine
