/*
 * Carries either a value or an error text, with a flag in place of the value for void. Test ok()
 * first: in the general template, std::get throws when the other alternative is held.
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace plix {

// Errors are values: every host command returns its value or one error string, and
// no exception crosses the command bridge.
template <class T>
class Result {
 public:
  // Implicit, so a function can simply return its value. The explicit index and the Error wrapper
  // keep a string value distinct from an error.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  static Result failure(std::string error) { return Result(Error{std::move(error)}); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  // Moves the value out of an expiring Result.
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).text; }

 private:
  struct Error {
    std::string text;
  };
  explicit Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
  std::variant<T, Error> state_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  static Result failure(std::string error) { return Result(std::move(error), 0); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  // The unused int keeps this from being a one-argument conversion from a string.
  Result(std::string error, int) : failed_(true), error_(std::move(error)) {}
  bool failed_ = false;
  std::string error_;
};

}  // namespace plix
