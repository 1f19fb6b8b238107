// Tones through SDL audio. The device opens on the first tone, so a run without tones
// never touches the sound system; each tone is queued whole and waited for.
#pragma once

#include <SDL_audio.h>

namespace host {

class SdlTonePlayer {
 public:
  SdlTonePlayer() = default;
  ~SdlTonePlayer();
  SdlTonePlayer(const SdlTonePlayer&) = delete;
  SdlTonePlayer& operator=(const SdlTonePlayer&) = delete;

  // Returns when the tone has been heard, about `ms` after the call. With no audio
  // device it waits the same time in silence, so the program keeps its rhythm.
  void Play(int hz, int ms);

  // Closes the device and the audio subsystem; the next tone opens them again.
  void Close();

 private:
  bool Open();

  SDL_AudioDeviceID device_ = 0;
  bool open_failed_ = false;
  int buffer_ms_ = 0;
};

}  // namespace host
