// SPDX-License-Identifier: MIT
// The forms that may borrow against the forms that own. On the input, in
// every mode: percentEncodeView and percentDecodeView against percentEncode
// and percentDecode, and the CodedText each gives, copied and moved. On the
// input parsed as a URL: escapedPath against the path serializeURL writes,
// a temporary record's copies against a named record's views, and a copied
// and a moved-from record.
//
// Checked: a view has the owning form's text, and the same failure; it
// borrows its input exactly when nothing changed; a copy or a move of a
// CodedText has the same text; escapedPath decodes to the path, is the
// written path when that is a valid encoding of the path (otherwise the
// path encoded afresh) and is what serializeURL writes before the query; a
// copied record has equal fields in a buffer of its own, and a moved-from
// one is the empty record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "fuzz/modes.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::fuzz::errorText;
using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;
using linkpeel::urltext::mustEncode;
using linkpeel::urltext::URLRecord;

using linkpeel::fuzz::kModes;

bool borrows(std::string_view view, std::string_view input) {
  return view.data() == input.data() && view.size() == input.size();
}

// A CodedText's copies and moves keep its text, owned or borrowed.
void checkCopies(std::string_view input, std::string_view mode,
                 const CodedText& coded) {
  const std::string_view text = coded.view();
  CodedText copy = coded;
  CodedText assigned = CodedText::borrowed(input);
  assigned = copy;
  const CodedText moved = std::move(copy);
  FUZZ_CHECK(assigned.view() == text && moved.view() == text &&
                 moved.changed() == coded.changed(),
             "a copied or moved CodedText keeps its text", {"mode", mode},
             {"input", input}, {"text", text}, {"copy", assigned.view()},
             {"moved", moved.view()});
}

void checkEncode(std::string_view input, Mode mode, std::string_view name) {
  const CodedText view = linkpeel::urltext::percentEncodeView(input, mode);
  const std::string owned = linkpeel::urltext::percentEncode(input, mode);
  FUZZ_CHECK(view.view() == owned && view.changed() == (owned != input) &&
                 (view.changed() || borrows(view.view(), input)),
             "percentEncodeView is percentEncode, borrowing when unchanged",
             {"mode", name}, {"input", input}, {"view", view.view()},
             {"owned", owned});
  std::string appended = "<";
  linkpeel::urltext::appendPercentEncoded(appended, input, mode);
  FUZZ_CHECK(appended == "<" + owned,
             "appendPercentEncoded appends what percentEncode gives",
             {"mode", name}, {"input", input}, {"appended", appended});
  checkCopies(input, name, view);
}

void checkDecode(std::string_view input, Mode mode, std::string_view name) {
  const auto view = linkpeel::urltext::percentDecodeView(input, mode);
  const auto owned = linkpeel::urltext::percentDecode(input, mode);
  FUZZ_CHECK(view.ok() == owned.ok(),
             "percentDecodeView fails where percentDecode fails",
             {"mode", name}, {"input", input}, {"view", errorText(view)},
             {"owned", errorText(owned)});
  if (!view.ok()) {
    FUZZ_CHECK(view.error().kind == owned.error().kind &&
                   view.error().detail == owned.error().detail,
               "percentDecodeView fails as percentDecode does", {"mode", name},
               {"input", input}, {"view", errorText(view)},
               {"owned", errorText(owned)});
    return;
  }
  const CodedText& decoded = view.value();
  FUZZ_CHECK(decoded.view() == owned.value() &&
                 decoded.changed() == (owned.value() != input) &&
                 (decoded.changed() || borrows(decoded.view(), input)),
             "percentDecodeView is percentDecode, borrowing when unchanged",
             {"mode", name}, {"input", input}, {"view", decoded.view()},
             {"owned", owned.value()});
  checkCopies(input, name, decoded);
}

bool isValidWrittenPath(std::string_view text) {
  for (const char c : text) {
    if (mustEncode(static_cast<unsigned char>(c), Mode::kPath) &&
        std::string_view("!'()*[]%").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

void checkEscapedPath(std::string_view input, const URLRecord& url) {
  const CodedText written = escapedPath(url);
  const std::string_view text = written.view();
  const auto decoded = linkpeel::urltext::percentDecode(text, Mode::kPath);
  FUZZ_CHECK(decoded.ok() && decoded.value() == url.path(),
             "escapedPath decodes to the path", {"input", input},
             {"escapedPath", text}, {"path", url.path()});

  const std::string_view raw = url.rawPath();
  const auto rawDecoded = linkpeel::urltext::percentDecode(raw, Mode::kPath);
  const bool keepsRaw = !raw.empty() && isValidWrittenPath(raw) &&
                        rawDecoded.ok() && rawDecoded.value() == url.path();
  std::string expected = keepsRaw            ? std::string(raw)
                         : url.path() == "*" ? std::string("*")
                                             : linkpeel::urltext::percentEncode(
                                                   url.path(), Mode::kPath);
  // A path that stands first in the text and begins with "//" (not "///")
  // is written "/%2F" and the rest, lest it read back as an authority.
  const bool first = url.scheme().empty() && url.host().empty() && !url.user();
  if (first && expected.starts_with("//") && !expected.starts_with("///")) {
    expected = "/%2F" + expected.substr(2);
  }
  FUZZ_CHECK(text == expected,
             "escapedPath is the written path while it encodes the path",
             {"input", input}, {"escapedPath", text}, {"expected", expected});
  FUZZ_CHECK(written.changed() || text.data() == url.rawPath().data() ||
                 text.data() == url.path().data() || text.empty(),
             "an unchanged escapedPath is a view of the record",
             {"input", input}, {"escapedPath", text});

  const std::string serialized = serializeURL(url);
  const std::string_view beforeQuery =
      std::string_view(serialized).substr(0, serialized.find_first_of("?#"));
  FUZZ_CHECK(beforeQuery.ends_with(text),
             "serializeURL writes escapedPath before the query",
             {"input", input}, {"serialised", serialized},
             {"escapedPath", text});
}

// What a temporary record's accessors copy out is what a named record's
// accessors show.
void checkTemporaryCopies(std::string_view input, const URLRecord& url) {
  const auto same = [&](const std::string& copy, std::string_view view,
                        const char* field) {
    FUZZ_CHECK(copy == view, "a temporary record's copy is the field",
               {"input", input}, {"field", field}, {"copy", copy},
               {"view", view});
  };
  same(URLRecord(url).scheme(), url.scheme(), "scheme");
  same(URLRecord(url).opaque(), url.opaque(), "opaque");
  same(URLRecord(url).host(), url.host(), "host");
  same(URLRecord(url).hostname(), url.hostname(), "hostname");
  same(URLRecord(url).port(), url.port(), "port");
  same(URLRecord(url).path(), url.path(), "path");
  same(URLRecord(url).rawPath(), url.rawPath(), "rawPath");
  same(URLRecord(url).rawQuery(), url.rawQuery(), "rawQuery");
  same(URLRecord(url).fragment(), url.fragment(), "fragment");
}

void checkCopyAndMove(std::string_view input, const URLRecord& url) {
  URLRecord copy = url;
  FUZZ_CHECK(
      copy.parts() == url.parts() &&
          (url.path().empty() || copy.path().data() != url.path().data()),
      "a copied record has the same fields in a buffer of its own",
      {"input", input});
  const URLRecord moved = std::move(copy);
  FUZZ_CHECK(moved.parts() == url.parts(), "a moved record keeps its fields",
             {"input", input});
  // A moved-from record is the empty record, by promise.
  FUZZ_CHECK(copy.parts() == linkpeel::urltext::URLParts{} &&
                 serializeURL(copy).empty(),
             "a moved-from record is the empty record", {"input", input});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const auto& m : kModes) {
    checkEncode(input, m.mode, m.name);
    checkDecode(input, m.mode, m.name);
  }
  if (const auto url = linkpeel::urltext::parseURLText(input); url.ok()) {
    checkEscapedPath(input, url.value());
    checkTemporaryCopies(input, url.value());
    checkCopyAndMove(input, url.value());
  }
  return 0;
}
