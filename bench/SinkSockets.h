#pragma once
// A connected socket that takes every send and keeps nothing, for timing the request path.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "server/pages/SocketArray.h"

namespace pelmora {

class SinkSockets : public SocketArray {
  public:
    int16_t State(int16_t) const override { return socket_state::kConnected; }
    std::string RemoteHostIP(int16_t) const override { return "10.0.0.7"; }
    uint64_t Serial(int16_t) const override { return 1; }
    Result<SocketProperties> Properties(int16_t) const override { return SocketProperties{}; }
    Status SendText(int16_t, std::string bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        return Ok{};
    }
    Status SendFile(int16_t, SharedFd, int64_t) override { return Ok{}; }
    // Takes the pieces that are ready; a source that waits for its store is dropped.
    Status SendSource(int16_t, std::shared_ptr<ReplySource> source) override {
        source->Start([] {});
        for (ReplySource::Piece piece = source->Next(); !piece.bytes.empty();
             piece = source->Next())
            benchmark::DoNotOptimize(piece.bytes.data());
        return Ok{};
    }
    void Close(int16_t) override {}
};

} // namespace pelmora
