// SPDX-License-Identifier: MIT
#include "linkpeel/platform/locale.h"

#include "linkpeel/platform/process.h"

namespace linkpeel::platform {
namespace {

bool equalIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool namesUTF8(std::string_view locale) {
  locale = locale.substr(0, locale.find('@'));
  const std::size_t dot = locale.find('.');
  const std::string_view codeset =
      dot == std::string_view::npos ? locale : locale.substr(dot + 1);
  return equalIgnoringCase(codeset, "utf-8") ||
         equalIgnoringCase(codeset, "utf8");
}

Charset localeCharset() {
  // An empty variable counts as not set, as the C library treats it.
  for (std::string_view name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const auto value = current().environment(name);
    if (value && !value->empty())
      return namesUTF8(*value) ? Charset::kUTF8 : Charset::kEightBit;
  }
  // Unset, the locale is "C": no UTF-8.
  return Charset::kEightBit;
}

}  // namespace linkpeel::platform
