// Fills a URLRecord's one buffer: the total size is known before the first
// byte is written, so the buffer is allocated once.
#ifndef LINKPEEL_URLTEXT_INTERNAL_RECORD_BUILDER_H_
#define LINKPEEL_URLTEXT_INTERNAL_RECORD_BUILDER_H_

#include <cstddef>
#include <string_view>

#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

// A component as written, with the number of escapes its decoding removes.
struct CodedPart {
  std::string_view written;
  std::size_t escapes = 0;

  std::size_t decodedSize() const { return written.size() - 2 * escapes; }
};

class URLRecordBuilder {
 public:
  explicit URLRecordBuilder(std::size_t capacity) {
    record_.text_.reserve(capacity);
  }

  void scheme(std::string_view written);  // stored in lower case
  void schemeAsGiven(std::string_view text) { record_.scheme_ = copy(text); }
  void opaque(std::string_view text) { record_.opaque_ = copy(text); }
  void user(CodedPart userName, CodedPart password, bool passwordSet);
  void host(CodedPart host) { record_.host_ = decode(host); }
  void path(CodedPart path) { record_.path_ = decode(path); }
  void rawPath(std::string_view text) { record_.rawPath_ = copy(text); }
  void forceQuery(bool on) { record_.forceQuery_ = on; }
  void rawQuery(std::string_view text) { record_.rawQuery_ = copy(text); }
  void fragment(CodedPart fragment) { record_.fragment_ = decode(fragment); }

  URLRecord take() && { return std::move(record_); }

 private:
  URLRecord::Span copy(std::string_view text);
  URLRecord::Span decode(CodedPart part);

  URLRecord record_;
};

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_INTERNAL_RECORD_BUILDER_H_
