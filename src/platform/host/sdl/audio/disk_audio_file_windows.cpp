#include "platform/host/sdl/audio/disk_audio_file.h"

namespace host {

// A pipe that nobody reads cannot stand at a file's name on Windows: the disk driver's
// file is an ordinary one, and its writes do not block.
void UnblockDiskAudioFile() {}

}  // namespace host
