// What a program must settle about its process before anything else runs, and how a
// signal ends it. Both binaries call PrepareProcess first thing in main.
//
// Every catchable signal whose default action ends the process, but the faults
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGXCPU, the real-time signals
// and the rest): the first asks the program to finish the way Escape does (the hosts
// turn TerminationSignal() into a close request at their next poll). If it has not
// ended 1.5 s later, being stuck in some library call, or if a second such signal
// comes, the process removes its owned files and exits at once with 128 + the signal.
// A signal the process was started with ignored stays ignored (nohup, a shell's
// background job), and so it stays in every child.
//
// SIGPIPE is ignored: a write to a pipe nobody reads fails with EPIPE, which is no
// reason to stop. The faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS) keep
// what was there before (the default, or a sanitizer's report), after a last removal
// of the owned files. On Windows the console's events stand for the signals
// (windows/process.cpp).
#pragma once

#include <string>

namespace host {

// Opens whichever of the descriptors 0, 1 and 2 are closed on /dev/null, so that no
// file a library opens later takes their place and receives our messages. Ignores
// SIGXFSZ, so that a write over the file size limit fails (EFBIG) and takes the
// ordinary error path instead of killing the process, and SIGPIPE. Installs the
// handlers.
void PrepareProcess();

// The first termination signal received, or 0.
int TerminationSignal();

// "SIGTERM", "SIGRTMIN+3": the signal's name as the shell spells it.
std::string SignalName(int signal);

// POSIX: in a child forked to do a job of its own, before it does anything else: every signal
// PrepareProcess took goes back to what the process was started with, the default or
// ignored, so the child dies of what would have killed the caller's process. Async-
// signal-safe, as a child of a process with threads needs.
void RestoreStartingSignals();

}  // namespace host
