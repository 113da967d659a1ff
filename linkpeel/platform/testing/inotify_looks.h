// SPDX-License-Identifier: MIT
// Test only: whether inotify reports an open that only looks (O_PATH), as
// older kernels do. Where it does, a test that watches for IN_OPEN cannot
// tell a look from an open, and watches for the reads (IN_ACCESS) instead.
#ifndef LINKPEEL_PLATFORM_TESTING_INOTIFY_LOOKS_H_
#define LINKPEEL_PLATFORM_TESTING_INOTIFY_LOOKS_H_

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace linkpeel::platform {

// Makes and removes a file named stem + the process ID.
inline bool inotifyReportsLooks(const std::string& stem) {
  const std::string probe = stem + std::to_string(getpid());
  std::FILE* created = std::fopen(probe.c_str(), "w");
  if (created) std::fclose(created);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  inotify_add_watch(watch, probe.c_str(), IN_OPEN);
  close(open(probe.c_str(), O_PATH | O_CLOEXEC));
  alignas(inotify_event) char events[4096];
  const bool reported = read(watch, events, sizeof events) > 0;
  close(watch);
  std::remove(probe.c_str());
  return reported;
}

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_TESTING_INOTIFY_LOOKS_H_
