// SPDX-License-Identifier: MIT
// The texts the end-to-end tests compare with: the fatal record, the help
// screens and their variants, and readable forms of bytes for failures.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "linkpeel/base/utf8.h"

namespace linkpeel::e2e {
namespace {

// The format must take one integer; a result longer than seven characters would be cut by snprintf
// rather than overrun the buffer.
std::string hexByte(const char* format, unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, format, c);
  return hex;
}

// The length of the valid UTF-8 sequence of two to four bytes at the start of
// s (strict: no overlong form, no surrogate, nothing above U+10FFFF), else 0.
size_t utf8Length(std::string_view s) {
  // Plain char may be signed, so bytes go through unsigned char before they are compared with
  // values such as 0xC2.
  auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto tail = [&](size_t n) {
    if (s.size() < n) return false;
    for (size_t i = 1; i < n; ++i) {
      if ((at(i) & 0xC0) != 0x80) return false;
    }
    return true;
  };
  // Reads the first byte unchecked, so s must not be empty; literal() calls this only with at
  // least one byte left.
  unsigned char c = at(0);
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) return tail(2) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // tail(3) comes first so that at(1) is in range. After 0xE0 a second byte below 0xA0 is
    // overlong, and after 0xED one above 0x9F is a surrogate: ED A0 80 would be U+D800 and yields
    // 0.
    if (!tail(3) || (c == 0xE0 && at(1) < 0xA0) || (c == 0xED && at(1) > 0x9F))
      return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!tail(4) || (c == 0xF0 && at(1) < 0x90) || (c == 0xF4 && at(1) > 0x8F))
      return 0;
    return 4;
  }
  return 0;
}

std::string utf8(unsigned long cp) {
  std::string s;
  linkpeel::base::appendUTF8(s, static_cast<char32_t>(cp));
  return s;
}

// text with every occurrence of from replaced; a marker when there is none,
// so that a screen without the expected text cannot pass unchanged.
std::string replaced(std::string text, std::string_view from,
                     std::string_view to) {
  size_t at = text.find(from);
  if (at == std::string::npos)
    return text + "<no " + std::string(from) + " in screen>";
  // The search resumes behind the inserted text, so a replacement that itself contains from is not
  // replaced again and the loop ends.
  for (; at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Whether s holds, at the offset, two ASCII digits that make lo..hi.
bool twoDigitsIn(std::string_view s, size_t at, int lo, int hi) {
  if (s.size() < at + 2) return false;
  const char a = s[at];
  const char b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  const int value = (a - '0') * 10 + (b - '0');
  return value >= lo && value <= hi;
}

// The length of the RFC 3339 timestamp at one-second resolution and its
// closing quote at the start of s (YYYY-MM-DDTHH:MM:SS, the seconds up to a
// leap second 60, then Z or an offset of up to 23:59), or 0.
size_t stampLength(std::string_view s) {
  // A position past the end counts as a mismatch, so a truncated stamp is refused without reading
  // outside s.
  auto is = [&](size_t at, char c) { return at < s.size() && s[at] == c; };
  if (!twoDigitsIn(s, 0, 0, 99) || !twoDigitsIn(s, 2, 0, 99) || !is(4, '-') ||
      !twoDigitsIn(s, 5, 1, 12) || !is(7, '-') || !twoDigitsIn(s, 8, 1, 31) ||
      !is(10, 'T') || !twoDigitsIn(s, 11, 0, 23) || !is(13, ':') ||
      !twoDigitsIn(s, 14, 0, 59) || !is(16, ':') ||
      !twoDigitsIn(s, 17, 0, 60)) {
    return 0;
  }
  // 19 is the length of YYYY-MM-DDTHH:MM:SS. With the closing quote the result is 21 for a stamp
  // ending in Z and 26 for one with an offset such as +02:00.
  size_t at = 19;
  if (is(at, 'Z')) {
    at += 1;
  } else if ((is(at, '+') || is(at, '-')) && twoDigitsIn(s, at + 1, 0, 23) &&
             is(at + 3, ':') && twoDigitsIn(s, at + 4, 0, 59)) {
    at += 6;
  } else {
    return 0;
  }
  return is(at, '"') ? at + 1 : 0;
}

}  // namespace

// Puts the placeholder that record() writes in place of each well-formed stamp. A malformed one
// stays as it is, so the later comparison fails and shows it. Here done is the first byte of err
// not yet copied.
std::string maskTimestamps(const std::string& err) {
  constexpr std::string_view kHead = "time=\"";
  std::string masked;
  size_t done = 0;
  for (size_t at = err.find(kHead); at != std::string::npos;
       at = err.find(kHead, at + 1)) {
    const size_t n =
        stampLength(std::string_view(err).substr(at + kHead.size()));
    if (n == 0) continue;
    masked.append(err, done, at - done);
    masked += "time=\"{TIME}\"";
    done = at + kHead.size() + n;
    // The loop header searches from at + 1, so this makes the next search start exactly at done.
    at = done - 1;
  }
  return masked + err.substr(done);
}

// msg is inserted as it stands; a caller that expects quotes passes them along, by hand or through
// literal().
std::string record(std::string_view msg) {
  return "time=\"{TIME}\" level=fatal msg=" + std::string(msg) + "\n";
}

// fill must not be negative, since the cast would turn it into a huge length. One more space
// always follows the padding: fill 2 gives three spaces before the newline.
std::string terminalLine(std::string_view message, int fill) {
  return "\x1b[31mFATA\x1b[0m[0000] " + std::string(message) +
         std::string(static_cast<size_t>(fill), ' ') + " \n";
}

// Unlike literal(), this writes every byte outside printable ASCII as hex, valid UTF-8 included,
// so a newline shows as \x0a.
std::string escaped(std::string_view bytes) {
  std::string s = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      s += static_cast<char>(c);
    } else {
      s += hexByte("\\x%02x", c);
    }
  }
  return s + "\"";
}

std::string listed(const std::vector<std::string>& words) {
  std::string s = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) s += ", ";
    // Words are cut before escaping, so the limit of 200 counts original bytes and the dots appear
    // inside the quotes.
    s += escaped(words[i].size() > 200 ? words[i].substr(0, 200) + "..."
                                       : words[i]);
  }
  return s + "]";
}

std::string invocation(const std::vector<std::string>& argv,
                       const std::vector<std::string>& env) {
  return "argv " + listed(argv) + " env " + listed(env);
}

testing::AssertionResult sameBytes(const std::string& actual,
                                   const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // With both ends given, mismatch stops at the shorter text, so a mere prefix differs at its own
  // length. The excerpts start at most 40 bytes earlier, which keeps from within both strings.
  auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(),
                            expected.end());
  size_t at = static_cast<size_t>(diff.first - actual.begin());
  size_t from = at < 40 ? 0 : at - 40;
  return testing::AssertionFailure()
         << "sizes " << actual.size() << " (actual) and " << expected.size()
         << " (expected), first difference at byte " << at << "; from byte "
         << from << " actual " << escaped(actual.substr(from, 100))
         << ", expected " << escaped(expected.substr(from, 100));
}

std::string repeated(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) s += unit;
  return s;
}

std::string literal(std::string_view text) {
  std::string s = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A valid sequence is copied whole. Otherwise only this byte is escaped and the next one is
      // judged afresh, so a cut-off E2 82 becomes \xe2\x82.
      if (size_t n = utf8Length(text.substr(i))) {
        s.append(text.substr(i, n));
        i += n;
        continue;
      }
      s += hexByte("\\x%02x", c);
    } else if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      s += static_cast<char>(c);
    } else if (c == 0x7f) {
      s += "\\u007f";
    } else if (c >= 0x07 && c <= 0x0d) {
      s += '\\';
      // The letters follow byte order from 0x07: a newline, 0x0a, has index 3 and gives n.
      s += "abtnvfr"[c - 0x07];
    } else {
      s += hexByte("\\x%02x", c);
    }
    ++i;
  }
  return s + "\"";
}

// Reverses literal() and returns nullopt for malformed text. It also accepts \U with eight digits,
// which literal() does not write.
std::optional<std::string> unquoted(std::string_view q) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return std::nullopt;
  q = q.substr(1, q.size() - 2);
  std::string s;
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i] == '"') return std::nullopt;
    if (q[i] != '\\') {
      s += q[i];
      continue;
    }
    if (++i == q.size()) return std::nullopt;
    const char* kLetters = "abtnvfr";
    if (q[i] == '"' || q[i] == '\\') {
      // strchr also finds the terminating null, so the test of *l keeps a zero byte after a
      // backslash from passing as a letter.
      s += q[i];
    } else if (const char* l = std::strchr(kLetters, q[i]); l && *l) {
      s += static_cast<char>(0x07 + (l - kLetters));
    } else {
      size_t digits = q[i] == 'x' ? 2 : q[i] == 'u' ? 4 : q[i] == 'U' ? 8 : 0;
      if (digits == 0 || q.size() - i - 1 < digits) return std::nullopt;
      std::string hex(q.substr(i + 1, digits));
      // Only lower-case digits are accepted, and stoul below can then neither throw nor stop
      // early.
      if (hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
      unsigned long value = std::stoul(hex, nullptr, 16);
      // Two digits stand for one raw byte, four or eight for a code point that is encoded as
      // UTF-8.
      s += digits == 2 ? std::string(1, static_cast<char>(value)) : utf8(value);
      i += digits;
    }
  }
  return s;
}

// An unreadable file yields a marker text, so the comparison fails and names it. Test tables call
// this during static initialisation, before any test runs.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(LINKPEEL_GOLDEN_DIR) + "/" + name,
                   std::ios::binary);
  if (!in) return "<cannot read golden/" + name + ">";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The surrounding spaces are part of the match, so the name is left alone where it stands without
// them.
std::string screenAs(const std::string& screen, std::string_view program) {
  return replaced(screen, "   linkpeel ", "   " + std::string(program) + " ");
}

std::string appScreenAs(std::string_view program) {
  return replaced(golden("app.txt"), "   linkpeel [global options]",
                  "   " + std::string(program) + " [global options]");
}

// q is inserted unchanged, so callers quote the URL with literal() first.
std::string withURLDefault(const std::string& screen, std::string_view q) {
  return replaced(
      screen, "source url to parse [$LINKPEEL_URL]",
      "source url to parse (default: " + std::string(q) + ") [$LINKPEEL_URL]");
}

std::string withIndexDefault(const std::string& screen,
                             std::string_view value) {
  return replaced(screen, "(default: -1)",
                  "(default: " + std::string(value) + ")");
}

std::string rootUsage(std::string_view text) {
  return rootUsage(text, golden("app.txt"));
}

// This prefix has a full stop where commandUsage() has a colon; the two are compared byte for byte
// and cannot be merged.
std::string rootUsage(std::string_view text, const std::string& screen) {
  return "Incorrect Usage. " + std::string(text) + "\n\n" + screen;
}

std::string commandUsage(std::string_view text, const std::string& screen) {
  return "Incorrect Usage: " + std::string(text) + "\n\n" + screen;
}

Expected printed(std::string_view text) {
  return {std::string(text) + "\n", "", 0};
}

Expected nothing() { return {"", "", 0}; }

// The whole message is quoted once here, so inner is passed unescaped: ":x" comes out as \":x\".
Expected parseFailure(std::string_view urlText, std::string_view inner) {
  return {"",
          record(literal("parse " + std::string(urlText) + ": " +
                         std::string(inner))),
          1};
}

// Only the actual text is masked, so want.err must already hold the {TIME} placeholder.
void expectOutcome(const Outcome& o, const Expected& want) {
  EXPECT_TRUE(sameBytes(o.out, want.out)) << "standard output";
  EXPECT_TRUE(sameBytes(maskTimestamps(o.err), want.err)) << "standard error";
  EXPECT_EQ(ending(o), exitStatus(want.status));
}

}  // namespace linkpeel::e2e
