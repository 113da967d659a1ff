// SPDX-License-Identifier: MIT
// linkpeel's command table and the program built around it.
#ifndef LINKPEEL_CMD_LINKPEEL_CONFIG_H_
#define LINKPEEL_CMD_LINKPEEL_CONFIG_H_

#include <string_view>
#include <vector>

#include "linkpeel/dispatch/dispatch.h"

namespace linkpeel::cmd {

// all, scheme, user, password and path, in this order; new records each call.
std::vector<dispatch::Command> configCommands();

// The application description for a program started as programPath.
dispatch::App makeApp(std::string_view programPath);

// The whole program on the current process: dispatches its command line
// and reports a failure, the one place that does, and the one that chooses
// the exit status. Returns 0; 3 after the error's text alone on standard
// error when a help topic names no command; or 1 after the fatal record.
// (A write into a pipe whose reader has gone ends the process by SIGPIPE
// instead, inside platform::write.)
int runMain();

// The tool's new handler: an allocation that cannot be met ends the run with
// the record "cannot allocate memory" (logging::writeOutOfMemoryRecord,
// which allocates nothing) and status 1, instead of SIGABRT and no word.
[[noreturn]] void reportOutOfMemory();

}  // namespace linkpeel::cmd

#endif  // LINKPEEL_CMD_LINKPEEL_CONFIG_H_
