// Output that other programs compare byte for byte.
#pragma once

namespace host {

// Has the standard output write exactly the bytes it is given: Windows' C library would
// otherwise write every line break as CR LF. Elsewhere there is nothing to do.
void MakeStandardOutputBinary();

}  // namespace host
