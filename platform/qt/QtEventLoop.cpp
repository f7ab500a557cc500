/*
 * Adapts Qt's event loop to the EventLoop interface. Watches and timers wrap a Qt object and
 * forward its signal to a stored std::function; the caller owns them through the returned pointer,
 * and destroying one ends its callbacks. Posted calls instead go to a receiver object owned by the
 * loop, whose thread decides where they run.
 */
#include "QtEventLoop.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

namespace pelmora::qt {

namespace {

class NotifierWatch final : public EventLoop::Watch {
  public:
    // The descriptor is only observed and stays the caller's to close, after the watch is gone.
    NotifierWatch(int fd, std::function<void()> readable, std::function<void()> writable)
        : readable_(std::move(readable)), writable_(std::move(writable)) {
        // Each notifier is its own receiver's context: deleting it drops what it would still
        // have delivered.
        if (readable_) {
            read_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(read_.get(), &QSocketNotifier::activated, read_.get(),
                             [this] { readable_(); });
        }
        // A socket with room in its send buffer counts as writable, so this notifier keeps firing
        // while nothing is pending. An empty `writable` avoids that wake-up loop.
        if (writable_) {
            write_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
            QObject::connect(write_.get(), &QSocketNotifier::activated, write_.get(),
                             [this] { writable_(); });
        }
    }

  private:
    std::function<void()> readable_;
    std::function<void()> writable_;
    // Declared after the callbacks, so destroyed before them: no notifier is left to call a
    // destroyed function.
    std::unique_ptr<QSocketNotifier> read_;
    std::unique_ptr<QSocketNotifier> write_;
};

class QtTimer final : public EventLoop::Timer {
  public:
    explicit QtTimer(std::function<void()> tick) : tick_(std::move(tick)) {
        // The timer is a member, so the tick cannot outlive this.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick_(); });
    }
    void SetInterval(std::chrono::milliseconds interval) override { timer_.setInterval(interval); }
    // The timer is not single-shot, so it ticks until Stop. Starting it while active begins the
    // interval again.
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }

  private:
    std::function<void()> tick_;
    QTimer timer_;
};

} // namespace

// The receiver of posted calls: destroyed with the loop, and with it what is still queued.
struct QtEventLoop::Context {
    QObject receiver;
};

QtEventLoop::QtEventLoop() : context_(std::make_unique<Context>()) {}

QtEventLoop::~QtEventLoop() = default;

std::unique_ptr<EventLoop::Watch> QtEventLoop::WatchDescriptor(int fd,
                                                               std::function<void()> readable,
                                                               std::function<void()> writable) {
    return std::make_unique<NotifierWatch>(fd, std::move(readable), std::move(writable));
}

void QtEventLoop::Post(std::function<void()> call) {
    // Queued even when called on the loop's own thread, so `call` never runs inside Post.
    QMetaObject::invokeMethod(&context_->receiver, std::move(call), Qt::QueuedConnection);
}

std::unique_ptr<EventLoop::Timer> QtEventLoop::MakeTimer(std::function<void()> tick) {
    return std::make_unique<QtTimer>(std::move(tick));
}

QtEventLoop& ApplicationLoop() {
    // Made by the first caller, whose thread becomes the loop's thread.
    static QtEventLoop loop;
    return loop;
}

} // namespace pelmora::qt
