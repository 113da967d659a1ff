// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {
namespace {

constexpr std::string_view kPathIndexNames[] = {"path-index"};
constexpr std::string_view kPathIndexVariables[] = {"LINKPEEL_PATH_INDEX"};

// The element after the (index + 1)-th "/" of path, up to the next one; none
// when path has no more than index slashes. Elements between slashes may be
// empty, and a path that does not begin with "/" has its first element out
// of reach.
std::optional<std::string_view> elementAfterSlash(std::string_view path,
                                                  std::int64_t index) {
  std::size_t slash = path.find('/');
  for (; slash != std::string_view::npos && index > 0; --index) {
    slash = path.find('/', slash + 1);
  }
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view rest = path.substr(slash + 1);
  return rest.substr(0, rest.find('/'));
}

}  // namespace

std::vector<dispatch::OptionDefinition> PathFlags() {
  return {{kPathIndexNames,
           dispatch::OptionKind::kInteger,
           "filter parsed path by index",
           {.integer = -1},
           kPathIndexVariables}};
}

base::Status<ActionError> Path(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const urltext::URLRecord& url = *parsed;
  const std::int64_t index = dispatch::lookupInteger(context, "path-index");
  const std::string_view path = url.path();
  if (path.empty()) return base::okStatus();
  if (index < 0) return printLine(path);
  if (const auto element = elementAfterSlash(path, index)) {
    return printLine(*element);
  }
  return base::okStatus();
}

}  // namespace linkpeel::commands
