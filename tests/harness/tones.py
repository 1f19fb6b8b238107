"""The tones in a sound file that SDL's disk driver wrote, measured from its samples."""

import array
import os
import threading
import time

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


class DiskAudio:
    """What SDL's disk driver writes, collected in `path` over the whole run. The player
    opens the device for each tone and closes it after, and each open of a plain file
    would start it afresh: the driver writes into a FIFO instead, at `path` + ".fifo",
    which SDL_DISKAUDIOFILE names. Each time the device has closed, the file gets
    TONE_GAP_SAMPLES and more of silence, the silence the device's closed time was."""

    POLL_S = 0.005
    CLOSED_SILENCE = bytes(2 * 2 * TONE_GAP_SAMPLES)

    def __init__(self, path):
        self.path = path
        self.fifo = path + ".fifo"
        os.mkfifo(self.fifo)
        # Held open for reading all along: the driver's open never waits for a reader,
        # and its writes never meet a closed pipe. A read returns nothing, not EAGAIN,
        # where no device has the FIFO open.
        self.reader = os.open(self.fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._collect, daemon=True)
        self.thread.start()

    def _collect(self):
        device_open = False
        with open(self.path, "wb", buffering=0) as heard:
            while True:
                stopping = self.stopping.is_set()
                try:
                    data = os.read(self.reader, 65536)
                except BlockingIOError:
                    data = None
                if data:
                    heard.write(data)
                    device_open = True
                    continue
                if data == b"" and device_open:
                    heard.write(self.CLOSED_SILENCE)
                    device_open = False
                if stopping:
                    return
                time.sleep(self.POLL_S)

    def close(self):
        self.stopping.set()
        self.thread.join()
        os.close(self.reader)
