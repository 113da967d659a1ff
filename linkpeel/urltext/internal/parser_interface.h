// SPDX-License-Identifier: MIT
// Private to the library's sources and tests: not installed, not interface.
//
// The parser's interface inside the library: what its sources share to
// parse into a record, build one, edit one and read what the accessors do
// not show.
//
// URLRecordBuilder fills a URLRecord's one buffer, field by field. Decoding
// never makes a field longer, so room for the input's size holds every
// field but a kept written path, the one case that may grow the buffer.
#ifndef LINKPEEL_URLTEXT_INTERNAL_PARSER_INTERFACE_H_
#define LINKPEEL_URLTEXT_INTERNAL_PARSER_INTERFACE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/main_part.h"
#include "linkpeel/urltext/internal/written_path.h"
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
  static bool hasUser(const URLRecord& record) {
    return record.fields_.hasUser;
  }
  // The record's serialization when the parser already holds it.
  static std::optional<std::string_view> serialized(const URLRecord& record) {
    if (!record.fields_.textIsSerialized) return std::nullopt;
    return record.text_.view();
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
  // The same for the first size bytes (at most sixteen) of the copy
  // keepWhole made.
  void schemeAtStart(std::size_t size) {
    lowerCaseInPadded(whole_, size);
    record_.fields_.scheme = {0, size};
  }
  void opaque(std::string_view text) { record_.fields_.opaque = copy(text); }
  void user(CodedPart userName, CodedPart password, bool passwordSet);
  void host(CodedPart host) { record_.fields_.host = decode(host); }
  void path(CodedPart path) { record_.fields_.path = decode(path); }
  // The same, decoding a path of the copy where it stands, when its
  // written form is not kept: a long path then costs no second buffer.
  void pathDecodedInPlace(CodedPart path);
  void pathWriting(PathWriting writing) {
    record_.fields_.pathWriting = writing;
  }
  void rawPath(std::string_view text) { record_.fields_.rawPath = copy(text); }
  void forceQuery(bool on) { record_.fields_.forceQuery = on; }
  void rawQuery(std::string_view text) {
    record_.fields_.rawQuery = copy(text);
  }
  void fragment(CodedPart fragment) {
    record_.fields_.fragment = decode(fragment);
  }

  // Copies text whole, followed by kPadding zero bytes that scans may read
  // sixteen at a time, and returns the copy. Parts of the copy given later
  // without escapes become spans of it rather than copies. Call first.
  static constexpr std::size_t kPadding = 16;
  std::string_view keepWhole(std::string_view text);
  // The same for a text of internal::kShortTextMin to kShortTextMax bytes,
  // followed by zero bytes up to internal::kShortScanBytes for the short
  // scan; the record must have room for that many.
  std::string_view keepWholeShort(std::string_view text);
  // The copy is, as it stands, what serializeURL writes.
  void wholeIsSerialized() { record_.fields_.textIsSerialized = true; }

  // For a parse in place: the path, to be written back as it stands and
  // so left out of the record; or that the path needs the copy.
  void writtenPath(std::string_view path) { writtenPath_ = path; }
  std::optional<std::string_view> writtenPath() const { return writtenPath_; }
  void needCopy() { needsCopy_ = true; }
  bool needsCopy() const { return needsCopy_; }

 private:
  // A part of the copy is a span of it; anything else is appended.
  URLRecord::Span copy(std::string_view text) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(text.data()) -
                              reinterpret_cast<std::uintptr_t>(whole_);
    if (whole_ && at <= wholeSize_ && text.size() <= wholeSize_ - at) {
      return {static_cast<std::size_t>(at), text.size()};
    }
    return append(text);
  }
  URLRecord::Span decode(CodedPart part) {
    return part.escapes == 0 ? copy(part.written) : appendDecoded(part);
  }
  URLRecord::Span append(std::string_view text);
  URLRecord::Span appendDecoded(CodedPart part);

  URLRecord& record_;
  char* whole_ = nullptr;  // the copy keepWhole made, when it did
  std::size_t wholeSize_ = 0;
  std::optional<std::string_view> writtenPath_;
  bool needsCopy_ = false;
};

// What a parse builds the record for. kSerializing: it is only written
// back (appendSerializedURLText), so a path that serializing writes as it
// was written is kept as written in place of its decoding, which is then
// never made; such a record's path() is not the decoded path.
// kSerializingInPlace: the same, for parseURLTextInPlace.
enum class ParseFor { kRecord, kSerializing, kSerializingInPlace };

// parseURLText, with the shortcut for the commonest shape of short text
// (commonShape) or without it, step by step: both give the same result,
// which tests check.
// scanned, when given, is scanMainPart(text), made already.
Result<URLRecord, URLParseError> parseURLText(
    std::string_view text, bool commonShape,
    ParseFor purpose = ParseFor::kRecord,
    const MainPartScan* scanned = nullptr);

// For appendSerializedURLText, a text of kInPlaceTextMin bytes or more
// parsed where it stands, without the record's copy of it: every part but the
// path is copied into the record, and the path, which it writes back as
// written, is left out and given in path, a view of text (which must
// outlive it). The record is complete only with that path, and serializes
// only through appendRecord given it. nullopt when the path needs more
// than that (escapes to check one by one, bytes to encode), which a record
// for writing back would not spare: then parseURLText(text, true) decides,
// given the scan of text kept in scanned. A shorter text is left to the
// parse in the copy, which costs less than writing its parts one by one
// when it writes the copy whole; it sets neither path nor scanned.
constexpr std::size_t kInPlaceTextMin = 4096;
std::optional<Result<URLRecord, URLParseError>> parseURLTextInPlace(
    std::string_view text, std::optional<std::string_view>& path,
    std::optional<MainPartScan>& scanned);

// Edits a record where it stands, for the setters (edit.cc) and
// normalize: a part given new text has it appended to the record's buffer
// and its span moved there, leaving the old bytes behind. When the buffer
// would have to grow and those outweigh the bytes the parts hold, the parts
// are first copied into a buffer of their own, so that it stays within
// about twice what they hold however long the edits go on. Its end marks
// the record as no longer the text the parser kept whole.
class URLRecordEditor {
 public:
  using Span = URLRecord::Span;
  using Fields = URLRecord::Fields;

  explicit URLRecordEditor(URLRecord& record)
      : record_(record), fields_(record.fields_) {}
  URLRecordEditor(const URLRecordEditor&) = delete;
  URLRecordEditor& operator=(const URLRecordEditor&) = delete;
  ~URLRecordEditor();

  Fields& fields() { return fields_; }

  // Whether text lies in the record's buffer, which an edit may move: a
  // text read after the first copy into the record must not.
  bool holds(std::string_view text) const;
  // Points span at a copy of text, which may lie in the buffer itself.
  void copy(Span Fields::*span, std::string_view text);
  // The same, in lower case.
  void copyLowerCase(Span Fields::*span, std::string_view text);
  // Points span at the decoding of part, whose escapes are valid.
  void decode(Span Fields::*span, CodedPart part);
  // Sets the path to the decoding of written, a valid written path (see
  // internal/written_path.h) of that form that does not lie in the buffer,
  // kept beside it when it is not its canonical encoding.
  void writtenPath(std::string_view written, const WrittenPathForm& form);

 private:
  std::size_t heldBytes() const;
  char* room(std::size_t n);
  void commit(Span Fields::*span, std::size_t n);
  void compact(std::size_t n);

  URLRecord& record_;
  Fields& fields_;
};

// A record of parts exactly as given, with rawPath in place of parts.rawPath:
// the decoded fields are copied as they are, and nothing is checked.
// fromParts checks first; tests build records that parsing never makes.
URLRecord recordOfParts(const URLParts& parts, std::string_view rawPath);

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_PARSER_INTERFACE_H_
