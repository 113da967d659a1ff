// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/internal/written_path.h"

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/percent.h"

namespace linkpeel::urltext::internal {
namespace {

// Brings a path into its written form, with escapes kept, and reports how many escapes it has and
// whether it is canonical. validWrittenPath checks and measures first, then has
// appendValidWrittenPath build a string only if some byte needs escaping. writtenPathOf picks the
// source: the raw path if there is one, otherwise the decoded path encoded afresh.
void appendEscape(std::string& out, unsigned char byte) {
  out += '%';
  out += base::kUpperHexDigits[byte >> 4];
  out += base::kUpperHexDigits[byte & 15];
}

bool heldAsWritten(unsigned char byte) {
  return hasClass(byte, kAllowedInEncodedPath);
}

}  // namespace

// A byte escaped here is one path mode encodes, in upper case, so it
// leaves the path as canonical as it was.
base::Result<WrittenText, URLInnerError> validWrittenPath(
    std::string_view text, WrittenPathForm& form) {
  std::size_t toEscape = 0;
  form = {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%') {
      if (!isCompleteEscape(text, i)) {
        return URLInnerError{URLErrorKind::kBadEscape,
                             std::string(text.substr(i, 3))};
      }
      // Canonical means that path mode would write the same: the escaped byte needs its escape,
      // and its hex digits are upper case.
      form.canonical = form.canonical &&
                       hasClass(escapedByte(text, i), kEncodeInPath) &&
                       isUpperCaseEscape(text, i);
      ++form.escapes;
      i += 2;
    } else if (!heldAsWritten(byte)) {
      ++toEscape;
    } else if (hasClass(byte, kEncodeInPath)) {
      // A byte allowed as it stands but encoded by path mode also makes the form non-canonical.
      form.canonical = false;
    }
  }
  // The count describes the result, not the input: "a b" counts one escape, for "a%20b".
  form.escapes += toEscape;
  if (toEscape == 0) return WrittenText::borrowed(text);
  std::string out;
  // Each escaped byte grows from one character to three.
  out.reserve(text.size() + 2 * toEscape);
  appendValidWrittenPath(out, text);
  return WrittenText::owned(std::move(out));
}

void appendValidWrittenPath(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%' ? isCompleteEscape(text, i) : heldAsWritten(byte)) {
      out += text[i];
    } else {
      appendEscape(out, byte);
    }
  }
}

WrittenText writtenPathOf(std::string_view path, std::string_view rawPath) {
  if (!rawPath.empty()) {
    WrittenPathForm form;
    // value() ends the program on an error, so rawPath must hold no incomplete escape.
    return std::move(validWrittenPath(rawPath, form)).value();
  }
  if (path == "*" || countPathSpecials(path) == 0) {
    return WrittenText::borrowed(path);
  }
  return WrittenText::owned(percentEncode(path, Mode::kPath));
}

WrittenPathForm formOfWrittenPath(std::string_view valid) {
  const PathBytes bytes = scanPathBytesScalar(valid);
  return {bytes.escapes, bytes.canonical};
}

// Path mode leaves "/" as it is, so each one is written as "%2F" here: "a/b c" becomes
// "a%2Fb%20c", still one segment.
void appendEncodedSegment(std::string& out, std::string_view segment) {
  for (std::size_t slash;
       (slash = segment.find('/')) != std::string_view::npos;) {
    appendPercentEncoded(out, segment.substr(0, slash), Mode::kPath);
    out += "%2F";
    segment.remove_prefix(slash + 1);
  }
  appendPercentEncoded(out, segment, Mode::kPath);
}

}  // namespace linkpeel::urltext::internal
