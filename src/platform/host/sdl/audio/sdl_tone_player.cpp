#include "platform/host/sdl/audio/sdl_tone_player.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/sdl/audio/disk_audio_file.h"
#include "platform/host/sdl/verbose_log.h"
#include "platform/host/tone.h"

namespace host {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// 512 samples is 10.7 ms at 48 kHz: the end of a tone is heard that soon after its last
// sample leaves the queue, and the buffer is still long enough not to run dry on a busy
// machine.
constexpr Uint16 kBufferSamples = 512;
// A second of sound still queued means the device has stopped taking samples: what it
// holds is dropped, or the queue would grow by every tone for the rest of the run.
constexpr Uint32 kStaleQueueBytes = kToneSampleRate * sizeof(int16_t);
// Closing takes at most the longest tone plus this, of which the close itself, after
// the last tone has played out, keeps kCloseShare: far more than a device that works
// needs to stop its thread.
constexpr milliseconds kCloseMargin{100};
constexpr milliseconds kCloseShare{50};
constexpr milliseconds kQueuePoll{1};
// A sound server holds what the device's buffer gave it for its own latency, and a
// closed stream's samples are dropped: the device plays this much silence after a tone
// before Rest closes it, which pushes the tone's end through. Well above what a server
// asked for SDL's latency holds (PulseAudio up to some 40 ms, measured in
// bench/NOTES.md; PipeWire's a quantum or two).
constexpr milliseconds kServerLatency{100};

// For the whole process, as SDL's audio state is.
std::atomic<bool> abandoned{false};

}  // namespace

// What the opening thread leaves for the player, read once the call has returned. The
// thread owns a share of it: an open that never returns outlives the player.
struct SdlTonePlayer::Opening {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec granted{};
  std::string error;

  void Open() {
    SDL_AudioSpec wanted{};
    wanted.freq = kToneSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    // No allowed changes: SDL converts to whatever the device takes, so the samples are
    // always made at 48 kHz mono.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, 0);
    if (device == 0) {
      // SDL keeps its error per thread.
      error = SDL_GetError();
      return;
    }
    SDL_PauseAudioDevice(device, 0);
  }
};

SdlTonePlayer::~SdlTonePlayer() { Close(); }

bool SdlTonePlayer::SoundSystemAbandoned() { return abandoned.load(); }

void SdlTonePlayer::OpenAhead() {
  if (!abandoned && !audio_started_ && !open_failed_) StartOpening();
}

void SdlTonePlayer::Play(int hz, int ms) {
  if (ms <= 0) return;
  // Timed from the call by the clock, not by the device: the program's rhythm is the
  // tone's own length, whatever the queue and the device's buffer still hold. The tone
  // is heard whole all the same, a buffer's time later, behind any tone before it.
  const Clock::time_point end = Clock::now() + milliseconds(ms);
  longest_tone_ = std::max<Clock::duration>(longest_tone_, milliseconds(ms));
  if (Device(end) != 0) Queue(hz, ms);
  std::this_thread::sleep_until(end);
}

// The open device, or 0 where there is none, or while it is still opening: an open is
// waited for until `deadline` at most, and a tone that comes before the device is
// silent.
SDL_AudioDeviceID SdlTonePlayer::Device(Clock::time_point deadline) {
  if (abandoned) return 0;
  if (device_ != 0 || open_failed_) return device_;
  // A device opens once the last one Rest set closing has closed: SDL's opens and
  // closes are not made to run at once. The tone waits for that as for the open.
  if (!open_call_ && (!ClosedBy(deadline) || !StartOpening())) return 0;
  if (!open_call_->FinishedBy(deadline)) return 0;
  TakeOpenedDevice();
  return device_;
}

bool SdlTonePlayer::StartOpening() {
  // One failure is taken as final for the run: retrying would cost every tone the time
  // of a failed open.
  if (!audio_started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      VerboseLog("no audio (%s); tones are silent", SDL_GetError());
      open_failed_ = true;
      return false;
    }
    audio_started_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    disk_driver_ = driver != nullptr && std::strcmp(driver, "disk") == 0;
  }
  opening_ = std::make_shared<Opening>();
  try {
    open_call_.emplace([opening = opening_] { opening->Open(); });
  } catch (const std::system_error& error) {
    VerboseLog("no audio (no thread to open the device on: %s); tones are silent", error.what());
    open_failed_ = true;
    return false;
  }
  return true;
}

void SdlTonePlayer::TakeOpenedDevice() {
  open_call_.reset();
  const std::shared_ptr<Opening> opened = std::exchange(opening_, nullptr);
  if (opened->device == 0) {
    VerboseLog("no audio device (%s); tones are silent", opened->error.c_str());
    open_failed_ = true;
    return;
  }
  device_ = opened->device;
  const SDL_AudioSpec& granted = opened->granted;
  buffer_ = microseconds(int64_t{granted.samples} * 1'000'000 / granted.freq);
  if (std::exchange(described_, true)) return;
  VerboseLog("audio: %s, %d Hz, %d channel(s), %d-sample buffer (%.1f ms)",
             SDL_GetCurrentAudioDriver(), granted.freq, granted.channels, granted.samples,
             std::chrono::duration<double, std::milli>(buffer_).count());
}

void SdlTonePlayer::Queue(int hz, int ms) {
  const std::vector<int16_t> samples = SynthesizeTone(hz, ms, kToneSampleRate);
  // It starts once the device's buffer takes it, after whatever is queued ahead of it.
  Clock::time_point starts = Clock::now() + buffer_;
  if (SDL_GetQueuedAudioSize(device_) > kStaleQueueBytes)
    SDL_ClearQueuedAudio(device_);
  else
    starts = std::max(starts, sound_ends_);
  if (SDL_QueueAudio(device_, samples.data(),
                     static_cast<Uint32>(samples.size() * sizeof(int16_t))) != 0) {
    return;
  }
  sound_ends_ = starts + milliseconds(ms);
  tone_queued_ = true;
}

bool SdlTonePlayer::ClosedBy(Clock::time_point deadline) {
  for (DetachableCall& close : closing_)
    if (!close.FinishedBy(deadline)) return false;
  closing_.clear();
  return true;
}

void SdlTonePlayer::Rest() {
  closing_.remove_if([](DetachableCall& close) { return close.FinishedBy(Clock::now()); });
  if (device_ == 0 || !tone_queued_ || Clock::now() < SoundHeard() ||
      SDL_GetQueuedAudioSize(device_) > 0) {
    return;
  }
  // The close waits for SDL's audio thread to stop, a buffer's time, and on some
  // servers for the stream to drain: off the program's thread.
  const SDL_AudioDeviceID device = device_;
  try {
    closing_.emplace_back([device] { SDL_CloseAudioDevice(device); });
  } catch (const std::system_error&) {
    // With no thread to spare the device stays open, and costs its silence.
    return;
  }
  device_ = 0;
  tone_queued_ = false;
}

// The queue empties when the device's buffer takes its last samples, the buffer then
// plays them, and a sound server holds them for its latency; all are waited for until
// `until` at most.
void SdlTonePlayer::PlayOut(Clock::time_point until) {
  while (SDL_GetQueuedAudioSize(device_) > 0 && Clock::now() < until)
    std::this_thread::sleep_for(kQueuePoll);
  std::this_thread::sleep_until(std::min(SoundHeard(), until));
}

SdlTonePlayer::Clock::time_point SdlTonePlayer::SoundHeard() const {
  return disk_driver_ ? sound_ends_ : sound_ends_ + kServerLatency;
}

void SdlTonePlayer::Close() {
  if (!audio_started_) return;
  const Clock::time_point deadline = Clock::now() + longest_tone_ + kCloseMargin;
  if (open_call_) {
    if (!open_call_->FinishedBy(deadline)) {
      Abandon();
      return;
    }
    TakeOpenedDevice();
  }
  if (device_ != 0) {
    PlayOut(deadline - kCloseShare);
    if (!CloseDevice(deadline)) {
      Abandon();
      return;
    }
  }
  if (!ClosedBy(deadline)) {
    Abandon();
    return;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  Reset();
}

// SDL_CloseAudioDevice joins SDL's audio thread, which a device that stopped taking
// samples holds in a write for good: the close runs on a thread of its own and is given
// up at the deadline.
bool SdlTonePlayer::CloseDevice(Clock::time_point deadline) {
  const SDL_AudioDeviceID device = std::exchange(device_, 0);
  try {
    DetachableCall close([device] { SDL_CloseAudioDevice(device); });
    return close.FinishedBy(deadline);
  } catch (const std::exception&) {
    // With no thread (or memory) to spare the close runs here, unbounded: left open, the
    // device would never finish what it writes, and SDL's audio thread did start, so
    // the device worked a moment ago. Close runs in destructors, where nothing may throw.
    SDL_CloseAudioDevice(device);
    return true;
  }
}

// The device, or its open, is left to itself for the rest of the process: SDL's audio
// is never called again, and the files the device writes stop holding the exit.
void SdlTonePlayer::Abandon() {
  abandoned = true;
  VerboseLog("the sound device did not close in time; it is left open");
  if (disk_driver_) UnblockDiskAudioFile();
  open_call_.reset();
  Reset();
}

void SdlTonePlayer::Reset() {
  audio_started_ = false;
  open_failed_ = false;
  opening_.reset();
  device_ = 0;
  tone_queued_ = false;
  closing_.clear();
  described_ = false;
  disk_driver_ = false;
  buffer_ = {};
  longest_tone_ = {};
  sound_ends_ = {};
}

}  // namespace host
