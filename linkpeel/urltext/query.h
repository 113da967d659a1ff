// SPDX-License-Identifier: MIT
// Query parameters in the form encoding that HTML forms submit
// (application/x-www-form-urlencoded): the query is split on "&" into
// pairs, each pair on its first "=" into a name and a value, and both are
// decoded: "+" is a space and "%" with two hex digits is the byte they
// stand for. Every other byte stands for itself: the query of a record is
// never validated, and neither is this.
//
//   auto url = parseURLText("https://h/s?q=a+b&tag=x&tag=y&flag");
//   auto params = parseQuery(url->rawQuery());
//   if (!params) return fail(params.error().text());
//   params->get("q");        // "a b"
//   params->getAll("tag");   // {"x", "y"}
//   params->has("flag");     // true, with the value ""
//   for (const QueryParam& p : *params) use(p.name, p.value);
//
//   encodeQuery({{"q", "a b"}, {"x", "1&2"}});  // "q=a+b&x=1%262"
//
// The pairs can be edited, and written back as a record's query:
//
//   params->append("tag", "z");  // q=a b, tag=x, tag=y, flag, tag=z
//   params->set("tag", "w");     // q=a b, tag=w, flag
//   params->erase("flag");       // q=a b, tag=w
//   url->setQuery(*params);      // "https://h/s?q=a+b&tag=w"
//
// Pairs keep their order and their duplicates. An empty piece between two
// "&" (or at either end) is no pair; a piece without "=" is a name with an
// empty value, so "a" and "a=" read alike and encode back as "a=". A broken
// escape fails the whole query with an error naming the pair.
//
// encodeQuery and parseQuery are inverse on pairs: parsing what encodeQuery
// wrote gives the same names and values, in order, for any bytes.
#ifndef LINKPEEL_URLTEXT_QUERY_H_
#define LINKPEEL_URLTEXT_QUERY_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

/// One name and value, decoded. From QueryParams, the views point into it.
struct QueryParam {
  std::string_view name;   ///< before the first "=", decoded
  std::string_view value;  ///< after the first "=", decoded; "" without one
};

/// The failure of parseQuery: a pair holding a broken escape.
struct URLQueryError {
  /// The pair as written, between its "&".
  std::string pair;
  /// A bad-escape error naming the escape, at most three bytes.
  URLInnerError inner;

  /// The first words of text().
  static constexpr std::string_view kOperation = "query pair";

  /// "query pair ", the pair as quoteText writes it, ": " and the inner
  /// error's text, for example: query pair "b=%zz": invalid URL escape "%zz"
  LINKPEEL_URLTEXT_API std::string text() const;
};

/// Writes the error's text().
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLQueryError& error);

/// The decoded pairs of a query. Owns copies of them in one buffer: the
/// query text may go away once parseQuery returns. The views it hands out
/// live as long as it does, so they are refused on a temporary.
class QueryParams {
 public:
  /// Walks the pairs in order.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;  ///< a forward walk
    using value_type = QueryParam;                        ///< what it gives
    using difference_type = std::ptrdiff_t;               ///< a count of steps
    using pointer = void;          ///< no pointer: it gives values
    using reference = QueryParam;  ///< a value, not a reference

    /// An iterator of no QueryParams, equal only to another such.
    Iterator() = default;
    /// The pair here.
    QueryParam operator*() const { return params_->at(index_); }
    /// Moves to the next pair.
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    /// Moves to the next pair, giving where it was.
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    /// Whether both stand at the same pair of the same QueryParams.
    bool operator==(const Iterator&) const = default;

   private:
    friend class QueryParams;
    Iterator(const QueryParams* params, std::size_t index)
        : params_(params), index_(index) {}
    const QueryParams* params_ = nullptr;
    std::size_t index_ = 0;
  };

  /// No pairs.
  QueryParams() = default;

  /// The number of pairs.
  std::size_t size() const { return pairs_.size(); }
  /// Whether there is no pair.
  bool empty() const { return pairs_.empty(); }

  /// The first pair.
  Iterator begin() const& LINKPEEL_URLTEXT_LIFETIME_BOUND { return {this, 0}; }
  /// Past the last pair.
  Iterator end() const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    return {this, pairs_.size()};
  }
  /// The pair at index, which must be below size().
  QueryParam at(std::size_t index) const& LINKPEEL_URLTEXT_LIFETIME_BOUND {
    const Pair& p = pairs_[index];
    return {{text_.data() + p.offset, p.nameSize},
            {text_.data() + p.offset + p.nameSize, p.valueSize}};
  }

  /// The value of the first pair named name; none when there is none.
  LINKPEEL_URLTEXT_API std::optional<std::string_view> get(
      std::string_view name) const& LINKPEEL_URLTEXT_LIFETIME_BOUND;
  /// The values of every pair named name, in order.
  LINKPEEL_URLTEXT_API std::vector<std::string_view> getAll(
      std::string_view name) const& LINKPEEL_URLTEXT_LIFETIME_BOUND;
  /// Whether a pair is named name.
  LINKPEEL_URLTEXT_API bool has(std::string_view name) const;

  // Edits keep the order of the other pairs. Each invalidates the views
  // taken from this before it; name and value may be such views.

  /// Adds a pair after the last one.
  LINKPEEL_URLTEXT_API void append(std::string_view name,
                                   std::string_view value);
  /// Gives the first pair named name the value, where it stands, and
  /// removes the other pairs of that name; without one, appends the pair.
  LINKPEEL_URLTEXT_API void set(std::string_view name, std::string_view value);
  /// Removes every pair named name, and returns how many there were.
  LINKPEEL_URLTEXT_API std::size_t erase(std::string_view name);

  /// Refused, as the views of a temporary would dangle at the end of the
  /// statement; so are end(), at(), get() and getAll() of a temporary.
  Iterator begin() const&& = delete;
  /// Refused on a temporary, as begin().
  Iterator end() const&& = delete;
  /// Refused on a temporary, as begin().
  QueryParam at(std::size_t) const&& = delete;
  /// Refused on a temporary, as begin().
  std::optional<std::string_view> get(std::string_view) const&& = delete;
  /// Refused on a temporary, as begin().
  std::vector<std::string_view> getAll(std::string_view) const&& = delete;

 private:
  friend Result<QueryParams, URLQueryError> parseQuery(
      std::string_view rawQuery);

  struct Pair {
    std::size_t offset;  // the name, then the value right after it
    std::size_t nameSize;
    std::size_t valueSize;
  };
  // Whether text lies in text_, which an edit may move.
  bool inText(std::string_view text) const;
  void appendPair(std::string_view name, std::string_view value);
  // Writes text_ again without the bytes no pair holds, once they outweigh
  // those that pairs do.
  void compactIfSparse();

  std::string text_;
  std::vector<Pair> pairs_;
  std::size_t unused_ = 0;  // bytes of text_ that no pair holds
};

/// The pairs of a query written in the form encoding, such as a record's
/// rawQuery(), decoded; or, for the first pair holding a "%" not followed
/// by two hex digits, a URLQueryError naming that pair.
LINKPEEL_URLTEXT_API Result<QueryParams, URLQueryError> parseQuery(
    std::string_view rawQuery);

/// The query text of pairs in the form encoding, without a leading "?":
/// name "=" value, joined by "&"; in both, ASCII letters, digits and
/// "*-._" stay as they are, a space becomes "+" and every other byte "%"
/// and two upper-case hex digits. What a record's rawQuery may hold.
LINKPEEL_URLTEXT_API std::string encodeQuery(std::span<const QueryParam> pairs);
/// The same, for pairs written in place: encodeQuery({{"q", "a b"}}).
inline std::string encodeQuery(std::initializer_list<QueryParam> pairs) {
  return encodeQuery(std::span<const QueryParam>(pairs.begin(), pairs.size()));
}
/// The same, for the pairs of a QueryParams.
LINKPEEL_URLTEXT_API std::string encodeQuery(const QueryParams& params);

/// Appends one pair, encoded as encodeQuery writes it, to out; the "&"
/// between pairs is the caller's to write.
LINKPEEL_URLTEXT_API void appendQueryPair(std::string& out,
                                          std::string_view name,
                                          std::string_view value);

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_QUERY_H_
