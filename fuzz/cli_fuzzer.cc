// SPDX-License-Identifier: MIT
// The whole program in-process, on a fuzzed command line and environment.
//
// Input: one control byte, then pieces separated by NUL bytes. Bits 0-1 of
// the control byte choose LINKPEEL_URL and bits 2-3 LINKPEEL_PATH_INDEX:
// 0 absent, 1 set but empty, 2 or 3 set to the next piece. Bits 4-5 choose
// TZ from a fixed list (no fuzzed zone file is ever opened). The pieces left
// are the argument vector, the program path first; none at all is allowed.
//
// Checked: the status is 0, 1 or 3; status 0 writes nothing on standard
// error; status 1 writes exactly one plain fatal record there; status 3
// writes nothing on standard output and one missing-topic line on standard
// error. LeakSanitizer checks that ending through the seam frees everything.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "linkpeel/cmd/linkpeel/config.h"
#include "linkpeel/platform/testing/captured_process.h"

namespace {

struct Invocation {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
};

constexpr std::optional<std::string_view> kZones[] = {
    std::nullopt, "UTC", "Asia/Kolkata", "America/New_York"};

Invocation decode(std::string_view input) {
  Invocation run;
  if (input.empty()) return run;
  const auto control = static_cast<unsigned char>(input[0]);
  input.remove_prefix(1);

  std::vector<std::string> pieces;
  if (!input.empty()) {
    for (std::size_t start = 0;;) {
      const std::size_t nul = input.find('\0', start);
      pieces.emplace_back(input.substr(start, nul - start));
      if (nul == std::string_view::npos) break;
      start = nul + 1;
    }
  }
  std::size_t next = 0;
  auto variable = [&](const char* name, unsigned choice) {
    if (choice == 0) return;
    std::string value;
    if (choice >= 2 && next < pieces.size()) value = pieces[next++];
    run.environment[name] = value;
  };
  variable("LINKPEEL_URL", control & 3);
  variable("LINKPEEL_PATH_INDEX", (control >> 2) & 3);
  if (const auto zone = kZones[(control >> 4) & 3]) {
    run.environment["TZ"] = std::string(*zone);
  }
  run.arguments.assign(pieces.begin() + static_cast<std::ptrdiff_t>(next),
                       pieces.end());
  return run;
}

// 'd' stands for a digit, 's' for a sign; anything else for itself.
bool matches(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = pattern[i] == 'd'   ? c >= '0' && c <= '9'
                    : pattern[i] == 's' ? c == '+' || c == '-'
                                        : c == pattern[i];
    if (!ok) return false;
  }
  return true;
}

bool isBare(std::string_view value) {
  for (const char c : value) {
    const bool bare =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9') ||
        std::string_view("-._/^+@").find(c) != std::string_view::npos;
    if (!bare) return false;
  }
  return true;
}

// time="2006-01-02T15:04:05Z" level=fatal msg=... and a line feed; the msg
// pair is left out for an empty message.
bool isFatalRecord(std::string_view record) {
  constexpr std::string_view kTime = "time=\"", kLevel = "\" level=fatal",
                             kMessage = " msg=";
  if (!record.starts_with(kTime) || !record.ends_with('\n')) return false;
  record.remove_prefix(kTime.size());
  record.remove_suffix(1);
  if (record.find('\n') != std::string_view::npos) return false;
  const std::size_t end = record.find('"');
  if (end == std::string_view::npos) return false;
  const std::string_view stamp = record.substr(0, end);
  if (!matches(stamp, "dddd-dd-ddTdd:dd:ddZ") &&
      !matches(stamp, "dddd-dd-ddTdd:dd:ddsdd:dd")) {
    return false;
  }
  record.remove_prefix(end);
  if (!record.starts_with(kLevel)) return false;
  record.remove_prefix(kLevel.size());
  if (record.empty()) return true;
  if (!record.starts_with(kMessage)) return false;
  const std::string_view message = record.substr(kMessage.size());
  if (message.empty()) return false;
  return isBare(message) || (message.size() >= 2 && message.front() == '"' &&
                             message.back() == '"');
}

// No help topic for '<topic>' and a line feed, the topic being one of the
// words as typed (so the line holds a line feed only if that word does).
bool isMissingTopicLine(std::string_view line,
                        const std::vector<std::string>& arguments) {
  constexpr std::string_view kStart = "No help topic for '", kEnd = "'\n";
  if (!line.starts_with(kStart) || !line.ends_with(kEnd) ||
      line.size() < kStart.size() + kEnd.size()) {
    return false;
  }
  const std::string_view topic =
      line.substr(kStart.size(), line.size() - kStart.size() - kEnd.size());
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == topic) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Invocation run = decode(input);
  linkpeel::platform::CapturedProcess process(run.arguments, run.environment);
  const int status = process.run([] { return linkpeel::cmd::runMain(); });
  const std::string_view out = process.out(), err = process.err();
  const std::string shownStatus = std::to_string(status);

  switch (status) {
    case 0:
      FUZZ_CHECK(err.empty(), "a successful run writes no standard error",
                 {"input", input}, {"stderr", err});
      FUZZ_CHECK(out.empty() || out.ends_with('\n'),
                 "standard output ends with a line feed", {"input", input},
                 {"stdout", out});
      break;
    case 1:
      FUZZ_CHECK(isFatalRecord(err), "status 1 comes with one fatal record",
                 {"input", input}, {"stderr", err});
      break;
    case 3:
      FUZZ_CHECK(out.empty(), "a missing help topic writes no standard output",
                 {"input", input}, {"stdout", out});
      FUZZ_CHECK(isMissingTopicLine(err, run.arguments),
                 "status 3 comes with one missing-topic line", {"input", input},
                 {"stderr", err});
      break;
    default:
      FUZZ_CHECK(false, "the status is 0, 1 or 3", {"input", input},
                 {"status", shownStatus}, {"stdout", out}, {"stderr", err});
  }
  return 0;
}
