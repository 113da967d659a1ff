// SPDX-License-Identifier: MIT
// The segments of the written path, and their edits: each edit writes the
// path anew from the written one, the segment it changes encoded, and sets
// it as setEscapedPath does, which keeps every escape it is given.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/written_path.h"
#include "linkpeel/urltext/url_record.h"
#include "linkpeel/urltext/written_segments.h"

namespace linkpeel::urltext {
namespace {

using std::string_view;

internal::WrittenText writtenPath(const URLRecord& record) {
  return internal::writtenPathOf(record.path(), record.rawPath());
}

// Where segment index of a written path begins (after its "/") and ends
// (at the next "/" or the end); none when there are not that many.
struct SegmentSpan {
  std::size_t begin;
  std::size_t end;
};
std::optional<SegmentSpan> segmentAt(string_view path, std::size_t index) {
  std::size_t slash = path.find('/');
  for (std::size_t i = 0; i < index && slash != string_view::npos; ++i) {
    slash = path.find('/', slash + 1);
  }
  if (slash == string_view::npos) return std::nullopt;
  const std::size_t next = path.find('/', slash + 1);
  return SegmentSpan{slash + 1, next == string_view::npos ? path.size() : next};
}

std::string indexText(std::size_t index) { return std::to_string(index); }

URLEditError missing(string_view action, std::optional<string_view> segment,
                     std::string detail) {
  URLEditError error{action,
                     "segment",
                     std::nullopt,
                     {URLErrorKind::kNoSegment, std::move(detail)}};
  if (segment) error.value.emplace(*segment);
  return error;
}

// The edit of a segment is a setting of the written path: a refusal of
// that is told as the segment's.
Status<URLEditError> asSegmentEdit(Status<URLEditError> set, string_view action,
                                   std::optional<string_view> segment) {
  if (set.ok()) return set;
  URLEditError error = std::move(set).error();
  error.action = action;
  error.part = "segment";
  error.value.reset();
  if (segment) error.value.emplace(*segment);
  return error;
}

}  // namespace

WrittenSegments::WrittenSegments(const URLRecord& record)
    : path_(writtenPath(record).take()) {}

std::size_t WrittenSegments::size() const {
  return static_cast<std::size_t>(std::count(path_.begin(), path_.end(), '/'));
}

Status<URLEditError> URLRecord::pushSegment(std::string_view segment) {
  const internal::WrittenText path = writtenPath(*this);
  std::string written(path.view());
  if (written.empty() || written.back() != '/') written += '/';
  internal::appendEncodedSegment(written, segment);
  return asSegmentEdit(setEscapedPath(written), "push", segment);
}

Status<URLEditError> URLRecord::popSegment() {
  const internal::WrittenText path = writtenPath(*this);
  const std::size_t last = path.view().rfind('/');
  if (last == string_view::npos) return missing("pop", std::nullopt, {});
  return asSegmentEdit(setEscapedPath(path.view().substr(0, last)), "pop",
                       std::nullopt);
}

Status<URLEditError> URLRecord::insertSegment(std::size_t index,
                                              std::string_view segment) {
  const internal::WrittenText path = writtenPath(*this);
  const string_view old = path.view();
  std::string written;
  if (const auto at = segmentAt(old, index)) {
    // Before the segment there, followed by the "/" that began it.
    written.append(old.substr(0, at->begin));
    internal::appendEncodedSegment(written, segment);
    written += '/';
    written.append(old.substr(at->begin));
  } else if (index == static_cast<std::size_t>(
                          std::count(old.begin(), old.end(), '/'))) {
    written.append(old).append("/");
    internal::appendEncodedSegment(written, segment);
  } else {
    return missing("insert", segment, indexText(index));
  }
  return asSegmentEdit(setEscapedPath(written), "insert", segment);
}

Status<URLEditError> URLRecord::replaceSegment(std::size_t index,
                                               std::string_view segment) {
  const internal::WrittenText path = writtenPath(*this);
  const string_view old = path.view();
  const auto at = segmentAt(old, index);
  if (!at) return missing("replace", segment, indexText(index));
  std::string written(old.substr(0, at->begin));
  internal::appendEncodedSegment(written, segment);
  written.append(old.substr(at->end));
  return asSegmentEdit(setEscapedPath(written), "replace", segment);
}

Status<URLEditError> URLRecord::eraseSegment(std::size_t index) {
  const internal::WrittenText path = writtenPath(*this);
  const string_view old = path.view();
  const auto at = segmentAt(old, index);
  if (!at) return missing("erase", std::nullopt, indexText(index));
  // The segment goes with the "/" before it.
  std::string written(old.substr(0, at->begin - 1));
  written.append(old.substr(at->end));
  return asSegmentEdit(setEscapedPath(written), "erase", std::nullopt);
}

}  // namespace linkpeel::urltext
