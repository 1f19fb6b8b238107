// Tones through SDL audio. The device starts opening, in the background, once the
// display is taken: a sound server may take a tenth of a second to start, and the first
// tone would otherwise be silent while it does. Once a tone has played out the device is
// closed, in the background too, and the next tone opens it again (a few milliseconds
// on a running server): an open device costs its audio thread and the sound server a
// wake-up every buffer to feed and mix silence, and the program is silent nearly always.
//
// Nothing here waits on the device without a bound: a tone's call returns after its own
// length by the clock, whatever the device does, and the device is opened and closed on
// threads of their own (DetachableCall), so that one which stops taking samples, or
// never opens, costs a silent tone or a close cut short, never a hang.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <list>
#include <memory>
#include <optional>

#include "platform/host/sdl/audio/detachable_call.h"

namespace host {

class SdlTonePlayer {
 public:
  SdlTonePlayer() = default;
  ~SdlTonePlayer();
  SdlTonePlayer(const SdlTonePlayer&) = delete;
  SdlTonePlayer& operator=(const SdlTonePlayer&) = delete;

  // Starts opening the device, unless it is open or opening already.
  void OpenAhead();

  // Queues the tone behind any still sounding and returns `ms` after the call. With no
  // audio device, or one still opening at the tone's end, it waits the same time in
  // silence, so the program keeps its rhythm.
  void Play(int hz, int ms);

  // Starts closing the device, in the background, once every tone queued on it has
  // played out; the next tone opens it again. Call it often (the host does, each frame).
  void Rest();

  // Lets the last tone play out, closes the device and the audio subsystem, all within
  // the longest tone's length plus 100 ms; the next tone opens them again. A device
  // that does not close in that time is left open for good (SoundSystemAbandoned).
  void Close();

  // Whether a device was left open for good in this process. SDL's audio shut-down,
  // SDL_Quit's included, would wait on it forever, so nothing may call it then, and
  // every later tone is silent.
  static bool SoundSystemAbandoned();

 private:
  using Clock = std::chrono::steady_clock;
  struct Opening;

  SDL_AudioDeviceID Device(Clock::time_point deadline);
  bool StartOpening();
  // Whether every device that Rest set closing has closed, waiting until `deadline`.
  bool ClosedBy(Clock::time_point deadline);
  void TakeOpenedDevice();
  void Queue(int hz, int ms);
  void PlayOut(Clock::time_point until);
  // When the last tone queued has been heard whole.
  Clock::time_point SoundHeard() const;
  bool CloseDevice(Clock::time_point deadline);
  void Abandon();
  void Reset();

  bool audio_started_ = false;
  bool open_failed_ = false;
  std::shared_ptr<Opening> opening_;
  std::optional<DetachableCall> open_call_;
  SDL_AudioDeviceID device_ = 0;
  // Whether a tone was queued on the open device since it opened.
  bool tone_queued_ = false;
  // Devices that Rest has set closing, until they have closed.
  std::list<DetachableCall> closing_;
  // Whether the verbose line has said what the device is: once a run, not at each open.
  bool described_ = false;
  bool disk_driver_ = false;
  Clock::duration buffer_{};
  Clock::duration longest_tone_{};
  Clock::time_point sound_ends_{};
};

}  // namespace host
