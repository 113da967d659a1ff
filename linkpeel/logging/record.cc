// SPDX-License-Identifier: MIT
#include "linkpeel/logging/record.h"

#include <algorithm>
#include <charconv>

#include "linkpeel/base/quote.h"
#include "linkpeel/base/utf8.h"
#include "linkpeel/platform/terminal.h"

namespace linkpeel::logging {
namespace {

// Decimal, zero-filled to at least width digits, at out; gives the end.
char* writeNumber(char* out, long long value, int width) {
  char buffer[24];
  std::string_view digits(
      buffer,
      std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
  if (value < 0) {
    *out++ = '-';
    digits.remove_prefix(1);
  }
  for (int n = static_cast<int>(digits.size()); n < width; ++n) *out++ = '0';
  return std::copy(digits.begin(), digits.end(), out);
}

void appendNumber(std::string& out, long long value, int width) {
  char buffer[32];
  out.append(buffer, writeNumber(buffer, value, width));
}

void appendValue(std::string& out, std::string_view value) {
  if (isBareValue(value)) {
    out.append(value);
  } else {
    base::appendQuoted(out, value);
  }
}

// The record is one line: its line feeds are shown as \n, with everything
// else a terminal would act on.
void appendShowingLineFeeds(std::string& out, std::string_view message,
                            platform::Charset charset) {
  for (;;) {
    const std::size_t feed = message.find('\n');
    platform::appendShowingControls(out, message.substr(0, feed), charset);
    if (feed == std::string_view::npos) return;
    out += "\\n";
    message.remove_prefix(feed + 1);
  }
}

}  // namespace

std::size_t writeTimestamp(const ZonedTime& t, char (&out)[kTimestampRoom]) {
  char* p = writeNumber(out, t.year, 4);
  *p++ = '-';
  p = writeNumber(p, t.month, 2);
  *p++ = '-';
  p = writeNumber(p, t.day, 2);
  *p++ = 'T';
  p = writeNumber(p, t.hour, 2);
  *p++ = ':';
  p = writeNumber(p, t.minute, 2);
  *p++ = ':';
  p = writeNumber(p, t.second, 2);
  if (t.offsetSeconds == 0) {
    *p++ = 'Z';
  } else {
    *p++ = t.offsetSeconds < 0 ? '-' : '+';
    const long minutes =
        (t.offsetSeconds < 0 ? -t.offsetSeconds : t.offsetSeconds) / 60;
    p = writeNumber(p, minutes / 60, 2);
    *p++ = ':';
    p = writeNumber(p, minutes % 60, 2);
  }
  return static_cast<std::size_t>(p - out);
}

std::string timestampText(const ZonedTime& t) {
  char text[kTimestampRoom];
  return std::string(text, writeTimestamp(t, text));
}

// An empty value passes, since no character fails.
bool isBareValue(std::string_view value) {
  for (char c : value) {
    const bool bare = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                      c == '_' || c == '/' || c == '^' || c == '+' || c == '@';
    if (!bare) return false;
  }
  return true;
}

std::string plainRecord(std::string_view message, const ZonedTime& time) {
  std::string out;
  out.reserve(48 + message.size() + message.size() / 4);
  out += "time=";
  // A colon is not a bare character, so the time is always quoted.
  appendValue(out, timestampText(time));
  out += " level=fatal";
  if (!message.empty()) {
    out += " msg=";
    appendValue(out, message);
  }
  out += '\n';
  return out;
}

std::string terminalRecord(std::string_view message, long long elapsedSeconds,
                           platform::Charset charset) {
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string out;
  out.reserve(24 + std::max(message.size(), kTerminalMessageWidth));
  out += kTerminalLevel;
  appendNumber(out, elapsedSeconds, 4);
  out += "] ";
  // Controls in the message would act on the terminal: a carriage return and
  // a colour sequence could rewrite the line, and a line feed could start a
  // line that reads as a record of its own. Shown as escapes instead, they
  // count in the padding as the characters written.
  const std::size_t start = out.size();
  appendShowingLineFeeds(out, message, charset);
  const std::size_t width =
      base::countCodePoints(std::string_view(out).substr(start));
  if (width < kTerminalMessageWidth) {
    out.append(kTerminalMessageWidth - width, ' ');
  }
  out += " \n";
  return out;
}

// Called only for a terminal, so only a terminal has the locale read.
std::string terminalRecord(std::string_view message, long long elapsedSeconds) {
  return terminalRecord(message, elapsedSeconds, platform::localeCharset());
}

}  // namespace linkpeel::logging
