// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/help.h"

#include <charconv>

#include "linkpeel/base/quote.h"
#include "linkpeel/dispatch/columns.h"

namespace linkpeel::dispatch {
namespace {

// Builds the help screens and the version line as strings and leaves writing them to the caller.
// Each row is assembled with a tab between its left cell and its description, and the finished
// screen goes through alignColumns once, so the row helpers need not know any widths. Option rows
// take their defaults from an option set when one is passed, otherwise from the definitions. The
// application screen can skip all this by returning text drawn ahead of time.
constexpr std::string_view kIndent = "   ";

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion always
// fits the buffer. to_chars writes no terminator; the returned pointer marks the end.
void appendDecimal(std::string& out, std::int64_t value) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Text made only of these characters gives an empty view. The result points into the argument.
std::string_view trimASCIISpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Switches and integers show a default even when it is false or 0; a text option shows one only
// when it is not empty, and then quoted.
void appendDefaultPart(std::string& out, const OptionDefinition& option,
                       const OptionValue& shown) {
  switch (option.kind) {
    case OptionKind::kSwitch:
      out += shown.on ? " (default: true)" : " (default: false)";
      break;
    case OptionKind::kInteger:
      out += " (default: ";
      appendDecimal(out, shown.integer);
      out += ')';
      break;
    case OptionKind::kText:
      if (shown.text.empty()) break;
      out += " (default: ";
      base::appendQuoted(out, shown.text);
      out += ')';
      break;
  }
}

// A usage text with a word between back quotes names its own placeholder.
struct Usage {
  // Owned, because removing the back quotes joins separate pieces of the definition's text.
  std::string text;
  // Points into the definition's usage text, not into the text field above.
  std::string_view placeholder;
};

// "write to `file` now" gives the text "write to file now" and the placeholder "file". With fewer
// than two back quotes the usage is kept as it is; after the first pair, further back quotes stay
// in the text.
Usage splitPlaceholder(std::string_view usage) {
  const std::size_t open = usage.find('`');
  const std::size_t close =
      open == std::string_view::npos ? open : usage.find('`', open + 1);
  if (close == std::string_view::npos) return {std::string(usage), {}};
  Usage split;
  split.placeholder = usage.substr(open + 1, close - open - 1);
  split.text.append(usage.substr(0, open))
      .append(split.placeholder)
      .append(usage.substr(close + 1));
  return split;
}

// A row reads "   go, g", a tab, then the usage.
void appendCommandRows(std::string& out, const App& app) {
  for (const Command& command : app.commands) {
    out.append(kIndent).append(command.name);
    for (std::string_view alias : command.aliases)
      out.append(", ").append(alias);
    out.append("\t").append(command.usage).append("\n");
  }
}

void appendOptionRows(std::string& out,
                      const std::vector<OptionDefinition>& options,
                      const OptionSet* values) {
  for (const OptionDefinition& option : options) {
    // The set knows what the environment supplied; without a set, the default written in the
    // definition is shown.
    const OptionValue shown =
        values ? values->shownDefault(option) : option.defaultValue;
    out.append(kIndent).append(optionLine(option, shown)).append("\n");
  }
}

// The prebuilt text has the name and the built-in defaults drawn into it, so a different program
// name or a default from the environment forces a fresh drawing. A null root shows definition
// defaults and therefore qualifies.
bool showsPrebuiltScreen(const App& app, const OptionSet* root) {
  return !app.prebuiltScreen.empty() && app.programName == app.name &&
         (root == nullptr || root->showsBuiltInDefaults());
}

std::string fullName(const App& app, const Command& command) {
  std::string name(app.programName);
  name.append(" ").append(command.name);
  return name;
}

}  // namespace

// The placeholder follows each name: names "output" and "o" with placeholder "file" give "--output
// file, -o file". One-byte names get one dash, longer ones two.
std::string optionLine(const OptionDefinition& option,
                       const OptionValue& shownDefault) {
  Usage usage = splitPlaceholder(option.usage);
  if (usage.placeholder.empty() && option.kind != OptionKind::kSwitch) {
    usage.placeholder = "value";
  }
  std::string line;
  bool first = true;
  for (std::string_view name : option.names) {
    if (name.empty()) continue;
    // A flag tracks the separator because empty names are skipped, so the first name written need
    // not be the first in the list.
    if (!first) line += ", ";
    first = false;
    line += name.size() == 1 ? "-" : "--";
    line.append(name);
    if (!usage.placeholder.empty()) line.append(" ").append(usage.placeholder);
  }
  std::string description = usage.text;
  appendDefaultPart(description, option, shownDefault);
  // The default part starts with a space; trimming drops it when the usage is empty, leaving
  // "(default: 0)".
  line.append("\t").append(trimASCIISpace(description));
  if (!option.environmentVariables.empty()) {
    line += " [";
    bool firstVariable = true;
    for (std::string_view variable : option.environmentVariables) {
      line += firstVariable ? "$" : ", $";
      firstVariable = false;
      line.append(variable);
    }
    line += ']';
  }
  return line;
}

// NAME shows the application's name while USAGE shows the program name it was called by. Sections
// with nothing to list are left out.
std::string applicationScreen(const App& app, const OptionSet* root) {
  if (showsPrebuiltScreen(app, root)) return std::string(app.prebuiltScreen);
  std::string text = "NAME:\n";
  text.append(kIndent).append(app.name);
  if (!app.usage.empty()) text.append(" - ").append(app.usage);
  text.append("\n\nUSAGE:\n").append(kIndent).append(app.programName);
  if (!app.rootOptions.empty()) text.append(" [global options]");
  if (!app.commands.empty()) text.append(" command [command options]");
  text.append(" [arguments...]\n");
  if (!app.version.empty()) {
    text.append("\nVERSION:\n")
        .append(kIndent)
        .append(app.version)
        .append("\n");
  }
  if (!app.commands.empty()) {
    text.append("\nCOMMANDS:\n");
    appendCommandRows(text, app);
  }
  if (!app.rootOptions.empty()) {
    text.append("\nGLOBAL OPTIONS:\n");
    appendOptionRows(text, app.rootOptions, root);
  }
  // Headings and blank lines hold no tab, so they end a column block: commands and options are
  // aligned separately.
  return alignColumns(text);
}

// Pass the set the command ran with to show defaults from the environment, or null for a command
// that has not run.
std::string commandScreen(const App& app, const Command& command,
                          const OptionSet* options) {
  const std::string name = fullName(app, command);
  std::string text = "NAME:\n";
  text.append(kIndent).append(name).append(" - ").append(command.usage);
  text.append("\n\nUSAGE:\n").append(kIndent).append(name);
  if (!command.options.empty()) text.append(" [command options]");
  text.append(" ")
      .append(command.argumentsUsage.empty() ? "[arguments...]"
                                             : command.argumentsUsage)
      .append("\n");
  if (!command.options.empty()) {
    text.append("\nOPTIONS:\n");
    appendOptionRows(text, command.options, options);
  }
  // The closing line is the indent alone; having no tab, it passes through the aligner unchanged.
  text.append(kIndent).append("\n");
  return alignColumns(text);
}

// Unlike the application screen, this one heads with the program name, has no version section,
// prints its headings even over empty lists and never uses the prebuilt text.
std::string commandGroupScreen(const App& app, const OptionSet* root) {
  std::string text = "NAME:\n";
  text.append(kIndent).append(app.programName).append(" - ").append(app.usage);
  text.append("\n\nUSAGE:\n").append(kIndent).append(app.programName);
  text.append(" command [command options] [arguments...]\n");
  text.append("\nCOMMANDS:\n");
  appendCommandRows(text, app);
  text.append("\nOPTIONS:\n");
  appendOptionRows(text, app.rootOptions, root);
  text.append(kIndent).append("\n");
  return alignColumns(text);
}

// Uses the application's name, so the line stays the same when the program is called by another
// name.
std::string versionLine(const App& app) {
  std::string line(app.name);
  line.append(" version ").append(app.version).append("\n");
  return line;
}

}  // namespace linkpeel::dispatch
