#pragma once
// A replaceable function: the seam through which an upper layer (the windows, a test) gives
// a lower one something to call without the lower one depending on it. Until something is
// installed, calling the hook runs its fallback, or does nothing and returns a value-made R.
//
// A hook is constant-initialised (declare it constinit), so it is ready before any other
// object of the program is made, whatever the order of their files. It belongs to the
// server's one thread.

#include <functional>
#include <optional>
#include <utility>

namespace pelmora {

template <typename Signature> class Hook;

template <typename R, typename... Args> class Hook<R(Args...)> {
  public:
    using Function = std::function<R(Args...)>;
    using Fallback = R (*)(Args...);

    constexpr Hook() = default;
    constexpr explicit Hook(Fallback fallback) : fallback_(fallback) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Installs `function`; an empty one brings the fallback back. Returns what was
    // installed before (empty when nothing was).
    Function Install(Function function) {
        Function previous = installed_ ? std::move(*installed_) : Function();
        installed_ = std::move(function);
        return previous;
    }

    bool IsInstalled() const { return installed_ && *installed_; }

    R operator()(Args... args) const {
        if (IsInstalled()) return (*installed_)(std::forward<Args>(args)...);
        if (fallback_) return fallback_(std::forward<Args>(args)...);
        return R();
    }

    // Installs a function for as long as it lives, then puts back what was there (tests).
    class Scoped {
      public:
        Scoped(Hook& hook, Function function)
            : hook_(hook), previous_(hook.Install(std::move(function))) {}
        ~Scoped() { hook_.Install(std::move(previous_)); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

      private:
        Hook& hook_;
        Function previous_;
    };

  private:
    // In an optional because std::function cannot be made at compile time.
    std::optional<Function> installed_;
    Fallback fallback_ = nullptr;
};

} // namespace pelmora
