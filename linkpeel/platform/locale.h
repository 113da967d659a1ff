// SPDX-License-Identifier: MIT
// Which character set a terminal is taken to be in, from the locale the
// process was started with: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty, as the C library picks the character set. Only the
// name is read: the locale need not be installed.
//
//   LANG=en_US.UTF-8        UTF-8
//   LC_ALL=C LANG=C.UTF-8   not UTF-8 (LC_ALL decides)
//   nothing set, C, POSIX   not UTF-8
#ifndef LINKPEEL_PLATFORM_LOCALE_H_
#define LINKPEEL_PLATFORM_LOCALE_H_

#include <string_view>

namespace linkpeel::platform {

enum class Charset {
  kUTF8,      // bytes 0x80 to 0xFF are parts of UTF-8 characters
  kEightBit,  // each byte is a character of its own, and 0x80 to 0x9F are
              // the C1 controls (0x9B starts a control sequence)
};

// Whether a locale name names UTF-8: its codeset, the part after the first
// "." up to an "@" ("en_US.UTF-8@euro"), or the whole name when it has no
// "." ("UTF-8", as some systems set LC_CTYPE), is UTF-8 or UTF8 in any case.
// "C", "POSIX", "en_US" and "de_DE.ISO-8859-1" do not.
bool namesUTF8(std::string_view locale);

// The character set of the current process's locale: kUTF8 when it names
// UTF-8, otherwise (no locale set, "C", "POSIX", an 8-bit codeset, a name
// without a codeset) kEightBit, where more is shown as escapes but nothing
// can act as a C1 control on either kind of terminal.
Charset localeCharset();

}  // namespace linkpeel::platform

#endif  // LINKPEEL_PLATFORM_LOCALE_H_
