#include "platform/host/system/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the process does with each of these signals, as "HUP ignored INT handled ...".
std::string Dispositions() {
  const std::pair<int, const char*> signals[] = {
      {SIGHUP, "HUP"},   {SIGINT, "INT"},           {SIGTERM, "TERM"}, {SIGALRM, "ALRM"},
      {SIGUSR1, "USR1"}, {SIGXCPU, "XCPU"},         {SIGPIPE, "PIPE"}, {SIGXFSZ, "XFSZ"},
      {SIGSEGV, "SEGV"}, {SIGRTMIN + 1, "RTMIN+1"}, {SIGCHLD, "CHLD"}, {SIGTRAP, "TRAP"}};
  std::string text;
  for (const auto& [number, name] : signals) {
    struct sigaction action{};
    sigaction(number, nullptr, &action);
    const char* what = action.sa_handler == SIG_IGN   ? "ignored"
                       : action.sa_handler == SIG_DFL ? "default"
                                                      : "handled";
    text += std::string(name) + " " + what + " ";
  }
  return text;
}

// Runs in a death test's child, so that the test process keeps its own dispositions:
// the caller ignored SIGHUP and SIGINT (nohup, a shell's background job); the process
// takes the rest, and a child it forks for a job of its own is back where the caller
// started it.
[[noreturn]] void PrepareAndFork() {
  signal(SIGHUP, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  host::PrepareProcess();
  std::fprintf(stderr, "process: %s\n", Dispositions().c_str());
  const pid_t child = fork();
  if (child == 0) {
    host::RestoreStartingSignals();
    std::fprintf(stderr, "child: %s\n", Dispositions().c_str());
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::exit(status);
}

TEST(ProcessTest, TakesWhatEndsTheProcessKeepsWhatTheCallerIgnoredAndHandsThatToChildren) {
  EXPECT_EXIT(PrepareAndFork(), ::testing::ExitedWithCode(0),
              "process: HUP ignored INT ignored TERM handled ALRM handled USR1 handled XCPU "
              "handled PIPE ignored XFSZ ignored SEGV handled RTMIN\\+1 handled CHLD default "
              "TRAP default \n"
              // SIGSEGV as the process started: a sanitizer build's has its report.
              "child: HUP ignored INT ignored TERM default ALRM default USR1 default XCPU "
              "default PIPE default XFSZ default SEGV \\w+ RTMIN\\+1 default CHLD default "
              "TRAP default \n");
}

TEST(ProcessTest, NamesSignalsAsTheShellDoes) {
  const std::pair<int, std::string> cases[] = {{SIGTERM, "SIGTERM"},
                                               {SIGXCPU, "SIGXCPU"},
                                               {SIGRTMIN, "SIGRTMIN"},
                                               {SIGRTMIN + 3, "SIGRTMIN+3"},
                                               {SIGCHLD, "signal 17"}};
  for (const auto& [number, name] : cases) EXPECT_EQ(host::SignalName(number), name) << number;
}

}  // namespace
