// SPDX-License-Identifier: MIT
// The segments of a record's path as it is written, escapes kept: each is
// the text after a "/" of the written path up to the next "/" or the end,
// so that an escaped "/" ("%2F") stays inside its segment, where
// pathSegments (segments.h), which walks the decoded path, divides there.
// They are the segments the segment edits of URLRecord (pushSegment,
// popSegment, insertSegment, replaceSegment, eraseSegment) count.
//
//   auto url = parseURLText("https://h/docs/a%2Fb/c%20d");
//   for (std::string_view s : writtenSegments(*url)) use(s);
//       // "docs", "a%2Fb", "c%20d"
//   percentDecode("a%2Fb", Mode::kPath);  // "a/b", one segment's name
//
// The written path is rawPath() when the record keeps one, with each byte
// that a written path may not hold as it stands (a space, a byte 0x80 to
// 0xFF, ...) escaped; otherwise the path as serializeURL encodes it. It is
// what escapedPath gives, but where the record keeps a written path that
// serializeURL does not write as it stands: escapedPath then encodes the
// decoded path afresh, and its "%2F" become "/". Otherwise segments are
// counted as pathSegments counts them: "/" alone is one empty segment, an
// empty path has none, and the text before the first "/" of a relative
// path is no segment.
#ifndef LINKPEEL_URLTEXT_WRITTEN_SEGMENTS_H_
#define LINKPEEL_URLTEXT_WRITTEN_SEGMENTS_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

/// The segments of a record's written path (see the top of
/// written_segments.h). It holds a copy of that path, so it does not
/// borrow the record; the segments it gives are views of its copy, valid
/// as long as it lives, as the elements of a container are: copy one to
/// keep it past a loop over a temporary WrittenSegments.
class WrittenSegments {
 public:
  /// Walks the segments in order, giving each as a view.
  using Iterator = PathSegments::Iterator;

  /// The segments of record's written path.
  LINKPEEL_URLTEXT_API explicit WrittenSegments(const URLRecord& record);

  /// The first segment; end() when the path holds no "/".
  Iterator begin() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return PathSegments::borrowing(path_).begin();
  }
  /// Past the last segment.
  Iterator end() const& { return Iterator(); }
  /// The number of segments: the number of "/" in the written path.
  LINKPEEL_URLTEXT_API std::size_t size() const;
  /// The whole written path the segments divide.
  std::string_view path() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return path_;
  }

  /// Refused: the segments of a temporary would dangle at the end of the
  /// statement; so are end() and path() of a temporary.
  Iterator begin() const&& = delete;
  /// Refused on a temporary, as begin().
  Iterator end() const&& = delete;
  /// Refused on a temporary, as begin().
  std::string_view path() const&& = delete;

 private:
  std::string path_;
};

/// The segments of record's written path: WrittenSegments(record).
inline WrittenSegments writtenSegments(const URLRecord& record) {
  return WrittenSegments(record);
}

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_WRITTEN_SEGMENTS_H_
