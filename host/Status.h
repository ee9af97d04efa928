#pragma once
// Expected failures as values: a Status says whether an operation worked and, if not, why, in a
// message meant for the user; Result<T> holds either a value or the Status that explains its
// absence. Turned into a message and an exit code once, at the top of the program.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace host {

enum class StatusCode {
  kOk,
  kIoError,  // a file could not be read, written, created or renamed
  kInvalid,  // the input is not what it should be (malformed, inconsistent, unsupported)
  kStopped,  // the user asked the program to stop (Ctrl-C) before the work was done
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status IoError(std::string message) { return Status(StatusCode::kIoError, std::move(message)); }
  static Status Invalid(std::string message) { return Status(StatusCode::kInvalid, std::move(message)); }
  static Status Stopped(std::string message) { return Status(StatusCode::kStopped, std::move(message)); }

  bool ok() const { return fCode == StatusCode::kOk; }
  StatusCode code() const { return fCode; }
  const std::string& message() const { return fMessage; }

 private:
  Status(StatusCode code, std::string message) : fCode(code), fMessage(std::move(message)) {}

  StatusCode fCode = StatusCode::kOk;
  std::string fMessage;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : fState(std::move(value)) {}        // NOLINT: implicit, as a return value
  Result(Status status) : fState(std::move(status)) {  // NOLINT
    assert(!std::get<Status>(fState).ok() && "a Result without a value needs an error status");
  }

  bool ok() const { return std::holds_alternative<T>(fState); }
  const Status& status() const {
    static const Status kOkStatus;
    return ok() ? kOkStatus : std::get<Status>(fState);
  }

  T& value() & { return Checked(); }
  const T& value() const& { return const_cast<Result*>(this)->Checked(); }
  T&& value() && { return std::move(Checked()); }
  T* operator->() { return &Checked(); }
  T& operator*() { return Checked(); }

 private:
  T& Checked() {
    assert(ok() && "value() of a Result that holds an error");
    return std::get<T>(fState);
  }

  std::variant<Status, T> fState;
};

}  // namespace host

// Returns the status of an expression from the enclosing function when it is an error.
#define VD_RETURN_IF_ERROR(expr)             \
  do {                                       \
    ::host::Status vd_status_ = (expr);      \
    if (!vd_status_.ok()) return vd_status_; \
  } while (false)

// Evaluates an expression that gives a Result; when it holds an error, returns its status from the
// enclosing function (which returns a Status or a Result), else moves its value into `lhs`: a
// declaration (`VD_ASSIGN_OR_RETURN(auto rows, ReadRows(path));`) or something assignable. It is
// a statement of its own: not the body of an unbraced `if`.
#define VD_ASSIGN_OR_RETURN(lhs, ...) \
  VD_ASSIGN_OR_RETURN_IMPL_(VD_STATUS_CONCAT_(vd_result_, __LINE__), lhs, __VA_ARGS__)

#define VD_STATUS_CONCAT_INNER_(a, b) a##b
#define VD_STATUS_CONCAT_(a, b) VD_STATUS_CONCAT_INNER_(a, b)
#define VD_ASSIGN_OR_RETURN_IMPL_(result, lhs, ...) \
  auto result = (__VA_ARGS__);                      \
  if (!result.ok()) return result.status();         \
  lhs = std::move(result).value()
