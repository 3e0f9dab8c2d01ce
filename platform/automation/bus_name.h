// A well-known name owned on a bus connection, as a server or a single instance holds
// one. Requested without queueing: a name that has another owner is refused at once,
// never waited for. Given up at Release() or when the object goes.
#pragma once

#include <atomic>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace platform::automation {

// Whether `name` is a bus name as the bus takes it: a unique name (":1.42") or a
// well-known one of at least two dotted elements.
bool IsValidBusName(const std::string& name);

class OwnedBusName {
  public:
    OwnedBusName() = default;
    ~OwnedBusName();
    OwnedBusName(const OwnedBusName&) = delete;
    OwnedBusName& operator=(const OwnedBusName&) = delete;

    // Requests `name` on `connection`; true when the connection owns it now (also when
    // it already did). False, with the reason in error(), when the request failed, the
    // name has another owner or this object holds another name.
    bool Request(GDBusConnection* connection, const std::string& name);
    // Gives the name up; once, however often or from whichever threads it is called.
    // Quiet when the connection has closed meanwhile (the bus dropped the name then).
    void Release();

    bool held() const { return held_; }
    const std::string& error() const { return error_; }

  private:
    GDBusConnection* connection_ = nullptr;  // a reference of its own while held
    std::string name_;
    std::atomic<bool> held_{false};
    std::string error_;
};

}  // namespace platform::automation
