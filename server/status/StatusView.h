#pragma once
// What the connection server needs of the status window: its port box, address box and
// socket count label, and the Closing flag of shut-down.

#include <string>

namespace pelmora {

class StatusView {
  public:
    virtual ~StatusView() = default;
    virtual std::string PortText() const = 0; // txtPortNo
    virtual void SetPortText(const std::string& text) = 0;
    virtual void SetHostText(const std::string& text) = 0;        // txtHostName
    virtual void SetSocketCountText(const std::string& text) = 0; // txtSocketCount
    virtual bool Closing() const = 0;
};

} // namespace pelmora
