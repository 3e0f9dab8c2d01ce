// TrnsTQ.Document on the session bus: the automation contract of the document (its
// DISPIDs and argument shapes), the call of one method on the document, and the
// server that answers other programs' calls on the GUI thread.
//
// Arguments travel in the declared order: `i` an I4 by value, `r` an I4 by reference
// (its final value comes back), `B` a BSTR the document only reads (it comes back
// empty). A method whose result is a BSTR takes one more argument, `O`, that the caller
// sends empty and that comes back holding the text; its I4 result is 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"

namespace platform::automation {
class DispatchServer;
}

namespace tq {

class CWembleDoc;

inline constexpr const char* kDocumentProgId = "TrnsTQ.Document";
inline constexpr const char* kDocumentClsid = "{7C56AAD3-16C4-11D0-90DB-002078000713}";
inline constexpr const char* kDocumentInterfaceId = "{0866D9A5-7EAE-11D2-903D-00A0247056F1}";

enum DocumentDispid : int32_t {
    kDispGetVisible = 1,
    kDispSetVisible = 2,
    kDispTranClose = 3,
    kDispTranSetup = 4,
    kDispTranVersion = 5,
    kDispTranDict = 6,
    kDispTranGet = 7,
    kDispTranOpen = 8,
    kDispTranHtml = 9,
    kDispTranStart = 10,
};

// Results of the methods.
inline constexpr int32_t kCallerDone = 0;
inline constexpr int32_t kCallerNotOpen = -1;
inline constexpr int32_t kCallerAlreadyOpen = -2;  // also another caller's connection
inline constexpr int32_t kCallerNoFile = -3;
inline constexpr int32_t kCallerUserDocument = -4;  // the user's document has changes
inline constexpr int32_t kCallerUnknownType = -5;
inline constexpr int32_t kCallerNoView = -6;
// The text is in the other language than the source of the direction in force (English
// while tq translates Japanese, or Japanese while it translates English): nothing changed.
inline constexpr int32_t kCallerOtherLanguage = -7;

// The argument shape of a DISPID; nullptr for one the document does not have.
const char* DocumentArguments(int32_t dispid);
// Whether the method answers a BSTR in its last argument.
bool DocumentReturnsText(int32_t dispid);

// Calls one method for `caller` (its unique bus name): the I4 result; by-reference
// arguments updated, read BSTRs emptied and a text result in the last argument. While
// one caller holds the connection, the methods that act on it answer any other caller
// the open's refusal (-2) and do nothing. No box is shown meanwhile: one the call would
// raise becomes its code. Throws DispatchFault for an unknown DISPID, a wrong count or
// type of arguments, or text that is not UTF-16 Shift-JIS can hold.
int32_t InvokeDocument(CWembleDoc& document, int32_t dispid,
                       std::vector<platform::automation::DispArg>& args,
                       const std::string& caller = {});

// A caller has left the bus: the connection it held is closed.
void DocumentCallerGone(CWembleDoc& document, const std::string& caller);

// Registers the ProgID and class id with this program as its local server.
bool RegisterDocumentAutomation(const std::filesystem::path& program);

class DocumentAutomationServer {
  public:
    explicit DocumentAutomationServer(CWembleDoc& document);
    ~DocumentAutomationServer();
    DocumentAutomationServer(const DocumentAutomationServer&) = delete;
    DocumentAutomationServer& operator=(const DocumentAutomationServer&) = delete;

    // Takes the ProgID's bus name; calls are then served between the events of the
    // thread that publishes. False when the bus is missing or the name is taken.
    bool Publish();
    // Told, between the thread's events, when the last client that held the document
    // has let it go. Set before Publish.
    void SetHoldersGone(std::function<void()> gone);

  private:
    std::unique_ptr<platform::automation::DispatchServer> server_;
};

}  // namespace tq
