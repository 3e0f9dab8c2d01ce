/*
 * Client side of the translation engine: it turns method calls into dispatch calls on an
 * automation server in another process and copies the replies into the caller's buffers. The
 * constructor connects, by attaching to a running server, creating its object or starting its
 * program. A method then builds a positional argument list, Call sends it, and the server's
 * answers are read from the same list by index. Init may replace the clientId that later calls
 * send, and Restart repeats Init and the notice window on a new connection. Synchronous results
 * share one reused buffer, which ResultArgument clears and CopyBytes fills.
 */
#include "tq/core/transrv.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/server_process.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/paths.h"
#include "platform/automation/engine_servers.h"
#include "tq/core/error_codes.h"

namespace tq {

namespace pa = platform::automation;
using pa::BstrBytes;

namespace {

using enum pa::WemblesvrDispid;

constexpr size_t kZeroedBytes = 65536;
// A reply reported as longer than this makes GetResult and GetInfo ask a second time.
constexpr size_t kSmallBufferBytes = 1024;

// Default clientId for the whole process. The constructor reads it when it is given no window, so
// a later change does not reach objects that already exist.
int32_t g_mainWindow = 0;

// A text argument: Shift-JIS widened to UTF-16 (a null pointer passes a null string).
pa::DispArg Text(const char* sjis) {
    if (!sjis) return pa::Bstr({});
    std::u16string wide;
    // Bytes that the strict conversion rejects go through the lossy one, so a malformed text is
    // still sent instead of failing the call.
    if (!platform::TrySjisToUtf16(sjis, wide))
        wide = platform::Utf8ToUtf16(platform::SjisToUtf8Lossy(sjis));
    return pa::Bstr(pa::BstrFromUtf16(wide));
}

// The index is the position in the list sent, so adding an argument in front shifts the later
// reads. A slot of another type makes std::get throw. The reference points into args and ends when
// the list is replaced.
const BstrBytes& BytesAt(const std::vector<pa::DispArg>& args, size_t k) {
    return std::get<BstrBytes>(args[k]);
}
int32_t IntAt(const std::vector<pa::DispArg>& args, size_t k) {
    return std::get<int32_t>(args[k]);
}

// A packed array, which the engine interface carries in a 200-character BSTR: count x 6
// + 2 bytes when that size lies between 1 and 199 (so 33 entries or more go empty, count
// 0). Only those bytes travel; the zeroed rest of the BSTR carries nothing.
BstrBytes PackArray(const CorrespondenceArray* array, bool countOnly = false) {
    // Two zero bytes spell the count 0; a null array and one outside the size rule both travel in
    // this form.
    BstrBytes bytes(2, 0);
    if (!array) return bytes;
    // For example, 32 entries need 194 bytes and fit, while 33 need 200 and go empty. A count of
    // -1 gives -4 and goes empty too.
    int size = array->count * 6 + 2;
    if (size < 1 || size > 199) return bytes;
    bytes[0] = static_cast<uint8_t>(array->count & 0xFF);
    bytes[1] = static_cast<uint8_t>((array->count >> 8) & 0xFF);
    // GetInfo announces its arrays this way: the count travels, the entries do not.
    if (countOnly) return bytes;
    bytes.resize(static_cast<size_t>(size));
    for (int i = 0; i < array->count; ++i) {
        const auto& e = array->entries[i];
        int16_t words[3] = {e.first, e.second, e.third};
        for (int w = 0; w < 3; ++w) {
            // Words are stored low byte first, and entry i starts at byte 2 + 6 * i, so entry 1
            // fills bytes 8 to 13.
            bytes[2 + i * 6 + w * 2] = static_cast<uint8_t>(words[w] & 0xFF);
            bytes[3 + i * 6 + w * 2] = static_cast<uint8_t>((words[w] >> 8) & 0xFF);
        }
    }
    return bytes;
}

// Copies an array the server sent back under the same size rule; the count is trusted
// only as far as the bytes that really came.
void UnpackArray(const BstrBytes& bytes, CorrespondenceArray* array) {
    // On a missing, short or oversized reply the caller's array keeps its old content, because
    // nothing is written before both size checks have passed.
    if (!array || bytes.size() < 2) return;
    auto word = [&bytes](size_t at) {
        return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    int count = word(0);
    int size = count * 6 + 2;
    // A count of 2 needs 14 bytes, so a reply of 10 bytes is ignored. A negative count fails the
    // lower bound, and 0 passes and empties the array.
    if (size < 1 || size > 199 || static_cast<size_t>(size) > bytes.size()) return;
    array->count = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i)
        array->entries[i] = {word(2 + i * 6), word(4 + i * 6), word(6 + i * 6)};
}

std::string ConnectErrorText(int status) {
    switch (status) {
        case Transrv::kModuleMissing:
            return "翻訳エンジンモジュールが見つかりません。";
        case Transrv::kStartFailed:
            return "翻訳エンジンの起動に失敗しました。";
        case Transrv::kProgIdMissing:
            return "翻訳エンジンプログラムIDの取得が失敗しました。";
        default:
            // An empty text makes ShowConnectError open no box.
            return {};
    }
}

}  // namespace

void Transrv::SetMainWindowHandle(int32_t window) {
    g_mainWindow = window;
}

Transrv::Transrv() : Transrv(0) {}

// Null or zero arguments select the defaults for the direction, where nonzero means the EJ pair
// and 0 the JE pair. A given id is cut to 256 UTF-16 units. When connecting ends in an error
// status, Connect shows it and the object stays without an interface; Call then returns
// kErrNoMemory, so callers can test IsConnected().
Transrv::Transrv(int direction, int32_t window, const char16_t* id, const char* file)
    : driver(std::make_unique<pa::DispatchDriver>()), direction_(direction) {
    progId = id ? std::u16string(id).substr(0, 256)
                : platform::Utf8ToUtf16(direction ? kProgIdEJ : kProgIdJE);
    serverFile = file ? file : (direction ? kServerFileEJ : kServerFileJE);
    clientId = window ? window : g_mainWindow;
    resultBuffer.assign(kResultBufferChars * 2, 0);
    Connect(direction);
}

Transrv::~Transrv() {
    // The server may be gone; nothing of its end may reach the application.
    try {
        if (IsConnected()) {
            Args args = {pa::I4(clientId)};
            driver->Invoke(kEnd, args);
        }
    } catch (...) {
    }
    driver.reset();
}

void Transrv::SetCallTimeout(std::chrono::milliseconds timeout) {
    driver->SetCallTimeout(timeout);
}

// Tries the cheapest way first: look up the class, attach to a running object, create one, and
// start the program when that fails. The status stays 0 as long as a further step may succeed, so
// an intermediate failure shows no box and just the final status is reported.
void Transrv::Connect(int direction) {
    std::string name = platform::Utf16ToUtf8(progId);
    int status = 0;
    auto clsid = pa::ClsidFromProgId(name);
    if (!clsid) {
        status = StartServer(direction);
        if (status == 0) {
            // Looked up again because StartServer returns 0 even when the name did not appear
            // within its wait.
            clsid = pa::ClsidFromProgId(name);
            if (!clsid) status = kProgIdMissing;
        }
    }
    if (clsid && status == 0) driver->AttachRunning(name);
    // What AttachRunning achieved is judged by HasInterface; without an interface a new object is
    // created.
    if (!driver->HasInterface() && status == 0) {
        pa::CreateStatus created = driver->Create(name);
        // A failed creation gets one more try before the program is started, except for Untrusted,
        // which no retry or start may follow.
        if (created != pa::CreateStatus::Ok && created != pa::CreateStatus::Untrusted)
            created = driver->Create(name);
        if (created == pa::CreateStatus::Untrusted) {
            // Another program holds the engine's name: nothing goes to it, and the
            // engine cannot be started while it does.
            status = kStartFailed;
        } else if (created != pa::CreateStatus::Ok) {
            status = StartServer(direction);
            if (status == 0) {
                if (!pa::ClsidFromProgId(name)) {
                    status = kProgIdMissing;
                } else if (driver->Create(name) != pa::CreateStatus::Ok) {
                    status = kStartFailed;
                }
            }
        }
    }
    if (status != 0) ShowConnectError(status);
}

// Returns the status it was given, whether or not a box was shown.
int Transrv::ShowConnectError(int status) {
    std::string text = ConnectErrorText(status);
    if (!text.empty())
        platform::GetMessageUi().ShowMessageBox(platform::Utf8ToSjis(text), "",
                                                platform::MessageIcon::Warning,
                                                platform::MessageButtons::Ok);
    return status;
}

std::filesystem::path Transrv::ServerPathFor(const std::filesystem::path& modulePath, int direction,
                                             const std::string& file) {
    // With the module /opt/x/bin/tq the folder becomes /opt/x, and a folder spelled BIN is dropped
    // likewise. With /opt/x/tq the folder /opt/x is kept.
    std::filesystem::path folder = modulePath.parent_path();
    // Names compare without case here, as on the Windows file system.
    std::string last = folder.filename().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can have as plain char.
    std::transform(last.begin(), last.end(), last.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (last == "bin") folder = folder.parent_path();
    return EngineProgramPath(folder, direction != 0, file.c_str());
}

// Returns 0 once the program has been launched, or the status that Connect shows. A relative
// serverFile is resolved on the first start and stored as an absolute path.
int Transrv::StartServer(int direction) {
    std::filesystem::path program(serverFile);
    // A later start uses the path of the first.
    if (!program.is_absolute()) {
        std::filesystem::path module = platform::ExecutablePath();
        // The variable replaces the location of the executable unless it is unset or empty. The
        // added bin/tq is what ServerPathFor strips again, so /opt/x ends up as the folder /opt/x.
        if (const char* root = std::getenv("ORVANTA_INSTALL_DIR"); root && *root)
            module = std::filesystem::path(root) / "bin" / "tq";
        program = ServerPathFor(module, direction, serverFile);
        serverFile = program.string();
    }
    std::error_code ec;
    // The error_code overload does not throw on a file system error, so a path that cannot be
    // examined counts as a missing module.
    if (!std::filesystem::is_regular_file(program, ec)) return kModuleMissing;
    if (pa::StartServerProgram(program, {}) < 0) return kStartFailed;
    // Instead of a fixed two-second wait for the server, wait for its object within
    // that bound: the same limit, and quicker.
    try {
        pa::AutomationBus::Instance().WaitForName(platform::Utf16ToUtf8(progId),
                                                  std::chrono::milliseconds(2000));
    } catch (const pa::DispatchException&) {
    }
    // Also reached when the wait ended in an exception, so 0 does not prove that the object is
    // there. Connect finds out by its own lookup and creation.
    return 0;
}

// Gate for the requests of the public methods. Without an interface it returns kErrNoMemory and
// leaves args as they were built, which is why callers check IsConnected() before taking replies
// from them. A DispatchException from Invoke passes through to the caller.
int32_t Transrv::Call(int32_t dispid, Args& args) {
    if (!IsConnected()) return kErrNoMemory;
    ++calls_;
    return driver->Invoke(dispid, args);
}

BstrBytes Transrv::ResultArgument() {
    // The first bytes of the result buffer are zero before each call; only what the last
    // result left there needs clearing.
    std::fill_n(resultBuffer.begin(), std::min(resultBytesUsed_, kZeroedBytes), 0);
    resultBytesUsed_ = 0;
    // The result travels back alone: the buffer itself never goes to the server.
    return {};
}

// Copies a reply to the caller and hands back result unchanged. The two indexes name the slots of
// the reported length and of the bytes.
int32_t Transrv::CopyBytes(int32_t result, const Args& args, size_t lengthIndex, size_t bufferIndex,
                           int32_t capacity, int32_t* length, void* buffer) {
    const BstrBytes& bytes = BytesAt(args, bufferIndex);
    // Keep what came in the reused buffer, as a shared result buffer would hold it.
    size_t kept = std::min(bytes.size(), resultBuffer.size());
    std::copy_n(bytes.begin(), kept, resultBuffer.begin());
    resultBytesUsed_ = std::max(resultBytesUsed_, kept);
    int32_t reported = IntAt(args, lengthIndex);
    // The copy is bounded by the reported length, the caller's capacity and the bytes received:
    // reported 500, capacity 300 and 400 received give 300, and a negative report gives 0.
    size_t n = static_cast<size_t>(std::clamp<int64_t>(reported, 0, std::max(capacity, 0)));
    n = std::min(n, bytes.size());
    if (buffer && n) std::memcpy(buffer, bytes.data(), n);
    // The caller learns the number of bytes copied, which may be less than the server reported. No
    // terminator is added here.
    if (length) *length = static_cast<int32_t>(n);
    return result;
}

int32_t Transrv::Init(const char* homeDirectory, int32_t timeoutMs) {
    // Stored before the call, so Restart can repeat both values even if this attempt fails.
    homeDirectory_ = homeDirectory ? homeDirectory : "";
    initTimeout_ = timeoutMs;
    Args args = {Text(homeDirectory), pa::I4(timeoutMs), pa::I4(clientId)};
    int32_t result = Call(kInit, args);
    // The server may hand back another id in this slot, and the requests that follow must carry
    // it.
    if (IsConnected()) clientId = IntAt(args, 2);
    return result;
}

// Drops the old interface, connects anew and replays the stored state: first Init, because it
// settles the clientId, then the notice window if one was set. A nonzero result of Init ends the
// sequence and is returned.
int32_t Transrv::Restart() {
    driver->Release();
    Connect(direction_);
    if (!IsConnected()) return kErrNoMemory;
    try {
        // Init assigns to homeDirectory_, so it gets a pointer into a copy rather than into the
        // string it is about to overwrite.
        const std::string home = homeDirectory_;
        int32_t result = Init(home.c_str(), initTimeout_);
        if (result != 0) return result;
        // Positive results are reduced to 0 and negative ones kept, so 1 becomes 0 and -3 stays
        // -3.
        return noticeWindow_ != 0 ? std::min(SetClientWindow(noticeWindow_), 0) : 0;
    } catch (const pa::DispatchException&) {
        return kErrNoMemory;
    }
}

int32_t Transrv::SetClientWindow(int32_t window, int32_t* windowBack) {
    // Kept even when the server cannot be reached: a restarted server is told it.
    noticeWindow_ = window;
    Args args = {pa::I4(clientId), pa::I4(window)};
    int32_t result = Call(kSetClientWindow, args);
    if (windowBack && IsConnected()) *windowBack = IntAt(args, 1);
    return result;
}

int32_t Transrv::Lock() {
    Args args = {pa::I4(clientId)};
    return Call(kLock, args);
}

int32_t Transrv::Unlock() {
    Args args = {pa::I4(clientId)};
    return Call(kUnlock, args);
}

int32_t Transrv::Interrupt() {
    Args args = {pa::I4(clientId)};
    return Call(kInterrupt, args);
}

int32_t Transrv::IsBusy() {
    Args args;
    return Call(kIsBusy, args);
}

int32_t Transrv::Shutdown() {
    Args args = {pa::I4(clientId)};
    return Call(kShutdown, args);
}

// Shows the convention for buffers here: *length holds the capacity on entry and the number of
// bytes copied on return. A null length means capacity 0, so nothing is copied to text. No
// clientId is sent, which puts the length at index 0 and the bytes at 1.
int32_t Transrv::GetVersion(int32_t* length, char* text) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(capacity), pa::Bstr(ResultArgument())};
    int32_t result = Call(kGetVersion, args);
    if (result < 0 || !IsConnected()) return result;
    return CopyBytes(result, args, 0, 1, capacity, length, text);
}

int32_t Transrv::TranslateSimple(int32_t hint, const char* source, const char* preTranslation,
                                 int32_t* length, char* translation,
                                 const CorrespondenceArray* phraseMarks,
                                 CorrespondenceArray* resultMarks, int32_t command) {
    int32_t capacity = length ? *length : 0;
    // Both a client and a command are needed for an asynchronous run. If either is 0, the call
    // waits and brings the translation back itself.
    bool asynchronous = clientId != 0 && command != 0;
    static const char16_t kPlaceholder[] = u"dumy";
    Args args = {pa::I4(hint),
                 Text(source),
                 Text(preTranslation),
                 pa::I4(capacity),
                 pa::Bstr(asynchronous ? pa::BstrFromUtf16(kPlaceholder) : ResultArgument()),
                 pa::Bstr(PackArray(phraseMarks)),
                 pa::Bstr(PackArray(resultMarks)),
                 pa::I4(command)};
    // Inserting the client in front moves each argument one place: capacity from 3 to 4, the
    // result from 4 to 5, the result marks from 6 to 7. The reads below use the moved positions.
    args.insert(args.begin(), pa::I4(clientId));
    int32_t result = Call(kTranslateSimple, args);
    // Should the server die before it says the sentence is done, its notice comes all
    // the same and the outcome is the engine error (see GetResult).
    if (asynchronous && result >= 0 && IsConnected())
        driver->ExpectNotice({noticeWindow_, pa::kWmCommand, command, 0});
    // An asynchronous request leaves translation, *length and resultMarks untouched; GetResult and
    // GetInfo collect the outcome later.
    if (asynchronous || result < 0 || !IsConnected()) return result;
    CopyBytes(result, args, 4, 5, capacity, length, translation);
    UnpackArray(BytesAt(args, 7), resultMarks);
    return result;
}

// Turns the death of the server into kErrEngineConnection, whether it was known beforehand or
// shows up during the call. An exception while the server is still alive is another kind of
// failure and is thrown on.
int32_t Transrv::CollectCall(int32_t dispid, Args& args) {
    if (IsConnected() && driver->ServerGone()) return kErrEngineConnection;
    try {
        return Call(dispid, args);
    } catch (const pa::DispatchException&) {
        if (IsConnected() && !driver->ServerAlive()) return kErrEngineConnection;
        throw;
    }
}

int32_t Transrv::GetResult(int32_t* length, char* translation) {
    int32_t capacity = length ? *length : 0;
    // The first call stands for the small 1024-byte buffer; its bytes never travel.
    Args args = {pa::I4(clientId), pa::I4(capacity), pa::Bstr(ResultArgument())};
    int32_t result = CollectCall(kGetResult, args);
    if (result < 0 || !IsConnected()) return result;
    // A reported length of 900 makes the first reply final. With 3000 the request is repeated with
    // 3000 as its capacity, and the second reply is used. The caller's own capacity still limits
    // the copy below.
    if (IntAt(args, 1) > static_cast<int32_t>(kSmallBufferBytes)) {
        args = {pa::I4(clientId), pa::I4(IntAt(args, 1)), pa::Bstr(ResultArgument())};
        result = CollectCall(kGetResult, args);
        if (result < 0) return result;
    }
    return CopyBytes(result, args, 1, 2, capacity, length, translation);
}

int32_t Transrv::GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                         CorrespondenceArray* secondArray) {
    int32_t capacity = length ? *length : 0;
    // Builds a fresh list for each attempt, since the reply overwrites the one that was sent.
    auto call = [&](BstrBytes buffer) {
        Args args = {pa::I4(clientId), pa::I4(capacity), pa::Bstr(std::move(buffer)),
                     pa::Bstr(PackArray(firstArray, true)), pa::Bstr(PackArray(secondArray, true))};
        int32_t result = CollectCall(kGetInfo, args);
        return std::make_pair(result, std::move(args));
    };
    auto [result, args] = call(ResultArgument());
    size_t bufferUsed = kSmallBufferBytes;
    if (result < 0 || !IsConnected()) return result;
    if (IntAt(args, 1) > static_cast<int32_t>(kSmallBufferBytes)) {
        std::tie(result, args) = call(ResultArgument());
        bufferUsed = resultBuffer.size();
        if (result < 0) return result;
    }
    int32_t reported = IntAt(args, 1);
    const BstrBytes& bytes = BytesAt(args, 2);
    // A record that does not fit is refused, not cut: with 600 reported and a capacity of 500 the
    // result is kErrNoMemory, and record, *length and both arrays stay as they were. After a
    // second call the limit is the size of the whole result buffer.
    if (reported < 0 || static_cast<size_t>(reported) > bufferUsed || reported > capacity ||
        static_cast<size_t>(reported) > bytes.size())
        return kErrNoMemory;
    CopyBytes(result, args, 1, 2, capacity, length, record);
    UnpackArray(BytesAt(args, 3), firstArray);
    UnpackArray(BytesAt(args, 4), secondArray);
    return result;
}

int32_t Transrv::SetInfo(const char* source, const char* translation, int32_t recordLength,
                         uint8_t* record, const CorrespondenceArray* phraseMarks,
                         CorrespondenceArray* resultMarks) {
    BstrBytes recordBytes;
    // A null record or a length of 0 or less sends no bytes, though recordLength itself still
    // travels as given.
    if (record && recordLength > 0) recordBytes.assign(record, record + recordLength);
    Args args = {pa::I4(clientId),
                 Text(source),
                 Text(translation),
                 pa::I4(recordLength),
                 pa::Bstr(std::move(recordBytes)),
                 pa::Bstr(PackArray(phraseMarks)),
                 pa::Bstr(PackArray(resultMarks))};
    int32_t result = Call(kSetInfo, args);
    if (result >= 0 && IsConnected()) UnpackArray(BytesAt(args, 6), resultMarks);
    return result;
}

int32_t Transrv::GetEquiv(int32_t side, int32_t position, int32_t* length, uint8_t* record) {
    int32_t capacity = length ? *length : 0;
    // Cleared before the call, so the record reads as zeros after a failure and beyond the bytes
    // that were copied.
    if (record && capacity > 0) std::memset(record, 0, static_cast<size_t>(capacity));
    int32_t word = 0;
    Args args = {pa::I4(clientId), pa::I4(side),     pa::I4(position),
                 pa::I4(word),     pa::I4(capacity), pa::Bstr(ResultArgument())};
    int32_t result = Call(kGetEquiv, args);
    if (result < 0 || !IsConnected()) return result;
    CopyBytes(result, args, 4, 5, capacity, length, record);
    // On success the return value is the word the server put in slot 3, not the call's own result,
    // which serves just to report failure.
    return IntAt(args, 3);
}

int32_t Transrv::GetInterpretations(int32_t maximum, int32_t hint, const char* source,
                                    int32_t* count, int32_t* length, char* list,
                                    const CorrespondenceArray* phraseMarks) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(clientId),
                 pa::I4(maximum),
                 pa::I4(hint),
                 Text(source),
                 pa::I4(count ? *count : 0),
                 pa::I4(capacity),
                 pa::Bstr(ResultArgument()),
                 pa::Bstr(PackArray(phraseMarks))};
    int32_t result = Call(kGetInterpretations, args);
    if (result < 0 || !IsConnected()) return result;
    // *count travels both ways: its value goes out in slot 4 and is replaced when the call
    // succeeds.
    if (count) *count = IntAt(args, 4);
    return CopyBytes(result, args, 5, 6, capacity, length, list);
}

int32_t Transrv::SelectInterpretation(int32_t index) {
    Args args = {pa::I4(clientId), pa::I4(index)};
    return Call(kSelectInterpretation, args);
}

int32_t Transrv::GetTranInfo(int32_t* length, char* text) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(clientId), pa::I4(capacity), pa::Bstr(ResultArgument())};
    int32_t result = Call(kGetTranInfo, args);
    if (result < 0 || !IsConnected()) return result;
    return CopyBytes(result, args, 1, 2, capacity, length, text);
}

// Shared by the word and part-of-speech lists. On success it returns slot 2, which goes out as 0
// for the server to fill, while the list itself goes through CopyBytes.
int32_t Transrv::AlternativesCall(int32_t dispid, int32_t word, int32_t* length, char* list,
                                  const int32_t* flag) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(clientId), pa::I4(word), pa::I4(0), pa::I4(capacity),
                 pa::Bstr(ResultArgument())};
    // A null flag sends five arguments and a given one six, even if its value is 0. Appending at
    // the end keeps slots 2 to 4 in place for both requests.
    if (flag) args.push_back(pa::I4(*flag));
    int32_t result = Call(dispid, args);
    if (result < 0 || !IsConnected()) return result;
    CopyBytes(result, args, 3, 4, capacity, length, list);
    return IntAt(args, 2);
}

int32_t Transrv::GetWordAlternatives(int32_t word, int32_t* length, char* list, int32_t flag) {
    return AlternativesCall(kGetWordAlternatives, word, length, list, &flag);
}

int32_t Transrv::ChangeWordTranslation(int32_t word, int32_t candidate) {
    Args args = {pa::I4(clientId), pa::I4(word), pa::I4(candidate)};
    return Call(kChangeWordTranslation, args);
}

int32_t Transrv::GetPosAlternatives(int32_t word, int32_t* length, char* list) {
    return AlternativesCall(kGetPosAlternatives, word, length, list, nullptr);
}

int32_t Transrv::ChangeWordPos(int32_t word, int32_t partOfSpeech) {
    Args args = {pa::I4(clientId), pa::I4(word), pa::I4(partOfSpeech)};
    return Call(kChangeWordPos, args);
}

int32_t Transrv::GetLearnState() {
    Args args = {pa::I4(clientId), pa::I4(0)};
    int32_t result = Call(kGetLearnState, args);
    if (result < 0 || !IsConnected()) return result;
    // The state arrives in slot 1, so a result that is not negative is replaced by it.
    return IntAt(args, 1);
}

int32_t Transrv::SetLearn(int32_t on) {
    Args args = {pa::I4(clientId), pa::I4(on)};
    return Call(kSetLearn, args);
}

int32_t Transrv::ResetLearning(const char* word) {
    Args args = {pa::I4(clientId), Text(word)};
    return Call(kResetLearning, args);
}

int32_t Transrv::FindUnknownWord(const char* text, int32_t* start, int32_t* length, char* word,
                                 int32_t capacity) {
    if (word && capacity > 0) std::memset(word, 0, static_cast<size_t>(capacity));
    Args args = {pa::I4(clientId), Text(text), pa::I4(start ? *start : 0),
                 pa::I4(length ? *length : 0), pa::Bstr(ResultArgument())};
    int32_t result = Call(kFindUnknownWord, args);
    // Just the result 1 carries a word. For other results start and length keep their values, and
    // word holds the zeros written above.
    if (result != 1 || !IsConnected()) return result;
    if (start) *start = IntAt(args, 2);
    if (length) *length = IntAt(args, 3);
    const BstrBytes& bytes = BytesAt(args, 4);
    int32_t wordLength = std::max(IntAt(args, 3), 0);
    // One byte of the capacity is held back, and the earlier memset leaves it 0 as the terminator:
    // with a capacity of 10 and a word of 12 bytes, at most 9 are copied. *length still receives
    // the 12.
    size_t n = std::min({bytes.size(), static_cast<size_t>(wordLength),
                         static_cast<size_t>(std::max(capacity - 1, 0))});
    if (word && n) std::memcpy(word, bytes.data(), n);
    return result;
}

int32_t Transrv::SetMode(const char* options) {
    Args args = {pa::I4(clientId), Text(options)};
    return Call(kSetMode, args);
}

int32_t Transrv::ApplySettings() {
    Args args = {pa::I4(clientId)};
    return Call(kApplySettings, args);
}

int32_t Transrv::SetYakuMode(const char* word, const char* partOfSpeech, const char* notes,
                             const char* translation) {
    Args args = {pa::I4(clientId), Text(word), Text(partOfSpeech), Text(notes), Text(translation)};
    return Call(kSetYakuMode, args);
}

int32_t Transrv::SetDictName(const char* dictionaries, int32_t kind) {
    Args args = {pa::I4(clientId), Text(dictionaries), pa::I4(kind)};
    return Call(kSetDictName, args);
}

int32_t Transrv::CheckDictFile(const char* path) {
    Args args = {pa::I4(clientId), Text(path)};
    return Call(kCheckDictFile, args);
}

int32_t Transrv::ReadDictName(const char* path, int32_t capacity, char* name) {
    if (name && capacity > 0) std::memset(name, 0, static_cast<size_t>(capacity));
    Args args = {pa::I4(clientId), Text(path), pa::I4(capacity), pa::Bstr(ResultArgument())};
    int32_t result = Call(kReadDictName, args);
    if (result < 0 || !IsConnected()) return result;
    const BstrBytes& bytes = BytesAt(args, 3);
    // The name is text: keep room for its terminator.
    size_t n = std::min(bytes.size(), static_cast<size_t>(std::max(capacity - 1, 0)));
    // The copy stops at the first zero byte within the limit. The terminator comes from the memset
    // above, so clearing the buffer must stay before the call.
    auto end = std::find(bytes.begin(), bytes.begin() + static_cast<long>(n), 0);
    if (name) std::copy(bytes.begin(), end, name);
    return result;
}

int32_t Transrv::WriteDictName(const char* path, const char* name) {
    Args args = {pa::I4(clientId), Text(path), Text(name)};
    return Call(kWriteDictName, args);
}

int32_t Transrv::ConvertOldFile(const char* oldFile, const char* workFile) {
    Args args = {Text(oldFile), Text(workFile)};
    return Call(kConvertOldFile, args);
}

// Common path of GetEntry, BrowseDict and ReferDict, which differ in the dispatch id and in
// whether a flag follows. Because *length is also set after a negative result, callers have to
// judge success by the return value.
int32_t Transrv::EntryCall(int32_t dispid, const char* headword, int32_t* length, uint8_t* entry,
                           const int32_t* flag) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(clientId), Text(headword), pa::I4(capacity), pa::Bstr(ResultArgument())};
    if (flag) args.push_back(pa::I4(*flag));
    int32_t result = Call(dispid, args);
    if (!IsConnected()) return result;
    // Entry bytes come back after a negative result too (an unregistered headword
    // still opens an empty entry), but never more than the caller's buffer holds.
    CopyBytes(result, args, 2, 3, capacity, length, entry);
    return result;
}

int32_t Transrv::GetEntry(const char* headword, int32_t* length, uint8_t* entry) {
    return EntryCall(kGetEntry, headword, length, entry, nullptr);
}

int32_t Transrv::BrowseDict(const char* headword, int32_t* length, uint8_t* entry) {
    return EntryCall(kBrowseDict, headword, length, entry, nullptr);
}

int32_t Transrv::ReferDict(const char* headword, int32_t* length, uint8_t* entry, int32_t flag) {
    return EntryCall(kReferDict, headword, length, entry, &flag);
}

int32_t Transrv::DeleteEntry(const char* headword) {
    Args args = {pa::I4(clientId), Text(headword)};
    return Call(kDeleteEntry, args);
}

int32_t Transrv::RegisterEntry(const char* headword, const uint8_t* entry, int32_t entryLength,
                               int32_t* status) {
    // Called for its clearing alone; the buffer then holds the outgoing entry instead of a reply.
    ResultArgument();
    // A negative length counts as 0, and a length beyond the buffer is cut to the buffer's size.
    size_t n = std::min(static_cast<size_t>(std::max(entryLength, 0)), resultBuffer.size());
    if (entry && n) std::memcpy(resultBuffer.data(), entry, n);
    // Makes the next ResultArgument wipe the entry, so its bytes do not linger behind a shorter
    // reply.
    resultBytesUsed_ = n;
    // Only the entry's own bytes travel; the rest of the buffer is no part of it.
    Args args = {
        pa::I4(clientId), Text(headword),
        pa::Bstr(BstrBytes(resultBuffer.begin(), resultBuffer.begin() + static_cast<long>(n))),
        pa::I4(status ? *status : 0)};
    int32_t result = Call(kRegisterEntry, args);
    // Taken over after a negative result too, so the caller can read the status of a refused
    // entry.
    if (status && IsConnected()) *status = IntAt(args, 3);
    return result;
}

int32_t Transrv::CheckEntry(const char* line) {
    Args args = {pa::I4(clientId), Text(line)};
    return Call(kCheckEntry, args);
}

int32_t Transrv::GetEntryInfo(const char* line, int32_t* length, char* text) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(clientId), Text(line), pa::I4(capacity), pa::Bstr(ResultArgument())};
    int32_t result = Call(kGetEntryInfo, args);
    if (result < 0 || !IsConnected()) return result;
    return CopyBytes(result, args, 2, 3, capacity, length, text);
}

int32_t Transrv::GetInflections(const char* kind, const char* word, int32_t* length, char* forms) {
    int32_t capacity = length ? *length : 0;
    Args args = {pa::I4(clientId), Text(kind), Text(word), pa::I4(capacity),
                 pa::Bstr(ResultArgument())};
    int32_t result = Call(kGetInflections, args);
    if (result < 0 || !IsConnected()) return result;
    // Two texts stand before the capacity here, so length and bytes are in slots 3 and 4, one
    // further than in GetEntryInfo.
    return CopyBytes(result, args, 3, 4, capacity, length, forms);
}

}  // namespace tq
