#!/usr/bin/env bash
# Writes the sample's sound effects, small mono WAVE files of 16-bit samples at 22050 frames a second, into
# sample/content/Resources/Sound/: the weapon sounds of the combs, named after their weapon types, and the blast.
# The sounds are made of sine sweeps and shaped noise with a fixed seed, so each run writes the same bytes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/sample/content/Resources/Sound"
mkdir -p "$out"

# make NAME SECONDS SEED: the awk program below knows each sound by its name.
make() {
    LC_ALL=C awk -v name="$1" -v seconds="$2" -v seed="$3" '
    function bytes(value, count,    i) {
        for (i = 0; i < count; ++i) { printf "%c", value % 256; value = int(value / 256) }
    }
    function noise() { return rand() * 2 - 1 }
    BEGIN {
        rate = 22050; frames = int(seconds * rate); pi = 3.14159265358979
        srand(seed)
        printf "RIFF"; bytes(36 + frames * 2, 4); printf "WAVEfmt "
        bytes(16, 4); bytes(1, 2); bytes(1, 2); bytes(rate, 4); bytes(rate * 2, 4); bytes(2, 2); bytes(16, 2)
        printf "data"; bytes(frames * 2, 4)
        phase = 0; low = 0
        for (i = 0; i < frames; ++i) {
            t = i / rate; s = 0
            if (name == "kM60") {
                # Three quick shots, each a crack of noise over a short thump.
                shot = t % 0.07; envelope = exp(-shot * 90)
                low += (noise() - low) * 0.35
                s = (low * 0.8 + sin(2 * pi * 140 * shot) * 0.5) * envelope
            } else if (name == "kTurret") {
                # A cannon: a falling low tone and a burst of noise.
                phase += 2 * pi * (110 - 60 * t / seconds) / rate
                low += (noise() - low) * 0.2
                s = (sin(phase) * 0.7 + low * 0.6) * exp(-t * 9)
            } else if (name == "kLaser") {
                # A zap: a sweep from high to low with a little buzz.
                phase += 2 * pi * (1800 * exp(-t * 7) + 250) / rate
                s = (sin(phase) * 0.6 + (sin(phase * 3) > 0 ? 0.15 : -0.15)) * exp(-t * 6) * (1 - exp(-t * 400))
            } else if (name == "kSector") {
                # A burst of flame: soft noise that swells and dies.
                low += (noise() - low) * 0.12
                s = low * 1.6 * sin(pi * t / seconds) ^ 2
            } else if (name == "bigskill") {
                # A blast: a crack, then a long rumble.
                low += (noise() - low) * (0.05 + 0.4 * exp(-t * 12))
                phase += 2 * pi * 48 / rate
                s = (low * 1.4 + sin(phase) * 0.5 * exp(-t * 2)) * exp(-t * 2.6) * (1 - exp(-t * 300))
            }
            if (s > 1) s = 1
            if (s < -1) s = -1
            value = int(s * 30000)
            if (value < 0) value += 65536
            bytes(value, 2)
        }
    }' > "$out/$1.wav"
}

make kM60 0.21 1
make kTurret 0.6 2
make kLaser 0.35 3
make kSector 0.6 4
make bigskill 1.4 5
echo "wrote the sounds in $out"
