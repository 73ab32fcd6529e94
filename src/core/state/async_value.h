#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/util/error.h"

namespace quellix {

// A value that may still be loading or may have failed: the result of a provider computed in
// the background or one whose builder can throw. While loading again it can keep showing the
// previous value, so lists do not blank out during a recomputation.
template <class T>
class AsyncValue {
 public:
  // Loading, nothing to show yet.
  AsyncValue() = default;
  // Data. Implicit, so a builder can simply return its result.
  AsyncValue(T value) : value_(std::move(value)), loading_(false) {}  // NOLINT(google-explicit-constructor)

  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) { return AsyncValue(std::move(value)); }
  static AsyncValue error(std::exception_ptr error) {
    AsyncValue result;
    result.loading_ = false;
    result.error_ = std::move(error);
    return result;
  }
  // Loading again while the previous value stays visible.
  static AsyncValue reloading(T previous) {
    AsyncValue result(std::move(previous));
    result.loading_ = true;
    return result;
  }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return error_ != nullptr; }

  // The value (the previous one while reloading). Rethrows the failure; throws quellix::Error
  // when still loading with nothing to show.
  const T& value() const {
    if (value_) return *value_;
    if (error_) std::rethrow_exception(error_);
    throw Error("The value is still loading.");
  }
  const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
  std::exception_ptr error() const { return error_; }
  // The failure's message, empty when there is none.
  std::string errorMessage() const {
    if (!error_) return {};
    try {
      std::rethrow_exception(error_);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "Unknown error.";
    }
  }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
  bool loading_ = true;
};

}  // namespace quellix
