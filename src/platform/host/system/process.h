// What a program must settle about its process before anything else runs, and how a
// termination signal ends it. Both binaries call PrepareProcess first thing in main.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT: the first asks the program to finish the way
// Escape does (the hosts turn TerminationSignal() into a close request at their next
// poll). If it has not ended 1.5 s later, being stuck in some library call, or if a
// second such signal comes, the process removes its owned files and exits at once with
// 128 + the signal.
#pragma once

namespace host {

// Opens whichever of the descriptors 0, 1 and 2 are closed on /dev/null, so that no
// file a library opens later takes their place and receives our messages. Ignores
// SIGXFSZ, so that a write over the file size limit fails (EFBIG) and takes the
// ordinary error path instead of killing the process. Installs the termination
// handlers.
void PrepareProcess();

// The first termination signal received, or 0.
int TerminationSignal();

}  // namespace host
