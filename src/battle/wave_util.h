#pragma once

namespace pell::ruk::utils {

/// Where the battle is in its current wave: before the first (`Invalid`), bringing its monsters (`Spawn`), fighting
/// once all of them have appeared (`Attacking`), and beaten (`Done`).
enum class WaveState { Invalid = 0, Spawn = 1, Attacking = 2, Done = 3 };

/// The battle-wide wave state machine that the controller resets and the spawning and wave-bookkeeping systems drive.
/// Process-wide state, main thread only.
class WaveUtil {
public:
    static utils::WaveState WaveState() { return waveState; }
    static void SetWaveState(utils::WaveState state) { waveState = state; }

    /// The monsters of the current wave that have not appeared yet.
    static int WaveSpawnCount() { return waveSpawnCount; }
    static void SetWaveSpawnCount(int count) { waveSpawnCount = count; }

    /// Whether the next wave may begin: before the first, or once the last is beaten.
    static bool CanAttackNextWave() { return waveState == WaveState::Invalid || waveState == WaveState::Done; }
    static bool WaveFinished() { return waveState == WaveState::Done; }

    static void Clean();
    static void WaveSpawnStart();

    /// In `Spawn` only: `spawnCount` more monsters appeared; the wave attacks once the count left is exactly 0.
    static void TrySpawnFinish(int spawnCount);
    static void WaveSpawnDone() { waveState = WaveState::Attacking; }

    /// The running battle's wave index, and the one after it. Throw `NullReferenceError` without a controller.
    static int WaveIndex();
    static int NextWaveIndex() { return WaveIndex() + 1; }

    /// Whether the wave is beaten and every monster base of the running level has sent all its waves; true when the
    /// level has no monster base. Throws `NullReferenceError` without a controller or a level.
    static bool IsAllWaveFinished();

private:
    static inline utils::WaveState waveState = WaveState::Invalid;
    static inline int waveSpawnCount = 0;
};

} // namespace pell::ruk::utils
