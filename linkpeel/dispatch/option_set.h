// SPDX-License-Identifier: MIT
// Options: their definitions, the values one level of the command line gives
// them (an option set), and the lookup of a value through the levels.
//
//   auto built = OptionSet::build(command.options);  // environment values
//   if (!built.ok()) return built.error();
//   OptionSet& set = built.value();
//   auto parsed = set.parse(words);  // this level's words
#ifndef LINKPEEL_DISPATCH_OPTION_SET_H_
#define LINKPEEL_DISPATCH_OPTION_SET_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/base/result.h"

namespace linkpeel::dispatch {


enum class OptionKind { kText, kInteger, kSwitch };

// The value an option holds in one option set.
struct OptionValue {
  std::string_view text = {};
  std::int64_t integer = 0;
  bool on = false;
};

struct OptionDefinition {
  std::span<const std::string_view> names;  // primary name first
  OptionKind kind;
  std::string_view usage;
  OptionValue defaultValue = {};
  std::span<const std::string_view> environmentVariables = {};
  // What the environment gave the last option set built from this
  // definition, if anything: the default the help screens show.
  std::optional<OptionValue> fromEnvironment = {};

  std::string_view name() const { return names.front(); }
  bool hasName(std::string_view name) const;
};

// A usage error: an option word or value the dispatcher cannot accept.
struct UsageError {
  std::string message;
  const std::string& text() const { return message; }
};

// The values of one level's options: built from their definitions (with the
// environment's values), then filled from the words of the command line.
class OptionSet {
 public:
  struct Entry {
    OptionDefinition* definition;
    OptionValue value;
  };

  // Fails only when an integer option's environment variable holds text
  // that is not an integer.
  static base::Result<OptionSet, UsageError> build(
      std::vector<OptionDefinition>& definitions);

  // Parses option words up to the first positional argument. On failure the
  // options read so far stay recorded.
  base::Status<UsageError> parse(std::span<const std::string_view> words);

  // The entry defining name (under any of its names), or null.
  const Entry* find(std::string_view name) const;
  // Whether name, as written, occurred on the command line.
  bool occurred(std::string_view name) const;
  // The word at which parsing stopped, and every word after it.
  std::span<const std::string_view> positional() const { return positional_; }

 private:
  Entry* findEntry(std::string_view name);
  base::Status<UsageError> parseWord(std::span<const std::string_view> words,
                               std::size_t& next);

  std::vector<Entry> entries_;
  std::vector<std::string_view> occurred_;
  std::span<const std::string_view> positional_;
};

struct Context;

// The value of name in the innermost option set of the lineage that defines
// it; the empty text or 0 when none does.
std::string_view lookupText(const Context& context, std::string_view name);
std::int64_t lookupInteger(const Context& context, std::string_view name);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_OPTION_SET_H_
