#pragma once
// A failure is a value: the platform's number for it and the platform's wording.
// Routines trap failures at their own boundary and answer by their fixed rule, so
// nothing here throws across routines.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace pelmora {

struct Failure {
    int32_t number = 0;
    std::string description;
};

// The numbers the file services use; see platform/FileSystem.h.
namespace failure {
inline constexpr int32_t kInvalidCall = 5;   // "Invalid procedure call or argument"
inline constexpr int32_t kOverflow = 6;      // "Overflow"
inline constexpr int32_t kBadFileName = 52;  // "Bad file name or number"
inline constexpr int32_t kFileNotFound = 53; // "File not found"
inline constexpr int32_t kDeviceIo = 57;     // "Device I/O error"
inline constexpr int32_t kPastEnd = 62;      // "Input past end of file"
inline constexpr int32_t kPermission = 70;   // "Permission denied"
inline constexpr int32_t kAccessError = 75;  // "Path/File access error"
inline constexpr int32_t kPathNotFound = 76; // "Path not found"
} // namespace failure

Failure MakeFailure(int32_t number); // with the standard description of that number
Failure OverflowFailure();

template <class T> class [[nodiscard]] Result {
  public:
    Result(T held) : v_(std::move(held)) {}
    Result(Failure f) : v_(std::move(f)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Failure& failure() const { return std::get<1>(v_); }

  private:
    std::variant<T, Failure> v_;
};

struct Ok {};
using Status = Result<Ok>;

} // namespace pelmora
