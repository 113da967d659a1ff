// SPDX-License-Identifier: MIT
// Reading the file that a TZ value names, without acting on whatever else
// the name may lead to. Opening a FIFO releases a writer waiting for a
// reader, and opening some devices acts (a watchdog starts counting, a tape
// rewinds), so the name is opened only to be looked at (O_PATH, which opens
// no FIFO or device), and only a regular file of a zone file's size is then
// opened again, through that descriptor, to be read. Between the look and
// the read the name may come to mean something else; the descriptor cannot.
//
//   if (auto bytes = readZoneFile("/etc/localtime")) parseZone(bytes->view());
#ifndef LINKPEEL_LOGGING_ZONE_FILE_H_
#define LINKPEEL_LOGGING_ZONE_FILE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace linkpeel::logging {

inline constexpr std::size_t kMaxZoneFileBytes = 1 << 20;

// A file's bytes, in a buffer the read fills without clearing it first.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;

  std::string_view view() const { return {data.get(), size}; }
};

// Opens for reading the file that a descriptor opened with O_PATH stands
// for, and returns the new descriptor, or -1.
using ReopenForReading = int (*)(int lookingDescriptor);

// Through /proc/self/fd/N, where the kernel opens the very file the
// descriptor holds, not whatever its name means by then. -1 where /proc is
// not mounted.
int reopenThroughProc(int lookingDescriptor);

// The whole of a regular file of 1 to kMaxZoneFileBytes bytes, or nullopt:
// for anything else (a FIFO, a terminal, a device, a directory), which is
// never opened but to be looked at; for a file of size 0 (as /proc reports)
// or over the limit, which is not opened for reading either; when the file
// cannot be opened again through its descriptor (then nothing is opened by
// name instead) or what that gives is not the file looked at; and when
// reading fails. No more bytes are read than the size the reopened file
// reports. Never waits. The tool reopens through /proc; a test gives
// `reopen` of its own.
std::optional<FileBytes> readZoneFile(
    const std::string& path, ReopenForReading reopen = reopenThroughProc);

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_ZONE_FILE_H_
