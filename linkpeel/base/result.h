// SPDX-License-Identifier: MIT
// Result<T, E>: the value of an operation that can fail, holding either its
// result or its error. Failures in linkpeel are values, never exceptions.
//
//   Result<int, MyError> r = compute();
//   if (!r) return r.error();
//   use(*r);                 // or r.value(), or r->member
//   int n = r.value_or(0);
//
// Access is checked in every build type: value(), operator*, operator-> on
// an error, or error() on a value, writes a message to standard error and
// aborts the program; it is never undefined behaviour.
//
// A Result owns what it holds. On an rvalue Result, value() and operator*
// move the value out and return it by value, and operator-> does not
// compile, so that nothing can point into a Result that dies at the end of
// the statement.
//
// T and E must be different types so that both convert implicitly.
#ifndef LINKPEEL_BASE_RESULT_H_
#define LINKPEEL_BASE_RESULT_H_

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "linkpeel/base/internal/export.h"

namespace linkpeel::base {

namespace internal {
// Ends the program: writes "linkpeel::urltext: ", what and, when it is not
// empty, ": " and detail to standard error, then aborts.
[[noreturn]] LINKPEEL_BASE_API void failResultAccess(
    std::string_view what, std::string_view detail) noexcept;
}  // namespace internal

template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "T and E must differ");

 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  // Whether the Result holds a value (and not an error).
  bool ok() const { return v_.index() == 0; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }

  // The value; aborts on an error.
  T& value() & { return *checkedValue(); }
  const T& value() const& { return *checkedValue(); }
  T value() && { return std::move(*checkedValue()); }
  void value() const&& = delete;

  T& operator*() & { return *checkedValue(); }
  const T& operator*() const& { return *checkedValue(); }
  T operator*() && { return std::move(*checkedValue()); }
  void operator*() const&& = delete;

  T* operator->() & { return checkedValue(); }
  const T* operator->() const& { return checkedValue(); }
  T* operator->() && = delete;
  const T* operator->() const&& = delete;

  // The value, or fallback converted to T on an error.
  template <class U>
  T value_or(U&& fallback) const& {
    if (ok()) return *std::get_if<0>(&v_);
    return static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    if (ok()) return std::move(*std::get_if<0>(&v_));
    return static_cast<T>(std::forward<U>(fallback));
  }

  // The error; aborts when the Result holds a value.
  const E& error() const& {
    if (ok()) internal::failResultAccess(kErrorOnValue, {});
    return *std::get_if<1>(&v_);
  }
  E error() && {
    if (ok()) internal::failResultAccess(kErrorOnValue, {});
    return std::move(*std::get_if<1>(&v_));
  }
  void error() const&& = delete;

 private:
  static constexpr std::string_view kErrorOnValue =
      "error() on a Result holding a value";

  T* checkedValue() {
    if (!ok()) [[unlikely]] failOnError();
    return std::get_if<0>(&v_);
  }
  const T* checkedValue() const {
    if (!ok()) [[unlikely]] failOnError();
    return std::get_if<0>(&v_);
  }

  // Out of line of the accessors, so that their fast path stays small; names
  // the error when it can tell its text.
  [[noreturn]] void failOnError() const noexcept {
    const E& error = *std::get_if<1>(&v_);
    if constexpr (requires {
                    { error.text() } -> std::convertible_to<std::string_view>;
                  }) {
      const std::string text(error.text());
      internal::failResultAccess("value() on a Result holding an error", text);
    } else {
      internal::failResultAccess("value() on a Result holding an error", {});
    }
  }

  std::variant<T, E> v_;
};

// Success carries nothing: return okStatus() (or std::monostate{}).
template <class E>
using Status = Result<std::monostate, E>;

inline constexpr std::monostate okStatus() { return {}; }

}  // namespace linkpeel::base

#endif  // LINKPEEL_BASE_RESULT_H_
