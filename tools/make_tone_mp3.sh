#!/usr/bin/env bash
# Makes the short tone MP3 that the sound tests play: 0.25 s of 440 Hz, mono, 22.05 kHz.
# Usage: tools/make_tone_mp3.sh [output.mp3]
set -euo pipefail
out="${1:-$(dirname "$0")/../tests/support/fixtures/audio/tone.mp3}"
wav="$(mktemp --suffix=.wav)"
trap 'rm -f "$wav"' EXIT
python3 - "$wav" <<'PY'
import math, struct, sys, wave
rate, seconds, freq = 22050, 0.25, 440.0
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(rate)
    frames = (int(12000 * math.sin(2 * math.pi * freq * i / rate)) for i in range(int(rate * seconds)))
    w.writeframes(b"".join(struct.pack("<h", f) for f in frames))
PY
lame --quiet -m m -b 32 "$wav" "$out"
