// Preloaded into a binary: acts just before the program opens a scratch picture to load
// it (read-only, not following links), the moment between the save and the load that
// a test cannot otherwise reach. QUAVLIN_SHIM_NAME names the file ("back.jpg"), and
// QUAVLIN_SHIM_ACTION says what happens then:
//   garbage    the file is overwritten with garbage that still starts like a JPEG
//   signal:N   the process sends itself signal N and goes on
//   hang:N     the process sends itself signal N and then never returns, as a call
//              stuck in a library would
// QUAVLIN_SHIM_FLOCK makes flock fail as a file system that takes no locks does:
// ENOLCK or EOPNOTSUPP on a folder (a network mount whose lock service does not
// answer), or ENOLCK:all on every file.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*OpenFunction)(const char*, int, ...);

static int IsTarget(const char* path, int flags) {
  const char* name = getenv("QUAVLIN_SHIM_NAME");
  if (name == NULL || (flags & O_CREAT) || !(flags & O_NOFOLLOW)) return 0;
  const char* slash = strrchr(path, '/');
  return strcmp(slash ? slash + 1 : path, name) == 0;
}

static void FillWithGarbage(OpenFunction real_open, const char* path) {
  const int fd = real_open(path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char garbage[4096] = {0xFF, 0xD8, 0xFF};
  unsigned state = 12345;
  for (size_t i = 3; i < sizeof garbage; ++i) {
    state = state * 1103515245u + 12345u;
    garbage[i] = (unsigned char)(state >> 16);
  }
  (void)!write(fd, garbage, sizeof garbage);
  close(fd);
}

static void Act(OpenFunction real_open, const char* path) {
  const char* action = getenv("QUAVLIN_SHIM_ACTION");
  if (action == NULL) return;
  if (strcmp(action, "garbage") == 0) {
    FillWithGarbage(real_open, path);
  } else if (strncmp(action, "signal:", 7) == 0) {
    raise(atoi(action + 7));
  } else if (strncmp(action, "hang:", 5) == 0) {
    raise(atoi(action + 5));
    for (;;) pause();
  }
}

static int Open(const char* symbol, const char* path, int flags, va_list args) {
  OpenFunction real_open;
  // POSIX's way to turn dlsym's object pointer into a function pointer.
  *(void**)&real_open = dlsym(RTLD_NEXT, symbol);
  const mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  if (IsTarget(path, flags)) Act(real_open, path);
  return real_open(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = Open("open", path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = Open("open64", path, flags, args);
  va_end(args);
  return fd;
}

int flock(int fd, int operation) {
  typedef int (*FlockFunction)(int, int);
  FlockFunction real_flock;
  *(void**)&real_flock = dlsym(RTLD_NEXT, "flock");
  const char* refusal = getenv("QUAVLIN_SHIM_FLOCK");
  if (refusal != NULL) {
    struct stat info;
    const int every_file = strstr(refusal, ":all") != NULL;
    if (every_file || (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))) {
      errno = strncmp(refusal, "EOPNOTSUPP", 10) == 0 ? EOPNOTSUPP : ENOLCK;
      return -1;
    }
  }
  return real_flock(fd, operation);
}
