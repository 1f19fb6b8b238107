#include "platform/host/sdl/sdl_tone_player.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/sdl/verbose_log.h"
#include "platform/host/tone.h"

namespace host {

namespace {

constexpr int kSampleRate = 48000;
// 512 samples is 10.7 ms at 48 kHz: the end of a tone is heard that soon after its last
// sample leaves the queue, and the buffer is still long enough not to run dry on a busy
// machine. A larger buffer would hold every 50 ms tone noticeably longer.
constexpr Uint16 kBufferSamples = 512;
// A device that stops taking samples (unplugged, say) must not hang the program: give
// up on a tone this long after it should have ended.
constexpr Uint32 kGiveUpAfterMs = 500;

}  // namespace

SdlTonePlayer::~SdlTonePlayer() { Close(); }

bool SdlTonePlayer::Open() {
  if (device_ != 0) return true;
  // One failure is taken as final for the run: retrying would cost every tone the
  // time of a failed open.
  if (open_failed_) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    VerboseLog("no audio (%s); tones are silent", SDL_GetError());
    open_failed_ = true;
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  SDL_AudioSpec granted{};
  // No allowed changes: SDL converts to whatever the device takes, so the samples are
  // always made at 48 kHz mono.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, 0);
  if (device_ == 0) {
    VerboseLog("no audio device (%s); tones are silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_failed_ = true;
    return false;
  }
  buffer_ms_ = static_cast<int>((granted.samples * 1000 + granted.freq - 1) / granted.freq);
  VerboseLog("audio: %s, %d Hz, %d channel(s), %d-sample buffer (%d ms)",
             SDL_GetCurrentAudioDriver(), granted.freq, granted.channels, granted.samples,
             buffer_ms_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlTonePlayer::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlTonePlayer::Play(int hz, int ms) {
  if (ms <= 0) return;
  const Uint32 start = SDL_GetTicks();
  const std::vector<int16_t> samples = SynthesizeTone(hz, ms, kSampleRate);
  if (!Open() || SDL_QueueAudio(device_, samples.data(),
                                static_cast<Uint32>(samples.size() * sizeof(int16_t))) != 0) {
    SDL_Delay(static_cast<Uint32>(ms));
    return;
  }
  const Uint32 give_up = start + static_cast<Uint32>(ms) + kGiveUpAfterMs;
  while (SDL_GetQueuedAudioSize(device_) > 0) {
    if (SDL_TICKS_PASSED(SDL_GetTicks(), give_up)) {
      SDL_ClearQueuedAudio(device_);
      return;
    }
    SDL_Delay(1);
  }
  // The queue empties when its last samples enter the device buffer, which still has
  // to play them out.
  SDL_Delay(static_cast<Uint32>(buffer_ms_));
}

}  // namespace host
