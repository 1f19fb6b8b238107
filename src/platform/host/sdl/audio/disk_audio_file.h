// SDL's disk audio driver, which the tests use, writes the device's samples through a
// stdio stream into the file that SDL_DISKAUDIOFILE names (sdlaudio.raw by default).
// Where that file is a pipe nobody reads, the driver's thread blocks in a write for
// good, and exit() would block the same way: it flushes every stream, that one too.
#pragma once

namespace host {

// Makes every descriptor of this process that is open on that file non-blocking, so
// that a flush into a full pipe fails at once. Only for a device left open for good:
// the stream's last samples are lost.
void UnblockDiskAudioFile();

}  // namespace host
