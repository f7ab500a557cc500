#pragma once
// One server per install folder. The first server of a folder holds a listening Unix
// socket in the abstract namespace, named after its user and the folder's real path; a
// second start finds the name taken, connects, and the holder brings its windows to the
// front and answers. Binding the name is the test and the claim in one atomic step, and
// the kernel frees the name when its holder ends, however it ends: there is no socket or
// lock file to go stale after a crash. Plain POSIX, so a second start can ask and end
// before it loads any of the window toolkit.

#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/UniqueFd.h"

namespace pelmora::process {

// `folder` as the system names it: separators turned to "/", links and ".." resolved, no
// trailing separator (the root stays "/"). A folder that cannot be resolved is returned as
// written, without its trailing separators.
std::string RealFolder(std::string_view folder);

// The socket name (without the leading NUL of the abstract namespace) of `folder` for
// this user: the same for every spelling of the same folder, different for another folder.
std::string InstanceName(std::string_view folder);

inline constexpr std::string_view kRaisedAnswer = "raised\n";
// The answer of a holder that has no window to bring (no display): this, then the address
// at which its care log is served, and a line end.
inline constexpr std::string_view kWindowlessAnswer = "windowless ";

enum class Handover {
    Raised,     // the holder brought its windows to the front and said so
    Windowless, // the holder has no window to show and named the address it serves
    NoAnswer,   // the holder took no request or ended before answering within the wait
    NotOurs,    // the name is held by another user's process: nothing was asked
};

class InstanceSocket {
  public:
    explicit InstanceSocket(std::string name) : name_(std::move(name)) {}

    // True when this process now holds the name and listens on it; false when another
    // process holds it. A failure when no socket can be made. The descriptor is
    // close-on-exec, so started programs do not keep the name alive.
    Result<bool> Claim();

    const std::string& Name() const { return name_; }

    // The listening descriptor while the name is held, else -1. Readable when a request
    // waits.
    int Descriptor() const { return fd_.Get(); }

    // Takes the next waiting request. Returns its connection, to be answered with Answer,
    // or none when none waits; a request from another user's process is closed unanswered.
    UniqueFd TakeRequest() const;

    // Writes `answer` on `connection` (without waiting for a slow reader) and closes it.
    static void Answer(UniqueFd connection, std::string_view answer = kRaisedAnswer);

    // Asks the holder of `name` to bring its windows to the front and waits at most
    // `waitMs` milliseconds for its answer.
    // A windowless holder's address goes to `served` when given.
    static Handover AskHolderToRaise(const std::string& name, int waitMs,
                                     std::string* served = nullptr);

  private:
    std::string name_;
    UniqueFd fd_;
};

} // namespace pelmora::process
