"""A sound server of the test's own: PulseAudio with a null sink, under a private runtime
folder, so that the demo meets a real server as on a desktop and nothing of the user's
is touched. What the sink plays is recorded from its monitor, as the demo's tones would
be heard."""

import os
import subprocess
import time

from harness.checks import Failure
from harness.processes import stop
from harness.tones import SAMPLE_RATE

START_TIMEOUT_S = 20.0
SINK = "quavlin_null"


class SoundServer:
    """Started on entry and stopped, with its recorder, on every way out of `with`;
    `record` False leaves the recorder out, whose stream the server would mix too."""

    NEEDS = ("pulseaudio", "pactl", "parec")

    def __init__(self, folder, record=True):
        self.record = record
        self.runtime = os.path.join(folder, "pulse-runtime")
        os.mkdir(self.runtime, 0o700)
        self.env = {**os.environ, "XDG_RUNTIME_DIR": self.runtime, "HOME": self.runtime}
        self.env.pop("PULSE_SERVER", None)
        self.heard = os.path.join(folder, "heard.raw")
        self.log = os.path.join(folder, "pulseaudio.log")
        self.server = self.recorder = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        stop(self.recorder)
        stop(self.server)

    def _start(self):
        with open(self.log, "wb") as log:
            # Without rewinds, as a sound card's sink: the null sink otherwise renders up
            # to two seconds ahead, and each stream's close waits for that to drain.
            self.server = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                 "--use-pid-file=no", "--log-target=stderr",
                 "-L", f"module-null-sink sink_name={SINK} norewinds=1",
                 "-L", "module-native-protocol-unix"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + START_TIMEOUT_S
        while self.pactl("info").returncode != 0:
            if time.monotonic() > deadline or self.server.poll() is not None:
                with open(self.log, errors="replace") as log:
                    raise Failure("the PulseAudio server did not start:\n" + log.read())
            time.sleep(0.1)
        self.pactl("set-default-sink", SINK)
        if not self.record:
            return
        self.recorder = subprocess.Popen(
            ["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le",
             f"--rate={SAMPLE_RATE}", "--channels=1", self.heard],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)

    def pactl(self, *arguments):
        return subprocess.run(["pactl", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=START_TIMEOUT_S)

    def settings(self):
        """What a program needs to play through this server."""
        return {"SDL_AUDIODRIVER": "pulseaudio", "XDG_RUNTIME_DIR": self.runtime,
                "HOME": self.runtime}

    def playing_streams(self):
        """How many streams the sink is playing now, the recorder's not among them."""
        return len(self.pactl("list", "short", "sink-inputs").stdout.splitlines())

    def pid(self):
        return self.server.pid
