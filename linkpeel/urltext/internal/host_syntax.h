// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext (not installed): how a host text divides
// into its name and its port, which the parser, URLRecord's accessors and
// the checks of URLRecord::fromParts share.
//
// A host that begins with "[" is a bracketed literal up to its last "]",
// and the port text is everything after that "]". Any other host has its
// port text from its last ":" on. A port text is empty, or ":" and ASCII
// digits only.
#ifndef LINKPEEL_URLTEXT_INTERNAL_HOST_SYNTAX_H_
#define LINKPEEL_URLTEXT_INTERNAL_HOST_SYNTAX_H_

#include <cstddef>
#include <string_view>

namespace linkpeel::urltext::internal {

struct HostLayout {
  std::string_view name;  // without brackets and port
  std::string_view port;  // the port text, ":" included; may be empty
  bool bracketed = false;
  // A "[" without a closing "]": name is then the whole host.
  bool missingBracket = false;
};

// The same, for a host whose last ":" is known (npos: none); it counts
// only when the host is not bracketed.
inline HostLayout layoutOfHost(std::string_view host, std::size_t lastColon) {
  constexpr auto npos = std::string_view::npos;
  const char* begin = host.data();
  if (!host.empty() && host[0] == '[') {
    const std::size_t close = host.rfind(']');
    if (close == npos) return {host, {}, false, true};
    return {{begin + 1, close - 1},
            {begin + close + 1, host.size() - close - 1},
            true,
            false};
  }
  if (lastColon == npos) return {host, {}, false, false};
  return {{begin, lastColon},
          {begin + lastColon, host.size() - lastColon},
          false,
          false};
}

inline HostLayout layoutOfHost(std::string_view host) {
  const bool bracketed = !host.empty() && host[0] == '[';
  return layoutOfHost(host,
                      bracketed ? std::string_view::npos : host.rfind(':'));
}

constexpr bool isValidPortText(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (std::size_t i = 1; i < port.size(); ++i) {
    if (port[i] < '0' || port[i] > '9') return false;
  }
  return true;
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_HOST_SYNTAX_H_
