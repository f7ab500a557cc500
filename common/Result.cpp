/*
 * Builds failure values from their numbers, so that callers give a number and get the matching
 * wording with it.
 */
#include "Result.h"

namespace pelmora {

Failure MakeFailure(int32_t number) {
    switch (number) {
    case failure::kInvalidCall:
        return {number, "Invalid procedure call or argument"};
    case failure::kOverflow:
        return {number, "Overflow"};
    case failure::kBadFileName:
        return {number, "Bad file name or number"};
    case failure::kFileNotFound:
        return {number, "File not found"};
    case failure::kDeviceIo:
        return {number, "Device I/O error"};
    case failure::kPastEnd:
        return {number, "Input past end of file"};
    case failure::kPermission:
        return {number, "Permission denied"};
    case failure::kAccessError:
        return {number, "Path/File access error"};
    case failure::kPathNotFound:
        return {number, "Path not found"};
    // The number is kept even when it has no wording of its own: 13 comes back as 13 with this
    // general text, so callers can still tell such failures apart.
    default:
        return {number, "Application-defined or object-defined error"};
    }
}

Failure OverflowFailure() {
    return MakeFailure(failure::kOverflow);
}

} // namespace pelmora
