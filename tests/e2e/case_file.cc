// SPDX-License-Identifier: MIT
// The reader of the files under cases/ and the test that runs their rows.

#include "case_file.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

namespace linkpeel::e2e {
namespace {

// A bare word (a key, a name, a number) or a text written in quotes; quoted
// pieces written with nothing between them make one text.
struct Token {
  // Tells the text "case" in quotes from the bare word case: keys, kinds and stream names must be
  // bare, texts must be quoted.
  bool quoted;
  std::string text;
};

using Tokens = std::span<const Token>;

// The bytes of a "..." piece; at is on the opening quote and ends past the
// closing one.
std::optional<std::string> escapedText(std::string_view line, size_t& at,
                                       std::string& error) {
  std::string text;
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] != '\\') {
      text += line[at];
      continue;
    }
    // A backslash at the end of the line leaves at on the line's size, so it is reported below as
    // a missing closing quote.
    if (++at == line.size()) break;
    static constexpr std::string_view kLetters = "abtnvfr";
    const char c = line[at];
    if (c == '\\' || c == '"') {
      text += c;
    } else if (size_t i = kLetters.find(c); i != std::string_view::npos) {
      // The letters stand in the order of their codes from 0x07 on: "n" is at index 3, which gives
      // 0x0A.
      text += static_cast<char>(0x07 + i);
    } else if (c == 'x' && at + 2 < line.size()) {
      unsigned value = 0;
      const char* first = line.data() + at + 1;
      auto [end, ec] = std::from_chars(first, first + 2, value, 16);
      // from_chars stops at the first character that is no digit and still reports success, so
      // "\x4g" is caught only by comparing end.
      if (ec != std::errc() || end != first + 2) {
        error = "\\x needs two hexadecimal digits";
        return std::nullopt;
      }
      text += static_cast<char>(value);
      at += 2;
    } else {
      error = std::string("unknown escape \\") + c;
      return std::nullopt;
    }
  }
  if (at >= line.size()) {
    error = "no closing \"";
    return std::nullopt;
  }
  ++at;
  return text;
}

// The bytes of a '...' piece, taken as they stand.
std::optional<std::string> rawText(std::string_view line, size_t& at,
                                   std::string& error) {
  // No escapes here, so the piece cannot hold a single quote itself; gluing gets one in, as
  // 'it'"'"'s' reads it's.
  size_t end = line.find('\'', at + 1);
  if (end == std::string_view::npos) {
    error = "no closing '";
    return std::nullopt;
  }
  std::string text(line.substr(at + 1, end - at - 1));
  at = end + 1;
  return text;
}

// Counting the carriage return as space lets files with CRLF line ends read the same, as the
// stream is opened in binary.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<std::vector<Token>> tokenize(std::string_view line,
                                           std::string& error) {
  std::vector<Token> tokens;
  bool glued = false;  // the previous token ended right here, in a quote
  for (size_t at = 0; at < line.size();) {
    if (isSpace(line[at])) {
      ++at;
      glued = false;
      continue;
    }
    if (line[at] == '"' || line[at] == '\'') {
      // Both readers move at past the closing quote, so the loop goes on with the character right
      // after it.
      auto text = line[at] == '"' ? escapedText(line, at, error)
                                  : rawText(line, at, error);
      if (!text) return std::nullopt;
      // Joins quoted pieces only: a bare word next to a quote stays a token of its own, as it
      // clears the flag.
      if (glued) {
        tokens.back().text += *text;
      } else {
        tokens.push_back({true, std::move(*text)});
      }
      glued = true;
      continue;
    }
    // at is on neither a space nor a quote here, so the word has at least one character and the
    // outer loop makes progress.
    size_t end = at;
    while (end < line.size() && !isSpace(line[end]) && line[end] != '"' &&
           line[end] != '\'') {
      ++end;
    }
    tokens.push_back({false, std::string(line.substr(at, end - at))});
    at = end;
    glued = false;
  }
  return tokens;
}

// The texts are joined with nothing between them, and no tokens at all give an empty text, not an
// error.
std::optional<std::string> quotedTexts(Tokens tokens, std::string& error) {
  std::string text;
  for (const Token& t : tokens) {
    if (!t.quoted) {
      error = "expected a quoted text, not " + t.text;
      return std::nullopt;
    }
    text += t.text;
  }
  return text;
}

std::optional<std::string> screen(Tokens tokens, std::string& error) {
  if (tokens.empty() || tokens[0].quoted) {
    error = "screen needs a file name from golden/";
    return std::nullopt;
  }
  // Opened just to see that the file is there, so that a wrong name becomes an error with its line
  // before golden() is called.
  if (!std::ifstream(std::string(LINKPEEL_GOLDEN_DIR) + "/" + tokens[0].text)) {
    error = "no golden/" + tokens[0].text;
    return std::nullopt;
  }
  std::string text = golden(tokens[0].text);
  // After the file name come pairs of a word and a quoted text, applied in order, each to the
  // result of the one before.
  for (size_t i = 1; i < tokens.size(); i += 2) {
    const std::string& how = tokens[i].text;
    // The test for a last word without a value must come before tokens[i + 1] is read.
    if (tokens[i].quoted || i + 1 == tokens.size() || !tokens[i + 1].quoted) {
      error = "a screen's change is a word and a quoted text";
      return std::nullopt;
    }
    const std::string& value = tokens[i + 1].text;
    if (how == "program") {
      text = screenAs(text, value);
    } else if (how == "usage-program") {
      if (tokens[0].text != "app.txt") {
        error = "usage-program is for app.txt";
        return std::nullopt;
      }
      // This builds the screen from the value alone, so changes listed before it do not carry
      // over; those after it do.
      text = appScreenAs(value);
    } else if (how == "url-default") {
      text = withURLDefault(text, value);
    } else if (how == "index-default") {
      text = withIndexDefault(text, value);
    } else {
      error = "unknown screen change " + how;
      return std::nullopt;
    }
  }
  return text;
}

std::optional<std::string> terminalRecord(Tokens tokens, std::string& error) {
  // At least one token for the message, then the bare word fill and its number; the size is
  // checked first, as the second last token is read next.
  if (tokens.size() < 3 || tokens[tokens.size() - 2].text != "fill" ||
      tokens[tokens.size() - 2].quoted) {
    error = "terminal-record needs its message and fill N";
    return std::nullopt;
  }
  auto message = quotedTexts(tokens.first(tokens.size() - 2), error);
  if (!message) return std::nullopt;
  const std::string& n = tokens.back().text;
  int fill = -1;
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), fill);
  // from_chars would take "-5", and the 7 of "7x"; the sign and the end are therefore checked
  // apart.
  if (ec != std::errc() || end != n.data() + n.size() || fill < 0) {
    error = "fill needs a count of spaces";
    return std::nullopt;
  }
  return terminalLine(*message, fill);
}

// One piece of an expected stream: quoted texts, a help screen, a plain
// fatal record or its terminal form.
std::optional<std::string> piece(Tokens tokens, std::string& error) {
  if (tokens.empty()) {
    error = "nothing expected";
    return std::nullopt;
  }
  if (tokens[0].quoted) return quotedTexts(tokens, error);
  const std::string& kind = tokens[0].text;
  Tokens rest = tokens.subspan(1);
  if (kind == "screen") return screen(rest, error);
  if (kind == "terminal-record") return terminalRecord(rest, error);
  if (kind == "record") {
    auto msg = quotedTexts(rest, error);
    if (msg) return record(*msg);
    return std::nullopt;
  }
  error = "unknown piece " + kind;
  return std::nullopt;
}

std::optional<Stream> streamNamed(Tokens tokens, std::string& error) {
  const struct {
    std::string_view name;
    Stream stream;
  } kStreams[] = {{"pipe", Stream::kPipe},
                  {"terminal", Stream::kTerminal},
                  {"closed", Stream::kClosed},
                  {"full", Stream::kDevFull},
                  {"hung-up-terminal", Stream::kHungUpTerminal}};
  if (tokens.size() == 1 && !tokens[0].quoted) {
    for (const auto& s : kStreams) {
      if (tokens[0].text == s.name) return s.stream;
    }
  }
  // Reached for an unknown name and also for a quoted word or a wrong number of words.
  error = "a stream is pipe, terminal, closed, full or hung-up-terminal";
  return std::nullopt;
}

bool validName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Spelled out as ASCII ranges, so that the locale has no say and bytes from 0x80 up are
    // refused.
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// Applies one line to the row being read.
bool apply(const std::string& key, Tokens args, Case& row, bool& hasArgv,
           std::string& error) {
  if (key == "argv" || key == "env") {
    std::vector<std::string>& words = key == "argv" ? row.argv : row.env;
    for (const Token& t : args) {
      if (!t.quoted) {
        error = key + " takes quoted texts, not " + t.text;
        return false;
      }
      // Words are added to those already there, so a long argv or env may be spread over several
      // lines.
      words.push_back(t.text);
    }
    // Set even when the line has no words: a case that runs the program without arguments has to
    // say so with a bare argv.
    if (key == "argv") hasArgv = true;
    return true;
  }
  if (key == "stdout" || key == "stderr") {
    // Each stdout or stderr line appends one piece, so an expected stream can mix screens, records
    // and texts, in the order of the lines.
    auto text = piece(args, error);
    if (!text) return false;
    (key == "stdout" ? row.expectedOut : row.expectedErr) += *text;
    return true;
  }
  if (key == "stdout-stream" || key == "stderr-stream") {
    // Unlike the expected texts, a stream is replaced: the last line for it counts.
    auto stream = streamNamed(args, error);
    if (!stream) return false;
    (key == "stdout-stream" ? row.out : row.err) = *stream;
    return true;
  }
  if (key == "status") {
    // Anything but exactly one argument gives an empty text, which the check below refuses.
    const std::string n = args.size() == 1 ? args[0].text : "";
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), row.status);
    if (n.empty() || ec != std::errc() || end != n.data() + n.size()) {
      error = "status needs a number";
      return false;
    }
    return true;
  }
  error = "unknown key " + key;
  return false;
}

// The rows of the text, or the reason (with its line) it is not a case file.
std::vector<Case> parse(std::istream& in, const std::string& file,
                        std::string& error) {
  std::vector<Case> rows;
  bool hasArgv = false;
  // Checks the latest row once its lines have ended, which is known only at the next case line or
  // at the end of the file; hence the two calls. With both parts missing, the status message
  // replaces the one about argv. error is empty on entry, since the loop returns at its first
  // error.
  auto complete = [&]() {
    if (rows.empty()) return true;
    const Case& row = rows.back();
    if (!hasArgv) error = row.where + ": case " + row.name + " has no argv";
    // A status below 0 counts as not given.
    if (row.status < 0)
      error = row.where + ": case " + row.name + " has no status";
    return error.empty();
  };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "cases/" + file + ":" + std::to_string(number);
    size_t first = line.find_first_not_of(" \t\r");
    // A "#" starts a comment only as the first character after spaces; later in a line it is part
    // of a word.
    if (first == std::string::npos || line[first] == '#') continue;
    auto tokens = tokenize(line, error);
    if (!tokens) {
      error = where + ": " + error;
      // One bad line rejects the whole file, rows already read included.
      return {};
    }
    // There is a first token: the line has a character that is neither space, tab nor carriage
    // return, the same set tokenize skips.
    const Token& key = (*tokens)[0];
    // A view into tokens, good for this turn of the loop; what a row keeps is copied out of it.
    Tokens args = Tokens(*tokens).subspan(1);
    if (!key.quoted && key.text == "case") {
      if (!complete()) return {};
      if (args.size() != 1 || args[0].quoted || !validName(args[0].text)) {
        error = where + ": a case is named by letters, digits and _";
        return {};
      }
      rows.push_back({.name = args[0].text, .where = where});
      // The flag belongs to the row just opened, not to the file.
      hasArgv = false;
      continue;
    }
    // Lines before the first case have no row to go to.
    if (rows.empty() || key.quoted) {
      error = where + ": expected case NAME";
      return {};
    }
    if (!apply(key.text, args, rows.back(), hasArgv, error)) {
      error = where + ": " + error;
      return {};
    }
  }
  if (!complete()) return {};
  if (rows.empty()) error = "cases/" + file + " holds no case";
  return rows;
}

}  // namespace

// googletest finds this by argument-dependent lookup and prints the row with it in place of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.where << " " << c.name << ": " << invocation(c.argv, c.env);
}

std::vector<Case> casesFrom(const std::string& file) {
  std::string error;
  std::ifstream in(std::string(LINKPEEL_CASES_DIR) + "/" + file,
                   std::ios::binary);
  std::vector<Case> rows;
  if (!in) {
    error = "cannot read cases/" + file;
  } else {
    rows = parse(in, file, error);
  }
  if (error.empty()) return rows;
  // A file that cannot be used still yields one row, carrying the reason, so that a test fails
  // instead of the file adding none. The name is made of allowed characters: "a-b.txt" gives
  // "unreadable_a_b_txt".
  std::string name = "unreadable_" + file;
  for (char& c : name) {
    if (!validName(std::string_view(&c, 1))) c = '_';
  }
  return {Case{.name = name, .where = "cases/" + file, .error = error}};
}

TEST_P(CaseFileTest, StreamsAndStatus) {
  const Case& c = GetParam();
  // Such a row has no command to run, so the test must stop here.
  ASSERT_EQ(c.error, "");
  SCOPED_TRACE(c.where + ": " + invocation(c.argv, c.env));
  Outcome o = run({.argv = c.argv, .env = c.env, .out = c.out, .err = c.err});
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(o.out, c.expectedOut);
  const bool terminal = c.err == Stream::kTerminal;
  // Timestamps are masked except at a terminal, where stderr is compared byte for byte.
  EXPECT_EQ(terminal ? o.err : maskTimestamps(o.err), c.expectedErr);
  EXPECT_EQ(ending(o), exitStatus(c.status));
}

}  // namespace linkpeel::e2e
