// SPDX-License-Identifier: MIT
// Option sets: the environment fallback when a set is built, and the
// option-word grammar when the words of one level are parsed into it.
#include "linkpeel/dispatch/option_set.h"

#include <algorithm>

#include "linkpeel/base/quote.h"
#include "linkpeel/dispatch/dispatch.h"
#include "linkpeel/dispatch/integer.h"
#include "linkpeel/platform/process.h"

namespace linkpeel::dispatch {
namespace {

using base::quoteText;

// Holds the option values of one command-line level and fills them in layers: built-in defaults,
// then the environment, then the level's words. A set starts as one entry per definition; the
// environment step overwrites values and remembers what it gave, and parsing overwrites them again
// while recording the names it met. Parsing stops at the first positional word and keeps the rest
// as a span. Lookups walk from a context through its parents to the first set that defines the
// name. Text values, recorded names and positional words are views, so the words parsed must
// outlive the set's use.
UsageError usageError(std::string message) { return {std::move(message)}; }

// The words kept in arrays of their own, not pointed to: a list of
// pointers is writable data with a relocation for each word, that start-up
// applies on every run.
constexpr char kTrueWords[][5] = {"1", "t", "T", "TRUE", "true", "True"};
// Six characters hold "FALSE" and its terminator. Shorter words are padded with zeros, and the
// conversion to a view stops at the first zero.
constexpr char kFalseWords[][6] = {"0", "f", "F", "FALSE", "false", "False"};

// 1, t, T, TRUE, true, True and their false counterparts.
std::optional<bool> parseBoolean(std::string_view text) {
  for (std::string_view yes : kTrueWords) {
    if (text == yes) return true;
  }
  for (std::string_view no : kFalseWords) {
    if (text == no) return false;
  }
  return std::nullopt;
}

// Applies the first of an option's environment variables that exists.
base::Status<UsageError> applyEnvironmentTo(OptionSet::Entry& entry) {
  const OptionDefinition& definition = *entry.definition;
  for (std::string_view variable : definition.environmentVariables) {
    const auto value = platform::current().environment(variable);
    if (!value) continue;
    // An existing but empty variable counts for text: it replaces the default with the empty text
    // and is recorded as given.
    if (definition.kind == OptionKind::kText) {
      entry.value.text = *value;
      entry.fromEnvironment = entry.value;
    } else if (definition.kind == OptionKind::kInteger && !value->empty()) {
      auto number = parseInteger(*value);
      if (!number.ok()) {
        // Uses syntaxReason(), so malformed text reads "invalid syntax" here, where a bad value on
        // the command line reads "parse error".
        return usageError("could not parse " + quoteText(*value) +
                          " as int value for flag " +
                          std::string(definition.name()) +
                          ": parseInteger: parsing " + quoteText(*value) +
                          ": " + std::string(number.error().syntaxReason()));
      }
      entry.value.integer = number.value();
      entry.fromEnvironment = entry.value;
    }
    // The first variable that exists ends the search even if it set nothing. An integer option
    // with A_VAR="" and B_VAR="3" keeps its default.
    break;
  }
  return base::okStatus();
}

}  // namespace

bool OptionDefinition::hasName(std::string_view wanted) const {
  return std::find(names.begin(), names.end(), wanted) != names.end();
}

OptionSet::OptionSet(const std::vector<OptionDefinition>& definitions) {
  entries_.reserve(definitions.size());
  for (const OptionDefinition& definition : definitions) {
    entries_.push_back({&definition, definition.defaultValue});
  }
}

base::Status<UsageError> OptionSet::applyEnvironment() {
  for (Entry& entry : entries_) {
    if (auto applied = applyEnvironmentTo(entry); !applied.ok()) return applied;
  }
  return base::okStatus();
}

base::Result<OptionSet, UsageError> OptionSet::build(
    const std::vector<OptionDefinition>& definitions) {
  OptionSet set(definitions);
  if (auto applied = set.applyEnvironment(); !applied.ok()) {
    return std::move(applied).error();
  }
  return set;
}

OptionValue OptionSet::shownDefault(const OptionDefinition& definition) const {
  for (const Entry& entry : entries_) {
    // Matches by address, not by name: a copy of a definition finds no entry and gets its own
    // built-in default.
    if (entry.definition == &definition && entry.fromEnvironment) {
      return *entry.fromEnvironment;
    }
  }
  return definition.defaultValue;
}

bool OptionSet::showsBuiltInDefaults() const {
  for (const Entry& entry : entries_) {
    // Tests whether a value was given, not whether it differs, so a variable that repeats the
    // built-in default still yields false.
    if (entry.fromEnvironment) return false;
  }
  return true;
}

OptionSet::Entry* OptionSet::findEntry(std::string_view name) {
  for (Entry& entry : entries_) {
    // When two definitions share a name, the earlier one in the list answers.
    if (entry.definition->hasName(name)) return &entry;
  }
  return nullptr;
}

const OptionSet::Entry* OptionSet::find(std::string_view name) const {
  // The cast is sound because findEntry changes nothing, and the entry goes back out as const.
  return const_cast<OptionSet*>(this)->findEntry(name);
}

bool OptionSet::occurred(std::string_view name) const {
  // Compares with the name as typed, without dashes and without resolving aliases: after "-h", "h"
  // occurred but "help" did not.
  return std::find(occurred_.begin(), occurred_.end(), name) != occurred_.end();
}

base::Status<UsageError> OptionSet::parse(
    std::span<const std::string_view> words) {
  std::size_t next = 0;
  while (next < words.size()) {
    const std::string_view word = words[next];
    // The empty word and a lone "-" are positional too. This check also guarantees parseWord a
    // word of at least two characters.
    if (word.size() < 2 || word[0] != '-') break;  // the first positional
    if (word == "--") {
      // Steps over the "--" itself, so it does not show up among the positional words.
      ++next;
      break;
    }
    // parseWord moves next past one word, or two when the value is a word of its own. On failure
    // positional_ is left as it was.
    if (auto parsed = parseWord(words, next); !parsed.ok()) return parsed;
  }
  positional_ = words.subspan(next);
  return base::okStatus();
}

// One option word at words[next], and its value word if it takes one.
base::Status<UsageError> OptionSet::parseWord(
    std::span<const std::string_view> words, std::size_t& next) {
  const std::string_view word = words[next++];
  // One dash and two mean the same: "-url" and "--url" both give "url". Reading word[1] relies on
  // the length check in parse.
  std::string_view name = word.substr(word[1] == '-' ? 2 : 1);
  if (name.empty() || name[0] == '-' || name[0] == '=') {
    return usageError("bad flag syntax: " + std::string(word));
  }
  std::optional<std::string_view> inlineValue;
  // Splits at the first "=", so "--url=x=y" gives the name "url" and the value "x=y". The search
  // may start at 1 because a leading "=" was refused above.
  if (const std::size_t equals = name.find('=', 1);
      equals != std::string_view::npos) {
    inlineValue = name.substr(equals + 1);
    name = name.substr(0, equals);
  }

  Entry* entry = findEntry(name);
  if (entry == nullptr) {
    return usageError("flag provided but not defined: -" + std::string(name));
  }
  const OptionKind kind = entry->definition->kind;
  if (kind == OptionKind::kSwitch) {
    // A switch never takes the next word as its value: in "-h false" the word "false" becomes the
    // first positional. Switching off needs "-h=false".
    bool on = true;
    if (inlineValue) {
      const auto parsed = parseBoolean(*inlineValue);
      if (!parsed) {
        return usageError("invalid boolean value " + quoteText(*inlineValue) +
                          " for -" + std::string(name) + ": parse error");
      }
      on = *parsed;
    }
    entry->value.on = on;
  } else {
    if (!inlineValue) {
      if (next == words.size()) {
        return usageError("flag needs an argument: -" + std::string(name));
      }
      // The next word is taken whatever it looks like, so "--url --" sets url to "--" and does not
      // end the options.
      inlineValue = words[next++];
    }
    if (kind == OptionKind::kText) {
      entry->value.text = *inlineValue;
    } else {
      auto number = parseInteger(*inlineValue);
      if (!number.ok()) {
        return usageError("invalid value " + quoteText(*inlineValue) +
                          " for flag -" + std::string(name) + ": " +
                          std::string(number.error().reason()));
      }
      entry->value.integer = number.value();
    }
  }
  // Reached only once the value was accepted, so a failing option is not recorded. A repeated
  // option is recorded again, and its last value stands.
  occurred_.push_back(name);
  return base::okStatus();
}

namespace {

const OptionSet::Entry* definingEntry(const Context& context,
                                      std::string_view name) {
  for (const Context* level = &context; level != nullptr;
       level = level->parent) {
    // A level may have no option set; the walk then goes on to its parent.
    if (level->options == nullptr) continue;
    // Being defined is enough to answer, even if the option was never given: an inner default
    // hides a value set further out.
    if (const OptionSet::Entry* entry = level->options->find(name))
      return entry;
  }
  return nullptr;
}

}  // namespace

std::string_view lookupText(const Context& context, std::string_view name) {
  const OptionSet::Entry* entry = definingEntry(context, name);
  // The option's kind is not checked. Asking for the text of an integer option yields that entry's
  // text field, not its number in words.
  return entry ? entry->value.text : std::string_view();
}

std::int64_t lookupInteger(const Context& context, std::string_view name) {
  const OptionSet::Entry* entry = definingEntry(context, name);
  return entry ? entry->value.integer : 0;
}

}  // namespace linkpeel::dispatch
