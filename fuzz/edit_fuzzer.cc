// SPDX-License-Identifier: MIT
// A run of edits on one URLRecord: the setters, the segment edits, query
// pairs edited in a QueryParams and written back with setQuery, and
// normalize. Input: a URL text (one that does not parse starts the run from
// the empty record), then one edit for each NUL-separated piece after it, at
// most 64. The first byte of a piece chooses the edit (its low five bits,
// modulo the number of edits; kEdits below) and where the edit's text comes
// from (its high three bits): 0 to 3 the rest of the piece; 4 to 7 a view of
// what is edited, so that an edit is given its own bytes: for a setter the
// record's host, written path, query or fragment, for a pair edit a name and
// a value of the pairs. An edit that takes a number reads it first from the
// rest of the piece: a segment index one byte (modulo 16), a port two (low
// byte first), a pair edit one byte, the length of the pair's name.
//
// Checked after every edit: the record serialises to text that parses back
// to an equal record serialising alike and hashing alike; its parts build an
// equal record with the same parts; its written path decodes to its path.
// An edit accepts exactly what fromParts accepts for the parts it is to
// leave, and leaves the parts fromParts makes of them; what it set reads
// back through the text (decoded parts as given; the query, and a written
// path, as written, with what may not stand there escaped). A refusal leaves
// the record as it was, parts and text, and its error names the edit's
// action and part, and gives its value. A segment edit writes the new
// segment encoded, with "/" as "%2F", and keeps every other written segment
// as it was written; it is refused where the segment asked for is missing.
// Pair edits do to the pairs what a plain list does, the other pairs kept in
// order; written back, the query parses to those pairs. normalize is
// idempotent, keeps the scheme, and leaves a record equivalent to the one
// before, both ways round.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "fuzz/text.h"
#include "linkpeel/urltext/urltext.h"

namespace {

namespace urltext = linkpeel::urltext;
using linkpeel::fuzz::errorText;
using linkpeel::fuzz::escaped;
using linkpeel::fuzz::isHex;
using linkpeel::fuzz::lowerCase;
using urltext::Mode;
using urltext::QueryParam;
using urltext::QueryParams;
using urltext::URLEditError;
using urltext::URLErrorKind;
using urltext::URLInnerError;
using urltext::URLParts;
using urltext::URLRecord;
using urltext::URLUserInfo;
using EditStatus = urltext::Status<URLEditError>;

// The edits, in the order the selector counts them; prepare_corpus.py
// names them in the same order.
enum class Edit {
  kSetScheme,
  kSetUserName,
  kSetPassword,
  kRemovePassword,
  kRemoveUser,
  kSetHost,
  kSetPort,
  kRemovePort,
  kSetPath,
  kSetEscapedPath,
  kSetRawQuery,
  kRemoveQuery,
  kSetFragment,
  kPushSegment,
  kPopSegment,
  kInsertSegment,
  kReplaceSegment,
  kEraseSegment,
  kAppendPair,
  kSetPair,
  kErasePair,
  kNormalize,
};
constexpr std::string_view kEdits[] = {
    "setScheme",      "setUserName",    "setPassword", "removePassword",
    "removeUser",     "setHost",        "setPort",     "removePort",
    "setPath",        "setEscapedPath", "setRawQuery", "removeQuery",
    "setFragment",    "pushSegment",    "popSegment",  "insertSegment",
    "replaceSegment", "eraseSegment",   "appendPair",  "setPair",
    "erasePair",      "normalize"};
constexpr std::size_t kMaxEdits = 64;

// The first "%" of text that two hex digits do not follow, with what
// follows it, at most three bytes; none when every "%" begins an escape.
std::optional<std::string_view> brokenEscape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text.size() - i < 3 || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
      return text.substr(i, 3);
    }
    i += 2;
  }
  return std::nullopt;
}

// A written path as setEscapedPath keeps it: every escape as given, each
// byte escaped that a written path may not hold as it stands (what path
// mode encodes, but "!'()*[]").
std::string validWrittenPath(std::string_view path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || !urltext::mustEncode(byte, Mode::kPath) ||
        std::string_view("!'()*[]").find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += escaped(byte);
    }
  }
  return out;
}

// A query as setRawQuery keeps it: "#" and control bytes escaped.
std::string writtenQuery(std::string_view query) {
  std::string out;
  for (const char c : query) {
    const auto byte = static_cast<unsigned char>(c);
    out += c == '#' || byte < 0x20 || byte == 0x7F ? escaped(byte)
                                                   : std::string(1, c);
  }
  return out;
}

// A decoded segment written as one segment: in path mode's encoding, each
// "/" as "%2F".
std::string encodedSegment(std::string_view segment) {
  std::string out;
  for (std::size_t slash; (slash = segment.find('/')) != std::string::npos;) {
    out += urltext::percentEncode(segment.substr(0, slash), Mode::kPath);
    out += "%2F";
    segment.remove_prefix(slash + 1);
  }
  return out + urltext::percentEncode(segment, Mode::kPath);
}

std::string decodedPath(std::string_view written) {
  return urltext::percentDecode(written, Mode::kPath).value_or("");
}

// The host up to its port's ":": through the last "]" of a bracketed
// literal, otherwise up to the last ":". The port text is what follows.
std::string_view hostName(std::string_view host) {
  if (host.starts_with('[')) {
    const std::size_t close = host.rfind(']');
    return close == std::string_view::npos ? host : host.substr(0, close + 1);
  }
  return host.substr(0, std::min(host.rfind(':'), host.size()));
}

// The parts of a record as strings of their own, which outlive its edits.
struct OwnedParts {
  std::string scheme, opaque;
  bool hasUser = false;
  std::string userName, password;
  bool passwordSet = false;
  std::string host, path, rawPath;
  bool forceQuery = false;
  std::string rawQuery, fragment;

  explicit OwnedParts(const URLParts& p)
      : scheme(p.scheme),
        opaque(p.opaque),
        hasUser(p.user.has_value()),
        userName(p.user ? p.user->userName : ""),
        password(p.user ? p.user->password : ""),
        passwordSet(p.user && p.user->passwordSet),
        host(p.host),
        path(p.path),
        rawPath(p.rawPath),
        forceQuery(p.forceQuery),
        rawQuery(p.rawQuery),
        fragment(p.fragment) {}

  URLParts view() const {
    URLParts p{scheme,  opaque,     std::nullopt, host,    path,
               rawPath, forceQuery, rawQuery,     fragment};
    if (hasUser) p.user = URLUserInfo{userName, password, passwordSet};
    return p;
  }
};

// What an edit is to do: the words a refusal gives, and either the parts it
// is to leave, which fromParts accepts or refuses in its place, or the error
// it must give whatever fromParts says.
struct Plan {
  std::string_view action, part;
  std::optional<std::string> value;
  std::optional<OwnedParts> expected;
  std::optional<URLInnerError> refusal;
};

// The pairs of a QueryParams, as strings of their own.
struct Pair {
  std::string name, value;
  bool operator==(const Pair&) const = default;
};
using Pairs = std::vector<Pair>;

Pairs pairsOf(const QueryParams& params) {
  Pairs out;
  for (const QueryParam p : params)
    out.push_back({std::string(p.name), std::string(p.value)});
  return out;
}

std::string shownPairs(const Pairs& pairs) {
  std::string out;
  for (const Pair& p : pairs) {
    out.append(out.empty() ? "" : " | ").append(p.name).append(" = ");
    out.append(p.value);
  }
  return out;
}

// The written path after a segment edit, as the segments are counted: each
// after a "/"; none when the segment asked for is not there.
std::optional<std::string> editedSegments(Edit edit, std::string_view path,
                                          std::size_t index,
                                          std::string_view segment) {
  std::vector<std::size_t> slashes;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '/') slashes.push_back(i);
  }
  const std::string written = encodedSegment(segment);
  // Where segment index begins and ends.
  const auto begin = [&](std::size_t i) { return slashes[i] + 1; };
  const auto end = [&](std::size_t i) {
    return i + 1 < slashes.size() ? slashes[i + 1] : path.size();
  };
  std::string out(path);
  switch (edit) {
    case Edit::kPushSegment:
      if (path.empty() || path.back() != '/') out += '/';
      return out + written;
    case Edit::kPopSegment:
      if (slashes.empty()) return std::nullopt;
      return std::string(path.substr(0, slashes.back()));
    case Edit::kInsertSegment:
      if (index > slashes.size()) return std::nullopt;
      if (index == slashes.size()) return out + "/" + written;
      return out.insert(begin(index), written + "/");
    case Edit::kReplaceSegment:
      if (index >= slashes.size()) return std::nullopt;
      return out.replace(begin(index), end(index) - begin(index), written);
    default:  // kEraseSegment
      if (index >= slashes.size()) return std::nullopt;
      return out.erase(slashes[index], end(index) - slashes[index]);
  }
}

class EditRun {
 public:
  EditRun(std::string_view input, URLRecord record)
      : input_(input), record_(std::move(record)), initial_(record_) {
    loadPairs();
  }

  void apply(std::string_view piece);
  void finish() const;

 private:
  // What a failed property shows of the edit at fault.
  struct Step {
    std::string_view edit;
    std::string before;
    std::string value;
  };

  void setter(Edit edit, unsigned source, std::string_view rest);
  void pairEdit(Edit edit, unsigned source, std::string_view rest);
  void normalize();
  void loadPairs();
  std::string_view viewOfRecord(unsigned source) const;
  EditStatus perform(Edit edit, std::string_view value, std::size_t index,
                     std::uint16_t port);
  Plan plan(Edit edit, const URLRecord& before, std::string_view value,
            std::size_t index, std::uint16_t port) const;
  void checkRefusal(const Step& step, const URLRecord& before,
                    const URLEditError& error, const Plan& plan) const;
  void checkAccepted(const Step& step, const Plan& plan) const;
  void checkReadBack(const Step& step, Edit edit, const URLRecord& before,
                     const Plan& plan) const;
  void checkRecord(const Step& step) const;

  std::string_view input_;
  URLRecord record_;
  const URLRecord initial_;
  // The pairs the pair edits work on, and the same as a plain list.
  QueryParams params_;
  Pairs pairs_;
};

#define STEP_CHECK(condition, step, property, ...)                        \
  FUZZ_CHECK(condition, property, {"input", input_}, {"edit", step.edit}, \
             {"before", step.before},                                     \
             {"value", step.value} __VA_OPT__(, ) __VA_ARGS__)

void EditRun::apply(std::string_view piece) {
  if (piece.empty()) return;
  constexpr std::size_t kCount = std::size(kEdits);
  const auto selector = static_cast<unsigned char>(piece[0]);
  const auto edit = static_cast<Edit>((selector & 31u) % kCount);
  const unsigned source = selector >> 5;
  piece.remove_prefix(1);
  if (edit == Edit::kNormalize) {
    normalize();
  } else if (edit >= Edit::kAppendPair) {
    pairEdit(edit, source, piece);
  } else {
    setter(edit, source, piece);
  }
}

// The record's own bytes, for sources 4 to 7.
std::string_view EditRun::viewOfRecord(unsigned source) const {
  switch (source) {
    case 4:
      return record_.host();
    case 5:
      return record_.rawPath().empty() ? record_.path() : record_.rawPath();
    case 6:
      return record_.rawQuery();
    default:
      return record_.fragment();
  }
}

void EditRun::setter(Edit edit, unsigned source, std::string_view rest) {
  std::size_t index = 0;
  std::uint16_t port = 0;
  const auto take = [&rest]() -> unsigned {
    if (rest.empty()) return 0;
    const auto byte = static_cast<unsigned char>(rest[0]);
    rest.remove_prefix(1);
    return byte;
  };
  if (edit == Edit::kInsertSegment || edit == Edit::kReplaceSegment ||
      edit == Edit::kEraseSegment) {
    index = take() % 16;
  } else if (edit == Edit::kSetPort) {
    const unsigned low = take();
    port = static_cast<std::uint16_t>(low | take() << 8);
  }
  const std::string_view value = source >= 4 ? viewOfRecord(source) : rest;
  const URLRecord before = record_;
  const Step step{kEdits[static_cast<int>(edit)], serializeURL(before),
                  std::string(value)};
  const Plan planned = plan(edit, before, step.value, index, port);
  const EditStatus status = perform(edit, value, index, port);
  if (!status.ok()) {
    checkRefusal(step, before, status.error(), planned);
  } else {
    checkAccepted(step, planned);
  }
  checkRecord(step);
  if (status.ok()) checkReadBack(step, edit, before, planned);
  if (edit == Edit::kSetRawQuery || edit == Edit::kRemoveQuery) loadPairs();
}

EditStatus EditRun::perform(Edit edit, std::string_view value,
                            std::size_t index, std::uint16_t port) {
  URLRecord& r = record_;
  switch (edit) {
    case Edit::kSetScheme:
      return r.setScheme(value);
    case Edit::kSetUserName:
      return r.setUserName(value);
    case Edit::kSetPassword:
      return r.setPassword(value);
    case Edit::kRemovePassword:
      r.removePassword();
      return urltext::okStatus();
    case Edit::kRemoveUser:
      return r.removeUser();
    case Edit::kSetHost:
      return r.setHost(value);
    case Edit::kSetPort:
      return r.setPort(port);
    case Edit::kRemovePort:
      return r.removePort();
    case Edit::kSetPath:
      return r.setPath(value);
    case Edit::kSetEscapedPath:
      return r.setEscapedPath(value);
    case Edit::kSetRawQuery:
      r.setRawQuery(value);
      return urltext::okStatus();
    case Edit::kRemoveQuery:
      r.removeQuery();
      return urltext::okStatus();
    case Edit::kSetFragment:
      r.setFragment(value);
      return urltext::okStatus();
    case Edit::kPushSegment:
      return r.pushSegment(value);
    case Edit::kPopSegment:
      return r.popSegment();
    case Edit::kInsertSegment:
      return r.insertSegment(index, value);
    case Edit::kReplaceSegment:
      return r.replaceSegment(index, value);
    default:  // kEraseSegment
      return r.eraseSegment(index);
  }
}

Plan EditRun::plan(Edit edit, const URLRecord& before, std::string_view value,
                   std::size_t index, std::uint16_t port) const {
  OwnedParts p(before.parts());
  const std::string given(value);
  switch (edit) {
    case Edit::kSetScheme:
      p.scheme = given;
      return {"set", "scheme", given, p, {}};
    case Edit::kSetUserName:
      p.hasUser = true;
      p.userName = given;
      return {"set", "userName", given, p, {}};
    case Edit::kSetPassword:
      p.hasUser = true;
      p.password = given;
      p.passwordSet = true;
      return {"set", "password", given, p, {}};
    case Edit::kRemovePassword:
      if (p.hasUser) {
        p.password.clear();
        p.passwordSet = false;
      }
      return {"remove", "password", {}, p, {}};
    case Edit::kRemoveUser:
      p.hasUser = false;
      p.userName.clear();
      p.password.clear();
      p.passwordSet = false;
      return {"remove", "user", {}, p, {}};
    case Edit::kSetHost:
      p.host = given;
      return {"set", "host", given, p, {}};
    case Edit::kSetPort: {
      const std::string digits = std::to_string(port);
      p.host = std::string(hostName(p.host)) + ":" + digits;
      return {"set", "port", digits, p, {}};
    }
    case Edit::kRemovePort: {
      // A name left with a ":" outside brackets would give a port of its
      // own, which fromParts would take.
      const std::string_view name = hostName(p.host);
      if (!p.host.starts_with('[') && name.find(':') != std::string::npos) {
        return {
            "remove", "port", {}, {}, {{URLErrorKind::kBadHostCharacter, ":"}}};
      }
      p.host = name;
      return {"remove", "port", {}, p, {}};
    }
    case Edit::kSetPath:
      p.path = given;
      p.rawPath.clear();
      return {"set", "path", given, p, {}};
    case Edit::kSetEscapedPath:
      if (const auto broken = brokenEscape(given)) {
        return {"set",
                "escapedPath",
                given,
                {},
                {{URLErrorKind::kBadEscape, std::string(*broken)}}};
      }
      p.rawPath = validWrittenPath(given);
      p.path = decodedPath(p.rawPath);
      return {"set", "escapedPath", given, p, {}};
    case Edit::kSetRawQuery:
      p.rawQuery = writtenQuery(given);
      p.forceQuery = given.empty();
      return {"set", "rawQuery", {}, p, {}};
    case Edit::kRemoveQuery:
      p.rawQuery.clear();
      p.forceQuery = false;
      return {"remove", "query", {}, p, {}};
    case Edit::kSetFragment:
      p.fragment = given;
      return {"set", "fragment", {}, p, {}};
    default:
      break;
  }
  // The segment edits.
  static constexpr std::string_view kActions[] = {"push", "pop", "insert",
                                                  "replace", "erase"};
  const std::string_view action =
      kActions[static_cast<int>(edit) - static_cast<int>(Edit::kPushSegment)];
  const bool takesSegment =
      edit != Edit::kPopSegment && edit != Edit::kEraseSegment;
  std::optional<std::string> shown;
  if (takesSegment) shown = given;
  const urltext::WrittenSegments segments(before);
  const auto written = editedSegments(edit, segments.path(), index, given);
  if (!written) {
    const bool last = edit == Edit::kPopSegment;
    return {action,
            "segment",
            shown,
            {},
            {{URLErrorKind::kNoSegment, last ? "" : std::to_string(index)}}};
  }
  p.rawPath = *written;
  p.path = decodedPath(*written);
  return {action, "segment", shown, p, {}};
}

void EditRun::checkRefusal(const Step& step, const URLRecord& before,
                           const URLEditError& error, const Plan& plan) const {
  STEP_CHECK(
      record_.parts() == before.parts() && serializeURL(record_) == step.before,
      step, "a refused edit leaves the record as it was",
      {"after", serializeURL(record_)});
  std::string text = std::string(plan.action) + " " + std::string(plan.part);
  if (plan.value) text += " " + linkpeel::base::quoteText(*plan.value);
  text += ": " + error.inner.text();
  STEP_CHECK(error.action == plan.action && error.part == plan.part &&
                 error.value == plan.value && error.text() == text,
             step, "a refusal names the action, the part and the value",
             {"error", error.text()}, {"expected", text});
  if (plan.refusal) {
    STEP_CHECK(error.inner.kind == plan.refusal->kind &&
                   error.inner.detail == plan.refusal->detail,
               step, "a refusal gives the reason it must",
               {"error", error.text()}, {"expected", plan.refusal->text()});
    return;
  }
  if (!plan.expected) return;
  const auto built = URLRecord::fromParts(plan.expected->view());
  STEP_CHECK(!built.ok(), step, "an edit refuses only what fromParts refuses",
             {"error", error.text()},
             {"fromParts", serializeURL(built.value())});
}

void EditRun::checkAccepted(const Step& step, const Plan& plan) const {
  STEP_CHECK(!plan.refusal, step, "an edit that must be refused is",
             {"after", serializeURL(record_)},
             {"expected", plan.refusal->text()});
  if (!plan.expected) return;
  const auto built = URLRecord::fromParts(plan.expected->view());
  STEP_CHECK(built.ok(), step, "an edit accepts only what fromParts accepts",
             {"after", serializeURL(record_)}, {"fromParts", errorText(built)});
  STEP_CHECK(built->parts() == record_.parts(), step,
             "an edit leaves the parts fromParts makes of what it set",
             {"after", serializeURL(record_)},
             {"fromParts", serializeURL(built.value())},
             {"path", record_.path()}, {"rawPath", record_.rawPath()},
             {"fromParts rawPath", built->rawPath()});
}

void EditRun::checkRecord(const Step& step) const {
  const std::string text = serializeURL(record_);
  const auto again = urltext::parseURLText(text);
  STEP_CHECK(again.ok(), step, "an edited record's text parses",
             {"after", text}, {"error", errorText(again)});
  const std::hash<URLRecord> hash;
  STEP_CHECK(serializeURL(again.value()) == text && again.value() == record_ &&
                 hash(again.value()) == hash(record_),
             step, "an edited record's text parses to an equal record",
             {"after", text}, {"again", serializeURL(again.value())});
  const auto rebuilt = URLRecord::fromParts(record_.parts());
  STEP_CHECK(rebuilt.ok(), step, "an edited record's parts build a record",
             {"after", text}, {"error", errorText(rebuilt)});
  STEP_CHECK(rebuilt.value() == record_ && rebuilt->parts() == record_.parts(),
             step, "an edited record is what fromParts builds of its parts",
             {"after", text}, {"rebuilt", serializeURL(rebuilt.value())});
  const urltext::WrittenSegments segments(record_);
  STEP_CHECK(decodedPath(segments.path()) == record_.path(), step,
             "the written path decodes to the path", {"after", text},
             {"written", segments.path()}, {"path", record_.path()});
}

void EditRun::checkReadBack(const Step& step, Edit edit,
                            const URLRecord& before, const Plan& plan) const {
  const std::string text = serializeURL(record_);
  const URLRecord again = urltext::parseURLText(text).value();
  const std::string_view value = step.value;
  const auto user = again.user();
  bool readsBack = true;
  std::string_view part;
  switch (edit) {
    case Edit::kSetScheme:
      readsBack = again.scheme() == lowerCase(value);
      break;
    case Edit::kSetUserName:
      readsBack = user && user->userName == value;
      break;
    case Edit::kSetPassword:
      readsBack = user && user->password == value && user->passwordSet;
      break;
    case Edit::kRemovePassword:
      readsBack = !user || (user->password.empty() && !user->passwordSet);
      break;
    case Edit::kRemoveUser:
      readsBack = !user;
      break;
    case Edit::kSetHost:
      readsBack = again.host() == value;
      break;
    case Edit::kSetPort: {
      const auto number = again.portNumber();
      readsBack = number.ok() && *number &&
                  std::to_string(**number) == *plan.value &&
                  again.hostname() == before.hostname();
      break;
    }
    case Edit::kRemovePort:
      readsBack = again.host() == hostName(before.host());
      break;
    case Edit::kSetPath:
      readsBack = again.path() == value;
      break;
    case Edit::kSetRawQuery:
      readsBack = again.rawQuery() == writtenQuery(value) &&
                  again.forceQuery() == value.empty();
      break;
    case Edit::kRemoveQuery:
      readsBack = again.rawQuery().empty() && !again.forceQuery();
      break;
    case Edit::kSetFragment:
      readsBack = again.fragment() == value;
      break;
    default: {
      // A written path, which a lone "*" is whatever its spelling.
      if (again.path() == "*") break;
      const urltext::WrittenSegments kept(record_);
      const urltext::WrittenSegments reread(again);
      part = reread.path();
      readsBack = kept.path() == plan.expected->rawPath &&
                  reread.path() == plan.expected->rawPath;
      break;
    }
  }
  STEP_CHECK(readsBack, step, "what an edit set reads back through the text",
             {"after", text}, {"written path", part});
}

void EditRun::loadPairs() {
  auto parsed = urltext::parseQuery(record_.rawQuery());
  if (!parsed.ok()) return;
  params_ = std::move(parsed).value();
  pairs_ = pairsOf(params_);
}

void EditRun::pairEdit(Edit edit, unsigned source, std::string_view rest) {
  std::size_t nameSize = 0;
  if (!rest.empty()) {
    nameSize = std::min<std::size_t>(static_cast<unsigned char>(rest[0]),
                                     rest.size() - 1);
    rest.remove_prefix(1);
  }
  std::string_view name = rest.substr(0, nameSize);
  std::string_view value = rest.substr(nameSize);
  if (source >= 4 && !params_.empty()) {
    // Views of the pairs being edited.
    const std::size_t k = source - 4;
    name = params_.at(k % params_.size()).value;
    value = params_.at((k + 1) % params_.size()).name;
  }
  const URLRecord before = record_;
  const Step step{kEdits[static_cast<int>(edit)], serializeURL(before),
                  std::string(name) + "=" + std::string(value)};
  const Pair pair{std::string(name), std::string(value)};
  const auto named = [&pair](const Pair& p) { return p.name == pair.name; };
  std::size_t erased = 0;
  switch (edit) {
    case Edit::kAppendPair:
      params_.append(name, value);
      pairs_.push_back(pair);
      break;
    case Edit::kSetPair: {
      params_.set(name, value);
      const auto first = std::find_if(pairs_.begin(), pairs_.end(), named);
      if (first == pairs_.end()) {
        pairs_.push_back(pair);
        break;
      }
      first->value = pair.value;
      pairs_.erase(std::remove_if(first + 1, pairs_.end(), named),
                   pairs_.end());
      break;
    }
    default: {  // kErasePair
      const std::size_t count = params_.erase(name);
      erased = pairs_.size();
      pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), named),
                   pairs_.end());
      erased -= pairs_.size();
      STEP_CHECK(count == erased, step, "erase counts the pairs it removes",
                 {"pairs", shownPairs(pairs_)});
    }
  }
  const Pairs got = pairsOf(params_);
  STEP_CHECK(got == pairs_, step,
             "a pair edit does what a list does, the others kept in order",
             {"pairs", shownPairs(got)}, {"expected", shownPairs(pairs_)});

  record_.setQuery(params_);
  std::vector<QueryParam> views;
  for (const Pair& p : pairs_) views.push_back({p.name, p.value});
  OwnedParts expected(before.parts());
  expected.rawQuery = urltext::encodeQuery(views);
  expected.forceQuery = false;
  checkAccepted(step, {"set", "query", {}, expected, {}});
  checkRecord(step);
  const auto again = urltext::parseQuery(record_.rawQuery());
  STEP_CHECK(again.ok() && pairsOf(again.value()) == pairs_, step,
             "the query written back parses to the pairs",
             {"query", record_.rawQuery()});
}

void EditRun::normalize() {
  const URLRecord before = record_;
  const Step step{"normalize", serializeURL(before), {}};
  record_.normalize();
  checkRecord(step);
  URLRecord twice = record_;
  twice.normalize();
  STEP_CHECK(serializeURL(twice) == serializeURL(record_) &&
                 twice.parts() == record_.parts(),
             step, "normalize is idempotent", {"once", serializeURL(record_)},
             {"twice", serializeURL(twice)});
  STEP_CHECK(record_.scheme() == before.scheme(), step,
             "normalize keeps the scheme", {"after", serializeURL(record_)});
  STEP_CHECK(equivalent(before, record_) && equivalent(record_, before), step,
             "normalize keeps what the record names, both ways round",
             {"after", serializeURL(record_)});
  loadPairs();
}

// The run's last record and its first: equivalent both ways round or
// neither, and each to itself.
void EditRun::finish() const {
  const Step step{"the whole run", serializeURL(initial_), {}};
  STEP_CHECK(equivalent(record_, record_) && equivalent(initial_, initial_),
             step, "equivalent is reflexive", {"after", serializeURL(record_)});
  STEP_CHECK(equivalent(initial_, record_) == equivalent(record_, initial_),
             step, "equivalent is symmetric", {"after", serializeURL(record_)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> pieces =
      linkpeel::fuzz::splitAtNul(input);
  auto parsed = urltext::parseURLText(pieces[0]);
  EditRun run(input, parsed.ok() ? std::move(parsed).value() : URLRecord());
  const std::size_t edits = std::min(pieces.size() - 1, kMaxEdits);
  for (std::size_t i = 1; i <= edits; ++i) run.apply(pieces[i]);
  run.finish();
  return 0;
}
