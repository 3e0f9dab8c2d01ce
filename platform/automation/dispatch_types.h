// Values that travel through an automation call, and the failure a call raises.
//
// Wire contract (every program of the system speaks it): a server object is the bus
// name equal to its ProgID, object path /Dispatch, interface Orvanta.Dispatch, one
// method Invoke(i dispid, av args) -> (i result, av args_out). An argument is `i` for
// an I4 (by value or by reference) or `ay` for a BSTR with its raw bytes (UTF-16LE for
// text, raw bytes for byte results); an empty `ay` is a null BSTR. args_out holds the
// final value of every argument in order; only what carries information travels, so a
// BSTR the server only reads comes back empty, and a buffer for a result goes out empty
// (the server writes at most the capacity its length argument gives). A server posts a window
// message to a client with the signal PostMessage(i window, u message, i wparam, i lparam) sent to
// the client's bus name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::automation {

inline constexpr const char* kObjectPath = "/Dispatch";
inline constexpr const char* kInterface = "Orvanta.Dispatch";

// D-Bus error names a server answers with; the client raises DispatchException.
inline constexpr const char* kErrorUnknownMember = "Orvanta.Dispatch.Error.UnknownMember";
inline constexpr const char* kErrorBadParamCount = "Orvanta.Dispatch.Error.BadParamCount";
inline constexpr const char* kErrorTypeMismatch = "Orvanta.Dispatch.Error.TypeMismatch";
inline constexpr const char* kErrorFault = "Orvanta.Dispatch.Error.Fault";
// The server cannot take the call now; the client retries after 500 ms.
inline constexpr const char* kErrorRejected = "Orvanta.Dispatch.Error.Rejected";
// The call's arguments are larger than the server takes at all.
inline constexpr const char* kErrorTooLarge = "Orvanta.Dispatch.Error.TooLarge";
// Raised by the client alone: the user gave a call up that the server did not answer.
inline constexpr const char* kErrorGivenUp = "Orvanta.Dispatch.Error.GivenUp";

inline constexpr uint32_t kWmCommand = 0x0111;

// A BSTR on the wire: its bytes. Empty stands for a null BSTR.
using BstrBytes = std::vector<uint8_t>;
using DispArg = std::variant<int32_t, BstrBytes>;

inline DispArg I4(int32_t v) {
    return DispArg(v);
}
inline DispArg Bstr(BstrBytes bytes) {
    return DispArg(std::move(bytes));
}
// A BSTR holding UTF-16 text, as its little-endian bytes.
BstrBytes BstrFromUtf16(std::u16string_view text);
std::u16string Utf16FromBstr(const BstrBytes& bytes);

// The dispatch exception of a failed invocation (server gone, timeout, unknown DISPID,
// wrong arguments, server fault).
class DispatchException : public std::runtime_error {
  public:
    DispatchException(std::string errorName, const std::string& message)
        : std::runtime_error(message), errorName_(std::move(errorName)) {}
    // The D-Bus error name, or "" when the call never reached a server.
    const std::string& errorName() const { return errorName_; }

  private:
    std::string errorName_;
};

// A server-side failure of a call; the layer turns it into the named D-Bus error.
class DispatchFault : public std::runtime_error {
  public:
    DispatchFault(const char* errorName, const std::string& message)
        : std::runtime_error(message), errorName_(errorName) {}
    const char* errorName() const { return errorName_; }

  private:
    const char* errorName_;
};

// A window message posted by a server to a client.
struct PostedMessage {
    int32_t window = 0;
    uint32_t message = 0;
    int32_t wparam = 0;
    int32_t lparam = 0;
};

}  // namespace platform::automation
