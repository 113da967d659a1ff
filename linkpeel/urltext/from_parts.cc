// SPDX-License-Identifier: MIT
// URLRecord::fromParts: each part is checked against what serializeURL
// writes for it and parseURLText then reads, so that an accepted record
// makes the round trip unchanged. The checks of single parts, which the
// setters of URLRecord share, are in internal/part_checks.h.
#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/internal/part_checks.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using internal::checkHost;
using internal::checkPathPlace;
using internal::checkRawPath;
using internal::checkScheme;
using internal::checkWrittenText;
using std::string_view;

URLInnerError failure(URLErrorKind kind, string_view detail = {}) {
  return {kind, std::string(detail)};
}

struct Refusal {
  string_view part;
  string_view value;
  URLInnerError inner;
};

// The checks in the order of the fields; the first refusal wins. On success
// rawPath is set to what the record keeps.
std::optional<Refusal> checkParts(const URLParts& parts, string_view& rawPath) {
  if (auto s = checkScheme(parts.scheme); !s.ok()) {
    return Refusal{"scheme", parts.scheme, std::move(s).error()};
  }
  const bool hasAuthorityPart = parts.user || !parts.host.empty();
  if (!parts.opaque.empty()) {
    if (parts.scheme.empty()) {
      return Refusal{"opaque", parts.opaque,
                     failure(URLErrorKind::kOpaqueWithoutScheme)};
    }
    if (hasAuthorityPart || !parts.path.empty() || !parts.rawPath.empty()) {
      return Refusal{"opaque", parts.opaque,
                     failure(URLErrorKind::kOpaqueWithAuthority)};
    }
    if (parts.opaque[0] == '/') {
      return Refusal{"opaque", parts.opaque,
                     failure(URLErrorKind::kOpaqueStartsWithSlash)};
    }
    if (auto s = checkWrittenText(parts.opaque, "?#"); !s.ok()) {
      return Refusal{"opaque", parts.opaque, std::move(s).error()};
    }
  }
  if (parts.user && !parts.user->passwordSet && !parts.user->password.empty()) {
    return Refusal{"password", parts.user->password,
                   failure(URLErrorKind::kPasswordWithoutFlag)};
  }
  if (auto s = checkHost(parts.host); !s.ok()) {
    return Refusal{"host", parts.host, std::move(s).error()};
  }

  rawPath = parts.rawPath;
  if (!rawPath.empty()) {
    if (auto s = checkRawPath(rawPath, parts.path); !s.ok()) {
      return Refusal{"rawPath", rawPath, std::move(s).error()};
    }
    // As the parser keeps it: the written path, unless it is the canonical
    // encoding of the path. A written path that serializeURL does not write
    // back (one holding a space, say) is kept too, as parsing keeps it, so
    // that the parts of any parsed record rebuild that record.
    if (percentEncode(parts.path, Mode::kPath) == rawPath) rawPath = {};
  }
  // Text that is "*" alone is read as the path "*" with no written form.
  const bool aloneInText = parts.scheme.empty() && !hasAuthorityPart &&
                           !parts.forceQuery && parts.rawQuery.empty();
  if (aloneInText && parts.path == "*" && rawPath == "*") rawPath = {};
  // Where the path stands is decided on its written form, as the parser
  // saw it: "{%3A" holds no ":" although its path "{:" does.
  const bool written = !rawPath.empty();
  if (auto s = checkPathPlace(written ? rawPath : parts.path,
                              !parts.scheme.empty() || hasAuthorityPart);
      !s.ok()) {
    return Refusal{written ? "rawPath" : "path", written ? rawPath : parts.path,
                   std::move(s).error()};
  }

  if (auto s = checkWrittenText(parts.rawQuery, "#"); !s.ok()) {
    return Refusal{"rawQuery", parts.rawQuery, std::move(s).error()};
  }
  if (parts.forceQuery && !parts.rawQuery.empty()) {
    return Refusal{"rawQuery", parts.rawQuery,
                   failure(URLErrorKind::kQueryWithForceQuery)};
  }
  return std::nullopt;
}

}  // namespace

Result<URLRecord, URLPartsError> URLRecord::fromParts(const URLParts& parts) {
  string_view rawPath;
  if (auto refusal = checkParts(parts, rawPath)) {
    return URLPartsError{refusal->part, std::string(refusal->value),
                         std::move(refusal->inner)};
  }
  return internal::recordOfParts(parts, rawPath);
}

namespace internal {

URLRecord recordOfParts(const URLParts& parts, std::string_view rawPath) {
  std::size_t size = parts.scheme.size() + parts.opaque.size() +
                     parts.host.size() + parts.path.size() + rawPath.size() +
                     parts.rawQuery.size() + parts.fragment.size();
  if (parts.user) {
    size += parts.user->userName.size() + parts.user->password.size();
  }
  URLRecord record;
  URLRecordBuilder builder(record, size);
  // The decoded parts are copied as they are: there is nothing to decode.
  builder.scheme(parts.scheme);
  builder.opaque(parts.opaque);
  builder.host({parts.host});
  builder.path({parts.path});
  builder.rawPath(rawPath);
  builder.forceQuery(parts.forceQuery);
  builder.rawQuery(parts.rawQuery);
  builder.fragment({parts.fragment});
  if (parts.user) {
    builder.user({parts.user->userName}, {parts.user->password},
                 parts.user->passwordSet);
  }
  return record;
}

}  // namespace internal

}  // namespace linkpeel::urltext
