// SPDX-License-Identifier: MIT
// The segments of a record's decoded path: each is the text after a "/" up
// to the next "/" or the end. The tool's `path --path-index N` prints
// segment N of this walk.
//
//   auto url = parseURLText("ftp://h/a/b%20c//d/");
//   for (std::string_view s : pathSegments(*url)) use(s);
//       // "a", "b c", "", "d", ""
//
// Segments between two "/" may be empty, "/" alone is one empty segment and
// an empty path has none. The text before the first "/" is no segment: a
// relative path such as "a/b" gives "b" alone, and an opaque URL, whose
// path is empty, gives none. The path is the decoded one, so "%2F" in the
// written path divides segments too; walk escapedPath's text with
// PathSegments::borrowing to divide the written form instead.
#ifndef LINKPEEL_URLTEXT_SEGMENTS_H_
#define LINKPEEL_URLTEXT_SEGMENTS_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <concepts>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

/// A view of the segments of a path; it borrows the path it walks.
class PathSegments {
 public:
  /// Walks the segments in order.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;  ///< a forward walk
    using value_type = std::string_view;                  ///< what it gives
    using difference_type = std::ptrdiff_t;               ///< a count of steps
    using pointer = void;                ///< no pointer: it gives values
    using reference = std::string_view;  ///< a value, not a reference

    /// An iterator at the end of every walk.
    Iterator() = default;
    /// The segment here.
    std::string_view operator*() const {
      return rest_.substr(0, rest_.find('/'));
    }
    /// Moves to the next segment.
    Iterator& operator++() {
      const std::size_t slash = rest_.find('/');
      if (slash == std::string_view::npos) {
        rest_ = {};
        atEnd_ = true;
      } else {
        rest_.remove_prefix(slash + 1);
      }
      return *this;
    }
    /// Moves to the next segment, giving where it was.
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    /// Whether both stand at the same segment, or both at the end.
    bool operator==(const Iterator& other) const {
      return atEnd_ == other.atEnd_ &&
             (atEnd_ || rest_.data() == other.rest_.data());
    }

   private:
    friend class PathSegments;
    Iterator(std::string_view rest, bool atEnd) : rest_(rest), atEnd_(atEnd) {}
    std::string_view rest_;  // after the "/" that begins this segment
    bool atEnd_ = true;
  };

  /// The segments of path, a view of it: path must outlive this and every
  /// segment taken from it. Takes a string, array or view that is not a
  /// temporary.
  template <class S>
  requires std::convertible_to<const S&, std::string_view>
  static PathSegments borrowing(const S& path LINKPEEL_URLTEXT_LIFETIME_BOUND) {
    return PathSegments(std::string_view(path));
  }
  /// The same for a view made on the spot, such as the view() of a named
  /// CodedText: what it points to is the caller's to keep alive, as for any
  /// view.
  ///
  ///   const CodedText written = escapedPath(url);
  ///   for (std::string_view s : PathSegments::borrowing(written.view())) ...
  static PathSegments borrowing(std::string_view path) {
    return PathSegments(path);
  }
  /// A temporary that owns its text (a std::string), or a pointer made on
  /// the spot (c_str() of a temporary), would leave the segments dangling
  /// at the end of the statement.
  template <class S>
  static PathSegments borrowing(const S&& path) = delete;

  /// The first segment; end() when the path holds no "/".
  Iterator begin() const {
    const std::size_t slash = path_.find('/');
    if (slash == std::string_view::npos) return end();
    return {path_.substr(slash + 1), false};
  }
  /// Past the last segment.
  Iterator end() const { return {{}, true}; }

 private:
  friend PathSegments pathSegments(const URLRecord& record);
  explicit PathSegments(std::string_view path) : path_(path) {}
  std::string_view path_;
};

/// The segments of record.path(), borrowing the record: it must outlive
/// them, so a temporary record is refused.
inline PathSegments pathSegments(
    const URLRecord& record LINKPEEL_URLTEXT_LIFETIME_BOUND) {
  return PathSegments(record.path());
}
/// Refused: the segments of a temporary record would dangle at the end of
/// the statement.
PathSegments pathSegments(const URLRecord&& record) = delete;

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_SEGMENTS_H_
