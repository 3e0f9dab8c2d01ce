/*
 * Serves the document's methods to automation callers. Each call reaches InvokeDocument with its
 * sender's name; it checks the arguments against the method's shape, converts the texts to
 * Shift-JIS, turns away a caller that does not hold the open connection, and then runs the method.
 * Malformed calls end in a thrown fault, while everything else is answered by a code, with texts
 * put back into the argument slots. The caller name set by a successful TranOpen ties the
 * connection to one sender, and DocumentCallerGone closes it for that sender alone.
 */
#include "tq/workspace/requests/document_automation.h"

#include <cstring>
#include <string>

#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_server.h"
#include "platform/codepage.h"
#include "tq/workspace/requests/caller_messages.h"
#include "tq/workspace/view/wemble_doc.h"

namespace tq {

namespace pa = platform::automation;

namespace {

// A caller's whole call, texts included; far above any document a caller hands over.
constexpr size_t kMaxCallBytes = 64u << 20;

[[noreturn]] void Refuse(const char* error, const std::string& message) {
    throw pa::DispatchFault(error, message);
}

// The slot must already be known to hold a text, so CheckShape has to run first. UTF-16 units take
// two bytes, so 3 bytes, for example, are refused.
CString TextOf(const pa::DispArg& arg) {
    const auto& bytes = std::get<pa::BstrBytes>(arg);
    if (bytes.size() % 2 != 0) Refuse(pa::kErrorTypeMismatch, "a text of an odd number of bytes");
    std::u16string utf16 = pa::Utf16FromBstr(bytes);
    // A caller's text may end with its terminator.
    while (!utf16.empty() && utf16.back() == u'\0') utf16.pop_back();
    std::string sjis;
    if (!platform::TryUtf16ToSjis(utf16, sjis))
        Refuse(pa::kErrorFault, "the text has characters Shift-JIS cannot hold");
    return CString(sjis);
}

pa::DispArg TextArg(const CString& sjis) {
    return pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(sjis.str())));
}

// Checks the arguments against the shape.
void CheckShape(const char* shape, const std::vector<pa::DispArg>& args) {
    if (std::strlen(shape) != args.size()) Refuse(pa::kErrorBadParamCount, "wrong number of arguments");
    for (size_t i = 0; i < args.size(); ++i) {
        const bool text = shape[i] == 'B' || shape[i] == 'O';
        if (text != std::holds_alternative<pa::BstrBytes>(args[i]))
            Refuse(pa::kErrorTypeMismatch, "argument " + std::to_string(i + 1) + " has another type");
    }
}

int32_t I4(const std::vector<pa::DispArg>& args, size_t i) {
    return std::get<int32_t>(args[i]);
}

// The methods that act on the connection or on what it holds; only the caller that
// opened it may call them while it is open.
bool ActsOnConnection(int32_t dispid) {
    // TranOpen, TranHtml, TranVersion and GetVisible are left out, so the document itself answers
    // them for any caller, even while another holds the connection.
    switch (dispid) {
        case kDispSetVisible:
        case kDispTranClose:
        case kDispTranSetup:
        case kDispTranDict:
        case kDispTranGet:
        case kDispTranStart:
            return true;
        default:
            return false;
    }
}

}  // namespace

// One letter per argument: B is a text the caller passes in, O a text slot that is only filled, i
// a number, and r a number read and then overwritten with a code. InvokeDocument uses the same
// positions as fixed indexes, so a changed shape needs its case changed too.
const char* DocumentArguments(int32_t dispid) {
    switch (dispid) {
        case kDispGetVisible:
        case kDispTranClose:
        case kDispTranSetup:
            return "";
        case kDispTranVersion:
            return "O";
        case kDispSetVisible:
            return "i";
        case kDispTranDict:
            return "B";
        case kDispTranGet:
            return "irBO";
        case kDispTranOpen:
            return "iiB";
        case kDispTranHtml:
            return "BBBii";
        case kDispTranStart:
            return "iBiii";
        default:
            return nullptr;
    }
}

// These are the two methods whose shape has an O slot; keep both lists in step.
bool DocumentReturnsText(int32_t dispid) {
    return dispid == kDispTranVersion || dispid == kDispTranGet;
}

int32_t InvokeDocument(CWembleDoc& document, int32_t dispid, std::vector<pa::DispArg>& args,
                       const std::string& caller) {
    const char* shape = DocumentArguments(dispid);
    if (!shape) Refuse(pa::kErrorUnknownMember, "no member " + std::to_string(dispid));
    CheckShape(shape, args);
    // Texts are read first: one that cannot be read refuses the call before it acts.
    std::vector<CString> texts(args.size());
    // The converted copies in texts keep the argument positions, so TranGet finds its text at
    // index 2. They must be made before the loop below empties the slots.
    for (size_t i = 0; i < args.size(); ++i)
        if (shape[i] == 'B') texts[i] = TextOf(args[i]);
    // What the document only read comes back empty, as does a result slot it leaves.
    for (size_t i = 0; i < args.size(); ++i)
        if (shape[i] == 'B' || shape[i] == 'O') args[i] = pa::Bstr({});

    // The stored name counts only while the connection is open. TranGet reports its code in slot
    // 1, so the refusal goes there as well as into the result.
    if (document.automationOpen() && caller != document.callerName() && ActsOnConnection(dispid)) {
        if (dispid == kDispTranGet) args[1] = pa::I4(kCallerAlreadyOpen);
        return kCallerAlreadyOpen;
    }
    // From here until the return, boxes are held back and collected. Answer must therefore be
    // asked after the method has run: a result of 0 with a box raised becomes the box's code,
    // while a negative result stays.
    CallerMessages messages;
    int32_t result = 0;
    switch (dispid) {
        case kDispGetVisible:
            result = document.GetVisible();
            break;
        case kDispSetVisible:
            document.SetVisible(I4(args, 0));
            break;
        case kDispTranClose:
            document.TranClose();
            break;
        case kDispTranSetup:
            result = document.TranSetup();
            break;
        case kDispTranVersion:
            args[0] = TextArg(document.TranVersion());
            break;
        case kDispTranDict:
            result = document.TranDict(texts[0]);
            break;
        case kDispTranGet: {
            // Slot 1 goes in as a number and comes back as the code. A negative code from TranGet
            // itself shows only there, since result stays 0; a box's code shows in both.
            int32_t code = I4(args, 1);
            CString text = document.TranGet(I4(args, 0), &code, texts[2]);
            args[1] = pa::I4(messages.Answer(code));
            args[3] = TextArg(text);
            break;
        }
        case kDispTranOpen:
            result = document.TranOpen(I4(args, 0), I4(args, 1), texts[2]);
            // The document's own result decides, before any box can change the reply, so the name
            // is recorded whenever the open succeeded.
            if (result == kCallerDone) document.SetCallerName(caller);
            break;
        case kDispTranHtml:
            result = document.TranHtml(texts[0], texts[1], texts[2], I4(args, 3), I4(args, 4));
            break;
        case kDispTranStart:
            result = document.TranStart(I4(args, 0), texts[1], I4(args, 2), I4(args, 3), I4(args, 4));
            break;
        default:
            break;
    }
    return messages.Answer(result);
}

// A sender that does not hold the open connection leaves it untouched.
void DocumentCallerGone(CWembleDoc& document, const std::string& caller) {
    if (document.automationOpen() && caller == document.callerName()) document.TranClose();
}

bool RegisterDocumentAutomation(const std::filesystem::path& program) {
    return pa::RegisterLocalServer(kDocumentProgId, kDocumentClsid, program);
}

// Both handlers keep a reference to the document, so it must outlive this server.
DocumentAutomationServer::DocumentAutomationServer(CWembleDoc& document)
    : server_(std::make_unique<pa::DispatchServer>(
          kDocumentProgId,
          [&document](const pa::CallInfo& call, int32_t dispid, std::vector<pa::DispArg>& args) {
              return InvokeDocument(document, dispid, args, call.sender);
          },
          [&document](const std::string& sender) { DocumentCallerGone(document, sender); })) {
    server_->SetMaxCallBytes(kMaxCallBytes);
    server_->ServeOnPublishingThread();
}

// Defined here because deleting the DispatchServer needs its complete type.
DocumentAutomationServer::~DocumentAutomationServer() = default;

bool DocumentAutomationServer::Publish() {
    return server_->Publish();
}

void DocumentAutomationServer::SetHoldersGone(std::function<void()> gone) {
    server_->SetHoldersGone(std::move(gone));
}

}  // namespace tq
