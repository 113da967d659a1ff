// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext (not installed): how a host text divides
// into its name and its port, which URLRecord's accessors and the checks of
// URLRecord::fromParts share.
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

inline HostLayout layoutOfHost(std::string_view host) {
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
  const std::size_t colon = host.rfind(':');
  if (colon == npos) return {host, {}, false, false};
  return {{begin, colon}, {begin + colon, host.size() - colon}, false, false};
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
