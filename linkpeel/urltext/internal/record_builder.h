// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext (not installed).
//
// Fills a URLRecord's one buffer, field by field. Decoding never makes a
// field longer, so room for the input's size holds every field but a kept
// written path, the one case that may grow the buffer.
#ifndef LINKPEEL_URLTEXT_INTERNAL_RECORD_BUILDER_H_
#define LINKPEEL_URLTEXT_INTERNAL_RECORD_BUILDER_H_

#include <cstddef>
#include <string_view>

#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext::internal {

// A component as written, with the number of escapes its decoding removes.
struct CodedPart {
  std::string_view written;
  std::size_t escapes = 0;

  std::size_t decodedSize() const { return written.size() - 2 * escapes; }
};

struct RecordAccess {
  static PathWriting pathWriting(const URLRecord& record) {
    return record.fields_.pathWriting;
  }
};

class URLRecordBuilder {
 public:
  // Fills record, which must be empty, with room for capacity bytes.
  URLRecordBuilder(URLRecord& record, std::size_t capacity) : record_(record) {
    record_.text_.reserve(capacity);
  }

  URLRecordBuilder(const URLRecordBuilder&) = delete;
  URLRecordBuilder& operator=(const URLRecordBuilder&) = delete;

  void scheme(std::string_view written);  // stored in lower case
  void opaque(std::string_view text) {
    record_.fields_.opaque = copy(text);
  }
  void user(CodedPart userName, CodedPart password, bool passwordSet);
  void host(CodedPart host) { record_.fields_.host = decode(host); }
  void path(CodedPart path) { record_.fields_.path = decode(path); }
  void pathWriting(PathWriting writing) {
    record_.fields_.pathWriting = writing;
  }
  void rawPath(std::string_view text) {
    record_.fields_.rawPath = copy(text);
  }
  void forceQuery(bool on) { record_.fields_.forceQuery = on; }
  void rawQuery(std::string_view text) {
    record_.fields_.rawQuery = copy(text);
  }
  void fragment(CodedPart fragment) {
    record_.fields_.fragment = decode(fragment);
  }

 private:
  URLRecord::Span copy(std::string_view text);
  URLRecord::Span decode(CodedPart part);

  URLRecord& record_;
};

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_RECORD_BUILDER_H_
