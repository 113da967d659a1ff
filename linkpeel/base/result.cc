// SPDX-License-Identifier: MIT
#include "linkpeel/base/result.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "linkpeel/base/quote.h"

namespace linkpeel::base::internal {
namespace {

// write(2) straight to the descriptor: the program is about to end, and no
// stream that could lock or buffer is to be trusted here.
void writeAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void failResultAccess(std::string_view what, std::string_view detail) noexcept {
  // The URL library's users know Result as linkpeel::urltext::Result, and
  // the message has always named it so.
  writeAll("linkpeel::urltext: ");
  writeAll(what);
  if (!detail.empty()) {
    writeAll(": ");
    // An error's text may hold what a caller gave, such as a URL with
    // escape sequences in it: quoted, it is inert on a terminal.
    writeAll(quoteText(detail));
  }
  writeAll("\n");
  std::abort();
}

}  // namespace linkpeel::base::internal
