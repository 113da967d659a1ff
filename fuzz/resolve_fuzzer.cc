// SPDX-License-Identifier: MIT
// resolve on two parsed URLs. Input: the base, a NUL byte and the
// reference; an input without a NUL byte is a reference against
// http://a/b/c/d;p?q, the base of RFC 3986's examples.
//
// Checked: resolve fails exactly when the base has no scheme; the target
// serialises to text that parses back to a record serialising alike; and
// the target is what RFC 3986 section 5.2.2 makes of the two records'
// components: the scheme, the user and host, the query and the fragment
// from the record it takes each from, and the path merged and cleared of
// dot segments as the RFC's strings are. A record's path is taken in its
// written form made valid: the written path with every byte that a kept
// written path may not hold escaped and every escape kept as written (the
// canonical encoding when the record keeps no written path).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::fuzz::errorText;
using linkpeel::urltext::escapedPath;
using linkpeel::urltext::Mode;
using linkpeel::urltext::mustEncode;
using linkpeel::urltext::parseURLText;
using linkpeel::urltext::serializeURL;
using linkpeel::urltext::URLRecord;

constexpr std::string_view kExampleBase = "http://a/b/c/d;p?q";

// What a written path that is kept as it stands may hold: the bytes path
// mode leaves literal, and these.
bool keptInWrittenPath(char c) {
  return !mustEncode(static_cast<unsigned char>(c), Mode::kPath) ||
         std::string_view("!'()*[]%").find(c) != std::string_view::npos;
}

// The record's path as a reference's text writes it, made valid.
std::string validWrittenPath(const URLRecord& record) {
  if (!record.opaque().empty()) return std::string(record.opaque());
  if (record.rawPath().empty()) {
    const auto canonical = escapedPath(record);
    return std::string(canonical.view());
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : record.rawPath()) {
    if (keptInWrittenPath(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

bool hasAuthority(const URLRecord& record) {
  return record.user().has_value() || !record.host().empty();
}

// RFC 3986 section 5.2.4, as its steps are written.
std::string withoutDotSegments(std::string_view in) {
  std::string out;
  const auto dropLastSegment = [&out] {
    const std::size_t slash = out.rfind('/');
    out.resize(slash == std::string::npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      dropLastSegment();
    } else if (in == "/..") {
      in = "/";
      dropLastSegment();
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      const std::size_t end = in.find('/', 1);
      out.append(in.substr(0, end));
      in.remove_prefix(end == std::string_view::npos ? in.size() : end);
    }
  }
  return out;
}

// Section 5.2.2: the records the target's components come from, and its
// path.
struct Expected {
  const URLRecord* scheme;
  const URLRecord* authority;
  const URLRecord* query;
  std::string path;
};

Expected expectedTarget(const URLRecord& base, const URLRecord& reference) {
  const std::string basePath = validWrittenPath(base);
  const std::string referencePath = validWrittenPath(reference);
  if (!reference.scheme().empty()) {
    return {&reference, &reference, &reference,
            withoutDotSegments(referencePath)};
  }
  if (hasAuthority(reference)) {
    return {&base, &reference, &reference, withoutDotSegments(referencePath)};
  }
  const bool referenceHasQuery =
      reference.forceQuery() || !reference.rawQuery().empty();
  if (referencePath.empty()) {
    return {&base, &base, referenceHasQuery ? &reference : &base, basePath};
  }
  if (referencePath.front() == '/') {
    return {&base, &base, &reference, withoutDotSegments(referencePath)};
  }
  // Section 5.2.3.
  std::string_view directory;
  if (hasAuthority(base) && basePath.empty()) {
    directory = "/";
  } else if (const std::size_t slash = basePath.rfind('/');
             slash != std::string::npos) {
    directory = std::string_view(basePath).substr(0, slash + 1);
  }
  std::string merged;
  merged.reserve(directory.size() + referencePath.size());
  merged.append(directory).append(referencePath);
  return {&base, &base, &reference, withoutDotSegments(merged)};
}

struct Inputs {
  std::string_view base;
  std::string_view reference;
};

void checkComponents(const Inputs& in, const URLRecord& base,
                     const URLRecord& reference, const URLRecord& target) {
  const Expected expected = expectedTarget(base, reference);
  const std::string shown = serializeURL(target);
  FUZZ_CHECK(target.scheme() == expected.scheme->scheme(),
             "the target's scheme is the reference's, else the base's",
             {"base", in.base}, {"reference", in.reference}, {"target", shown});
  FUZZ_CHECK(target.user() == expected.authority->user() &&
                 target.host() == expected.authority->host(),
             "the target's user and host come from the record the RFC names",
             {"base", in.base}, {"reference", in.reference}, {"target", shown});
  FUZZ_CHECK(target.forceQuery() == expected.query->forceQuery() &&
                 target.rawQuery() == expected.query->rawQuery(),
             "the target's query comes from the record the RFC names",
             {"base", in.base}, {"reference", in.reference}, {"target", shown});
  FUZZ_CHECK(target.fragment() == reference.fragment(),
             "the target's fragment is the reference's", {"base", in.base},
             {"reference", in.reference}, {"target", shown});

  // An opaque part is left unchecked by the parser, so the RFC's strings
  // and the record's may part ways over a broken escape in it.
  if (!base.opaque().empty() || !reference.opaque().empty()) return;
  const auto written = escapedPath(target);
  const std::string_view path =
      target.opaque().empty() ? written.view() : target.opaque();
  FUZZ_CHECK(path == expected.path,
             "the target's written path is the RFC's, on written paths",
             {"base", in.base}, {"reference", in.reference}, {"target", shown},
             {"expected path", expected.path});
}

void checkReparse(const Inputs& in, const URLRecord& target) {
  const std::string once = serializeURL(target);
  const auto again = parseURLText(once);
  FUZZ_CHECK(again.ok(), "the target's text parses", {"base", in.base},
             {"reference", in.reference}, {"target", once},
             {"error", errorText(again)});
  const std::string twice = serializeURL(again.value());
  FUZZ_CHECK(twice == once, "the target parses back to itself",
             {"base", in.base}, {"reference", in.reference}, {"target", once},
             {"parsed back", twice});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const Inputs in = nul == std::string_view::npos
                        ? Inputs{kExampleBase, input}
                        : Inputs{input.substr(0, nul), input.substr(nul + 1)};
  const auto base = parseURLText(in.base);
  const auto reference = parseURLText(in.reference);
  if (!base.ok() || !reference.ok()) return 0;

  const auto target = resolve(base.value(), reference.value());
  if (base->scheme().empty()) {
    FUZZ_CHECK(
        !target.ok() && target.error().reason == "base URL has no scheme",
        "resolve fails against a base without a scheme", {"base", in.base},
        {"reference", in.reference}, {"error", errorText(target)});
    return 0;
  }
  FUZZ_CHECK(target.ok(), "resolve succeeds against a base with a scheme",
             {"base", in.base}, {"reference", in.reference},
             {"error", errorText(target)});
  checkComponents(in, base.value(), reference.value(), target.value());
  checkReparse(in, target.value());
  return 0;
}
