// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "linkpeel/dispatch/output.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::commands {
namespace {

constexpr std::string_view kUrlNames[] = {"url"};
constexpr std::string_view kUrlVariables[] = {"LINKPEEL_URL"};

// The white space trimmed around a URL, as UTF-8: the ASCII spaces and
// controls first, then U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
constexpr std::string_view kSpaces[] = {
    "\t",           "\n",           "\v",
    "\f",           "\r",           " ",
    "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80",
    "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82",
    "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85",
    "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88",
    "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
    "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f",
    "\xe3\x80\x80",
};

// The length of the white-space character text starts (or ends) with, or 0.
// Every sequence begins with a byte that never continues another character,
// so matching at the end finds exactly the characters a forward read would.
std::size_t leadingSpace(std::string_view text) {
  // Most URLs start with a letter: no space begins with one.
  if (text.empty() || (text[0] > ' ' && text[0] < '\x7f')) return 0;
  for (std::string_view space : kSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t trailingSpace(std::string_view text) {
  if (text.empty() || (text.back() > ' ' && text.back() < '\x7f')) return 0;
  for (std::string_view space : kSpaces) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

// The size of the buffer a serialised URL is written through: a long one
// goes out a buffer at a time rather than built whole first.
constexpr std::size_t kSerializedBufferSize = 4 * 1024;

// The serialiser's pieces, on their way to standard output.
class OutputSink final : public urltext::URLTextSink {
 public:
  OutputSink(std::span<char> buffer, dispatch::OutputStream& out)
      : URLTextSink(buffer), out_(out) {}

  // Whether a piece went on before the end.
  bool tookText() const { return tookText_; }

 private:
  void takeText(std::string_view piece) override {
    tookText_ = true;
    out_.write(piece);
  }

  dispatch::OutputStream& out_;
  bool tookText_ = false;
};

// A part prints with its line feed; an empty part prints nothing.
base::Status<ActionError> printPart(std::string_view part) {
  if (part.empty()) return base::okStatus();
  return printLine(part);
}

// The user name or the password: whether a ":" was written plays no part,
// only a field with text prints.
base::Status<ActionError> printUserField(
    const Context& context, std::string_view urltext::URLUserInfo::*field) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const auto user = parsed->user();
  if (!user) return base::okStatus();
  return printPart((*user).*field);
}

// A URL's normal form and a line feed on standard output, as write(sink)
// hands it to a sink, or write's error, when it fails before writing.
template <class Write>
base::Status<ActionError> printSerialized(Write write) {
  // Allocated, not static: a short URL then only touches memory that the
  // allocations before it have touched already.
  const std::unique_ptr<char[]> buffer(new char[kSerializedBufferSize]);
  dispatch::OutputStream out;
  OutputSink sink({buffer.get(), kSerializedBufferSize}, out);
  if (auto written = write(sink); !written.ok()) return written;
  const std::string_view rest = sink.buffered();
  // Only an empty URL gives no text, and it prints nothing.
  if (rest.empty() && !sink.tookText()) return base::okStatus();
  const std::string_view last[] = {rest, "\n"};
  return out.finish(last);
}

// The URL the command line or the environment gives, without the space
// around it.
std::string_view urlText(const Context& context) {
  return trimSpace(dispatch::lookupText(context, "url"));
}

}  // namespace

dispatch::OptionDefinition urlOption() {
  return {kUrlNames,
          dispatch::OptionKind::kText,
          "source url to parse",
          {},
          kUrlVariables};
}

std::string_view trimSpace(std::string_view text) {
  while (std::size_t n = leadingSpace(text)) text.remove_prefix(n);
  while (std::size_t n = trailingSpace(text)) text.remove_suffix(n);
  return text;
}

base::Result<urltext::URLRecord, ActionError> parseURL(const Context& context) {
  auto parsed = urltext::parseURLText(urlText(context));
  if (!parsed.ok()) return ActionError{parsed.error().text()};
  return std::move(parsed).value();
}

base::Status<ActionError> printLine(std::string_view text) {
  const std::string_view parts[] = {text, "\n"};
  return dispatch::writeOutput(parts);
}

base::Status<ActionError> Run(const Context& context) {
  const std::string_view text = urlText(context);
  // A URL shorter than the buffer is parsed before the buffer is taken, so
  // that one that fails allocates nothing for output; a longer one is
  // parsed only to be written back, which spares the parser its copy.
  if (text.size() < kSerializedBufferSize) {
    const auto parsed = urltext::parseURLText(text);
    if (!parsed.ok()) return ActionError{parsed.error().text()};
    return printSerialized([&parsed](OutputSink& sink) {
      urltext::appendSerializedURL(sink, parsed.value());
      return base::Status<ActionError>(base::okStatus());
    });
  }
  return printSerialized([text](OutputSink& sink) {
    auto written = urltext::appendSerializedURLText(sink, text);
    if (!written.ok()) {
      return base::Status<ActionError>(ActionError{written.error().text()});
    }
    return base::Status<ActionError>(base::okStatus());
  });
}

base::Status<ActionError> Scheme(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  return printPart(parsed->scheme());
}

base::Status<ActionError> User(const Context& context) {
  return printUserField(context, &urltext::URLUserInfo::userName);
}

base::Status<ActionError> Password(const Context& context) {
  return printUserField(context, &urltext::URLUserInfo::password);
}

base::Status<ActionError> Path(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const std::int64_t index = dispatch::lookupInteger(context, "path-index");
  const std::string_view path = parsed->path();
  if (path.empty() || index < 0) return printPart(path);
  // The segment after the (index + 1)-th "/", as the library walks them:
  // none past the last one, so the walk stops at the end of the path.
  const urltext::PathSegments segments = urltext::pathSegments(*parsed);
  auto segment = segments.begin();
  for (std::int64_t i = 0; i < index && segment != segments.end(); ++i) {
    ++segment;
  }
  if (segment == segments.end()) return base::okStatus();
  return printLine(*segment);
}

}  // namespace linkpeel::commands
