// Errors as values: a failure the caller can answer with, carrying the HTTP
// status and the Chinese text the user sees.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace korvane {

struct ApiError {
  int status;
  std::string detail;
};

// Holds either a value or the ApiError that explains why there is none.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(ApiError error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const ApiError& error() const { return std::get<ApiError>(state_); }

 private:
  std::variant<T, ApiError> state_;
};

}  // namespace korvane
