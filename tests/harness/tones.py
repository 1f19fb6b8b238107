"""The tones in a sound file that SDL's disk driver wrote, measured from its samples."""

import array
import os

# What the host opens SDL's disk driver with: 48 kHz mono 16-bit, native byte order.
SAMPLE_RATE = 48000
# Silence this long (10 ms) separates two tones; a tone's own zero samples, at its
# sine's zero crossings, come one or two at a time.
TONE_GAP_SAMPLES = SAMPLE_RATE // 100


class Tone:
    def __init__(self, samples):
        self.length = len(samples)
        self.hz = frequency(samples)

    def __repr__(self):
        return f"{self.hz:.1f} Hz for {self.length} samples"


def read_samples(path):
    samples = array.array("h")
    if os.path.exists(path):
        with open(path, "rb") as file:
            data = file.read()
        samples.frombytes(data[:len(data) // 2 * 2])
    return samples


def split_tones(samples):
    """The stretches of sound between silences longer than TONE_GAP_SAMPLES."""
    tones, start, last_sound = [], None, None
    for i, value in enumerate(samples):
        if value == 0:
            if start is not None and i - last_sound > TONE_GAP_SAMPLES:
                tones.append(samples[start:last_sound + 1])
                start = None
            continue
        if start is None:
            start = i
        last_sound = i
    return tones


def frequency(samples):
    """Hz from the first to the last upward zero crossing, each placed between its two
    samples by linear interpolation: over a 50 ms tone that is good to far better than
    0.1 %, where counting whole crossings would be off by up to half a cycle (5 % at
    200 Hz). The fades at a tone's ends change its loudness, not where it crosses zero."""
    crossings = [i - 1 + -samples[i - 1] / (samples[i] - samples[i - 1])
                 for i in range(1, len(samples)) if samples[i - 1] < 0 <= samples[i]]
    if len(crossings) < 2:
        return 0.0
    return (len(crossings) - 1) / (crossings[-1] - crossings[0]) * SAMPLE_RATE


def tones_played(path):
    """Each tone of the file, in the order played; a tone still being written is left out."""
    return [Tone(samples) for samples in split_tones(read_samples(path))]
