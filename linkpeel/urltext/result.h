// SPDX-License-Identifier: MIT
// Result<T, E>: the value of an operation that can fail, holding either its
// result or its error. Failures in linkpeel are values, never exceptions.
//
//   Result<int, MyError> r = compute();
//   if (!r.ok()) return r.error();
//   use(r.value());
//
// T and E must be different types so that both convert implicitly.
#ifndef LINKPEEL_URLTEXT_RESULT_H_
#define LINKPEEL_URLTEXT_RESULT_H_

#include <cassert>
#include <utility>
#include <variant>

namespace linkpeel::urltext {

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }

  // Only when ok().
  T& value() & {
    assert(ok());
    return *std::get_if<0>(&v_);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&v_);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&v_));
  }

  // Only when !ok().
  const E& error() const& {
    assert(!ok());
    return *std::get_if<1>(&v_);
  }
  E&& error() && {
    assert(!ok());
    return std::move(*std::get_if<1>(&v_));
  }

 private:
  std::variant<T, E> v_;
};

// Success carries nothing: return std::monostate{} (or Ok()).
template <class E>
using Status = Result<std::monostate, E>;

inline constexpr std::monostate Ok() { return {}; }

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_RESULT_H_
