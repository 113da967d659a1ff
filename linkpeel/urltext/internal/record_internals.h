// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext, not part of its interface: what URLRecord
// keeps for the parser and the serialiser alone. Installed because
// url_record.h includes it; do not use it from outside the library.
#ifndef LINKPEEL_URLTEXT_INTERNAL_RECORD_INTERNALS_H_
#define LINKPEEL_URLTEXT_INTERNAL_RECORD_INTERNALS_H_

namespace linkpeel::urltext::internal {

// Fills a record (parser_interface.h).
class URLRecordBuilder;
// Reads what a record keeps for the serialiser (parser_interface.h).
struct RecordAccess;
// Edits a record where it stands, for its setters (edit.cc).
class URLRecordEditor;

// How serializeURL writes the path, when the parser already knows:
// kPath: path() needs no encoding; kRawPath: rawPath() is a valid encoding
// of path(); kUnknown: to be found out.
enum class PathWriting : unsigned char { kUnknown, kPath, kRawPath };

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_RECORD_INTERNALS_H_
