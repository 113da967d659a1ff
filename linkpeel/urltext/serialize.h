// SPDX-License-Identifier: MIT
// serializeURL: a URLRecord (url_record.h) written back as text, in the
// normal form that parseURLText reads back to an equal record.
//
//   auto parsed = linkpeel::urltext::parseURLText("HTTPS://h/a b");
//   serializeURL(*parsed);  // "https://h/a%20b"
//
// The normal form of a text is not always the text itself:
// - an empty authority, which a record cannot hold, is dropped with its
//   "//" when nothing follows it: "file://" is written "file:", while
//   "file:///x" keeps its "//" before the path;
// - the scheme is written in lower case, an empty fragment or its "#" are
//   dropped ("ftp://h/p#" is "ftp://h/p"), and the user information and the
//   fragment are percent-encoded afresh from their decoding ("ftp://u%7e@h/"
//   is "ftp://u~@h/");
// - a written path is kept while it is a valid encoding of the path
//   ("ftp://h/a%2Fb" stays), and otherwise encoded afresh from the decoded
//   path, which loses its escapes ("ftp://h/a%2Fb c" is "ftp://h/a/b%20c").
// The opaque part and the query are written exactly as they were given.
//
// appendSerializedURL writes the same text into a URLTextSink instead: a
// buffer of the caller's that is handed on each time it fills, so that the
// text of a long URL never exists whole.
//
//   class ToFile : public URLTextSink {
//    public:
//     ToFile(std::span<char> buffer, FILE* file)
//         : URLTextSink(buffer), file_(file) {}
//    private:
//     void takeText(std::string_view piece) override {
//       fwrite(piece.data(), 1, piece.size(), file_);
//     }
//     FILE* file_;
//   };
//   char buffer[4096];
//   ToFile out(buffer, stdout);
//   appendSerializedURL(out, *parsed);
//   out.flush();
#ifndef LINKPEEL_URLTEXT_SERIALIZE_H_
#define LINKPEEL_URLTEXT_SERIALIZE_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

namespace internal {
// Reaches into a sink's buffer for the serialiser (serialize_sink.cc).
struct SinkAccess;
}  // namespace internal

/// The normalised text of a record; empty for an empty record.
LINKPEEL_URLTEXT_API std::string serializeURL(const URLRecord& record);

/// Appends the normalised text of a record to out.
LINKPEEL_URLTEXT_API void appendSerializedURL(std::string& out,
                                              const URLRecord& record);

/// A bounded buffer that text is appended to and that is emptied into
/// takeText(), in order, each time it is full and on flush(). A piece that
/// fits in the room left is copied into the buffer; one that does not, and
/// is at least as long as the whole buffer, goes to takeText() directly,
/// after what was buffered, without being copied.
class LINKPEEL_URLTEXT_API URLTextSink {
 public:
  /// Buffers in buffer, which must outlive the sink.
  explicit URLTextSink(std::span<char> buffer)
      : start_(buffer.data()),
        next_(buffer.data()),
        end_(buffer.data() + buffer.size()) {}
  /// Not copied: two sinks would write into one buffer.
  URLTextSink(const URLTextSink&) = delete;
  /// Not assigned, as not copied.
  URLTextSink& operator=(const URLTextSink&) = delete;
  /// Hands on nothing: flush() first what must reach takeText().
  virtual ~URLTextSink() = default;

  /// Appends text: into the buffer while it has room.
  void append(std::string_view text) {
    if (text.size() <= room()) {
      if (!text.empty()) std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
      return;
    }
    appendPastRoom(text);
  }
  /// Appends one byte.
  void append(char byte) {
    if (next_ == end_)
      appendPastRoom(std::string_view(&byte, 1));
    else
      *next_++ = byte;
  }

  /// What the buffer holds: appended, not yet given to takeText().
  std::string_view buffered() const {
    return {start_, static_cast<std::size_t>(next_ - start_)};
  }
  /// Gives what the buffer holds, when it holds anything, to takeText().
  void flush();

 protected:
  /// Takes the next piece of the text; it is valid only during the call.
  virtual void takeText(std::string_view piece) = 0;

 private:
  friend struct internal::SinkAccess;

  std::size_t room() const { return static_cast<std::size_t>(end_ - next_); }
  void appendPastRoom(std::string_view text);

  char* start_;
  char* next_;
  char* end_;
};

/// Appends the normalised text of a record, serializeURL(record), to sink;
/// the end of it may stay in the sink's buffer until the caller flushes.
LINKPEEL_URLTEXT_API void appendSerializedURL(URLTextSink& sink,
                                              const URLRecord& record);

/// Parses text and appends its normalised text to sink: what
/// appendSerializedURL(sink, *parseURLText(text)) appends, or, with nothing
/// appended, the error parseURLText gives. For a program that only writes
/// the URL back: the decoded path, which a long URL's written path usually
/// makes unnecessary, is then not built.
LINKPEEL_URLTEXT_API Status<URLParseError> appendSerializedURLText(
    URLTextSink& sink, std::string_view text);

/// The path in the form serializeURL writes it: rawPath() when that is still
/// a valid encoding of path(), otherwise path() encoded afresh; where the
/// path begins the text (no scheme, host or user) and would begin with "//",
/// its second "/" is written "%2F", so that it cannot read back as an
/// authority ("%2F/a b" gives "/%2Fa%20b"). The "./" that serializeURL
/// writes before a path at the start whose first segment holds a ":" is no
/// part of the path, and is not given here. May borrow
/// from the record (then changed() is false), so it lives no longer than the
/// record; a temporary record is refused.
LINKPEEL_URLTEXT_API CodedText
escapedPath(const URLRecord& record LINKPEEL_URLTEXT_LIFETIME_BOUND);
/// Refused: the path of a temporary record would dangle at the end of the
/// statement.
CodedText escapedPath(const URLRecord&& record) = delete;

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_SERIALIZE_H_
