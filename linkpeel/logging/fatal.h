// SPDX-License-Identifier: MIT
// The fatal log operation: one record on standard error, for the error that
// ends the run. The entry point, the one place that reports a failure,
// writes it and then ends the process with status 1.
//
//   logging::writeFatalRecord(done.error().text());
//   return 1;
//
// On a terminal the record is coloured and counts seconds since start;
// otherwise it is a plain key=value line with the local time.
#ifndef LINKPEEL_LOGGING_FATAL_H_
#define LINKPEEL_LOGGING_FATAL_H_

#include <string_view>

namespace linkpeel::logging {

// Writes the record for message. If the record cannot be written, says so
// once on standard error; the run fails with status 1 either way.
void writeFatalRecord(std::string_view message);

// Writes the record of an allocation that could not be met, whose message
// is "cannot allocate memory", allocating nothing: in the layout standard
// error calls for, with the time in UTC in the plain one, since the local
// zone is read from its file into memory. Says so, as writeFatalRecord does,
// if it cannot be written.
void writeOutOfMemoryRecord();

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_FATAL_H_
