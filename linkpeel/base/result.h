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
//
// Chains of fallible steps read as std::expected's monadic operations,
// with their C++23 meaning, so that moving to std::expected is a rename:
//
//   Result<int, MyError> port = parseURLText(text)
//       .transform_error([](URLParseError e) { return MyError{e.text()}; })
//       .and_then([](URLRecord url) { return portOf(url); })  // a Result
//       .transform([](int p) { return p + 1; })              // a value
//       .or_else([](MyError e) -> Result<int, MyError> { return 80; });
//
// and_then(f) and transform(f) call f with the value (as this Result is
// qualified: T&, const T&, or T&& on an rvalue) and pass an error on;
// or_else(f) and transform_error(f) call f with the error and pass a value
// on. and_then's f returns a Result with the same error type, or_else's a
// Result with the same value type. A transform whose f returns nothing
// gives a Status, as std::expected<void, E> would.
#ifndef LINKPEEL_BASE_RESULT_H_
#define LINKPEEL_BASE_RESULT_H_

#if __cplusplus < 202002L
#error "linkpeel::base needs C++20 (-std=c++20)"
#else

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "linkpeel/base/internal/export.h"

namespace linkpeel::base {

template <class T, class E>
class Result;

namespace internal {
// Whether R is a Result.
template <class R>
inline constexpr bool kIsResult = false;
template <class T, class E>
inline constexpr bool kIsResult<Result<T, E> > = true;

// Ends the program: writes "linkpeel::urltext: ", what and, when it is not
// empty, ": " and detail as quoteText writes it to standard error, then
// aborts. Quoted, so that an error holding terminal controls cannot drive
// the terminal it is written to.
[[noreturn]] LINKPEEL_BASE_API void failResultAccess(
    std::string_view what, std::string_view detail) noexcept;
}  // namespace internal

/// The value of an operation that can fail: either its result, a T, or its
/// error, an E (see the top of result.h). Dropping one draws a warning.
template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "T and E must differ");

 public:
  /// The type of the value held on success.
  using value_type = T;
  /// The type of the error held on failure.
  using error_type = E;

  /// A Result holding value.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  /// A Result holding error.
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  /// Whether the Result holds a value (and not an error).
  bool ok() const { return v_.index() == 0; }
  /// The same as ok(), by std::expected's name.
  bool has_value() const { return ok(); }
  /// The same as ok().
  explicit operator bool() const { return ok(); }

  /// The value; aborts on an error.
  T& value() & { return *checkedValue(); }
  /// The value; aborts on an error.
  const T& value() const& { return *checkedValue(); }
  /// The value, moved out of a temporary Result; aborts on an error.
  T value() && { return std::move(*checkedValue()); }
  /// Refused: a const temporary's value can be neither moved nor kept.
  void value() const&& = delete;

  /// The value; aborts on an error.
  T& operator*() & { return *checkedValue(); }
  /// The value; aborts on an error.
  const T& operator*() const& { return *checkedValue(); }
  /// The value, moved out of a temporary Result; aborts on an error.
  T operator*() && { return std::move(*checkedValue()); }
  /// Refused: a const temporary's value can be neither moved nor kept.
  void operator*() const&& = delete;

  /// The value's members; aborts on an error.
  T* operator->() & { return checkedValue(); }
  /// The value's members; aborts on an error.
  const T* operator->() const& { return checkedValue(); }
  /// Refused: the pointer would outlive the temporary. Keep the Result in a
  /// variable, or copy out of value().
  T* operator->() && = delete;
  /// Refused, as on a temporary.
  const T* operator->() const&& = delete;

  /// The value, or fallback converted to T on an error.
  template <class U>
  T value_or(U&& fallback) const& {
    if (ok()) return *std::get_if<0>(&v_);
    return static_cast<T>(std::forward<U>(fallback));
  }
  /// The value moved out, or fallback converted to T on an error.
  template <class U>
  T value_or(U&& fallback) && {
    if (ok()) return std::move(*std::get_if<0>(&v_));
    return static_cast<T>(std::forward<U>(fallback));
  }

  /// The error; aborts when the Result holds a value.
  const E& error() const& {
    if (ok()) internal::failResultAccess(kErrorOnValue, {});
    return *std::get_if<1>(&v_);
  }
  /// The error, moved out of a temporary Result; aborts on a value.
  E error() && {
    if (ok()) internal::failResultAccess(kErrorOnValue, {});
    return std::move(*std::get_if<1>(&v_));
  }
  /// Refused: a const temporary's error can be neither moved nor kept.
  void error() const&& = delete;

  /// F(value), a Result with the same error type; or the error; on an lvalue.
  template <class F>
  auto and_then(F&& f) & {
    return andThen(*this, std::forward<F>(f));
  }
  /// F(value), a Result with the same error type; or the error; on a const one.
  template <class F>
  auto and_then(F&& f) const& {
    return andThen(*this, std::forward<F>(f));
  }
  /// F(value), a Result with the same error type; or the error; on a temporary,
  /// moving out of it.
  template <class F>
  auto and_then(F&& f) && {
    return andThen(std::move(*this), std::forward<F>(f));
  }

  /// A Result holding f(value); or the error; on an lvalue.
  template <class F>
  auto transform(F&& f) & {
    return transformValue(*this, std::forward<F>(f));
  }
  /// A Result holding f(value); or the error; on a const one.
  template <class F>
  auto transform(F&& f) const& {
    return transformValue(*this, std::forward<F>(f));
  }
  /// A Result holding f(value); or the error; on a temporary, moving out of it.
  template <class F>
  auto transform(F&& f) && {
    return transformValue(std::move(*this), std::forward<F>(f));
  }

  /// The value; or f(error), a Result with the same value type; on an lvalue.
  template <class F>
  auto or_else(F&& f) & {
    return orElse(*this, std::forward<F>(f));
  }
  /// The value; or f(error), a Result with the same value type; on a const one.
  template <class F>
  auto or_else(F&& f) const& {
    return orElse(*this, std::forward<F>(f));
  }
  /// The value; or f(error), a Result with the same value type; on a temporary,
  /// moving out of it.
  template <class F>
  auto or_else(F&& f) && {
    return orElse(std::move(*this), std::forward<F>(f));
  }

  /// The value; or a Result holding f(error); on an lvalue.
  template <class F>
  auto transform_error(F&& f) & {
    return transformError(*this, std::forward<F>(f));
  }
  /// The value; or a Result holding f(error); on a const one.
  template <class F>
  auto transform_error(F&& f) const& {
    return transformError(*this, std::forward<F>(f));
  }
  /// The value; or a Result holding f(error); on a temporary, moving out of it.
  template <class F>
  auto transform_error(F&& f) && {
    return transformError(std::move(*this), std::forward<F>(f));
  }

 private:
  /// What this Result holds, as qualified as self: T&, const T& or T&&.
  template <class Self>
  static decltype(auto) heldValue(Self&& self) {
    if constexpr (std::is_lvalue_reference_v<Self>) {
      return (*std::get_if<0>(&self.v_));
    } else {
      return std::move(*std::get_if<0>(&self.v_));
    }
  }
  template <class Self>
  static decltype(auto) heldError(Self&& self) {
    if constexpr (std::is_lvalue_reference_v<Self>) {
      return (*std::get_if<1>(&self.v_));
    } else {
      return std::move(*std::get_if<1>(&self.v_));
    }
  }

  template <class Self, class F>
  static auto andThen(Self&& self, F&& f) {
    using R = std::remove_cvref_t<std::invoke_result_t<
        F, decltype(heldValue(std::forward<Self>(self)))> >;
    static_assert(internal::kIsResult<R>, "and_then's f must return a Result");
    static_assert(std::is_same_v<typename R::error_type, E>,
                  "and_then's f must return a Result of the same error type");
    if (!self.ok()) return R(heldError(std::forward<Self>(self)));
    return R(
        std::invoke(std::forward<F>(f), heldValue(std::forward<Self>(self))));
  }

  template <class Self, class F>
  static auto transformValue(Self&& self, F&& f) {
    using U = std::remove_cv_t<std::invoke_result_t<
        F, decltype(heldValue(std::forward<Self>(self)))> >;
    if constexpr (std::is_void_v<U>) {
      using R = Result<std::monostate, E>;
      if (!self.ok()) return R(heldError(std::forward<Self>(self)));
      std::invoke(std::forward<F>(f), heldValue(std::forward<Self>(self)));
      return R(std::monostate{});
    } else {
      using R = Result<U, E>;
      if (!self.ok()) return R(heldError(std::forward<Self>(self)));
      return R(
          std::invoke(std::forward<F>(f), heldValue(std::forward<Self>(self))));
    }
  }

  template <class Self, class F>
  static auto orElse(Self&& self, F&& f) {
    using R = std::remove_cvref_t<std::invoke_result_t<
        F, decltype(heldError(std::forward<Self>(self)))> >;
    static_assert(internal::kIsResult<R>, "or_else's f must return a Result");
    static_assert(std::is_same_v<typename R::value_type, T>,
                  "or_else's f must return a Result of the same value type");
    if (self.ok()) return R(heldValue(std::forward<Self>(self)));
    return R(
        std::invoke(std::forward<F>(f), heldError(std::forward<Self>(self))));
  }

  template <class Self, class F>
  static auto transformError(Self&& self, F&& f) {
    using G = std::remove_cv_t<std::invoke_result_t<
        F, decltype(heldError(std::forward<Self>(self)))> >;
    using R = Result<T, G>;
    if (self.ok()) return R(heldValue(std::forward<Self>(self)));
    return R(
        std::invoke(std::forward<F>(f), heldError(std::forward<Self>(self))));
  }

  static constexpr std::string_view kErrorOnValue =
      "error() on a Result holding a value";

  T* checkedValue() {
    if (!ok()) [[unlikely]]
      failOnError();
    return std::get_if<0>(&v_);
  }
  const T* checkedValue() const {
    if (!ok()) [[unlikely]]
      failOnError();
    return std::get_if<0>(&v_);
  }

  /// Out of line of the accessors, so that their fast path stays small; names
  /// the error when it can tell its text.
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

/// Success carries nothing: return okStatus() (or std::monostate{}).
template <class E>
using Status = Result<std::monostate, E>;

/// The success of a Status: return okStatus();
inline constexpr std::monostate okStatus() { return {}; }

}  // namespace linkpeel::base

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_BASE_RESULT_H_
