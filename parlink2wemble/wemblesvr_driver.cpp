/*
 * Turns engine calls into dispatch invocations. Each method builds a positional argument vector,
 * Call runs it on the attached connection, and the answers are read back from the same vector at
 * the positions where the placeholders were put. Argument order is therefore part of the protocol:
 * moving an argument means changing the indexes used after the call as well. Where a method takes
 * a length, it is the capacity going in and the number of bytes received coming out.
 */
#include "parlink2wemble/wemblesvr_driver.h"

#include <algorithm>

#include "parlink2wemble/cp932_codec.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "platform/codepage.h"

namespace plk {

namespace pa = platform::automation;
using enum pa::WemblesvrDispid;

namespace {

pa::DispArg Text(std::string_view sjis) { return pa::Bstr(pa::BstrFromUtf16(Cp932ToUtf16(sjis))); }
// Unlike Text, this packs the bytes without converting characters, so binary records go out
// unchanged.
pa::DispArg Bytes(std::string_view bytes) { return pa::Bstr(pa::BstrBytes(bytes.begin(), bytes.end())); }
// An out-buffer: the server answers with its own bytes, so nothing needs to travel out.
pa::DispArg OutBuffer() { return pa::Bstr({}); }

int32_t IntAt(const std::vector<pa::DispArg>& args, size_t k) { return std::get<int32_t>(args[k]); }
const pa::BstrBytes& BytesAt(const std::vector<pa::DispArg>& args, size_t k) {
    return std::get<pa::BstrBytes>(args[k]);
}

// The bytes a server answered: as many as it says, bounded by the capacity and by what came.
void TakeBytes(const std::vector<pa::DispArg>& args, size_t lengthIndex, size_t bufferIndex,
               int32_t capacity, int32_t* length, std::string& out) {
    // Example: capacity 65536, reported 70000 and 100 bytes received give 70000, then 65536, then
    // 100. A negative report gives 0.
    const pa::BstrBytes& bytes = BytesAt(args, bufferIndex);
    int64_t reported = IntAt(args, lengthIndex);
    // A negative capacity is raised to 0 first, because std::clamp needs its lower bound not to
    // exceed the upper one.
    size_t n = static_cast<size_t>(std::clamp<int64_t>(reported, 0, std::max(capacity, 0)));
    n = std::min(n, bytes.size());
    out.assign(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    // This overwrites the caller's capacity, so a caller that reuses the variable must set it
    // again before the next call.
    if (length) *length = static_cast<int32_t>(n);
}

std::string AllBytes(const pa::BstrBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// args is both input and output: the connection gets it by name, and the callers look for the
// answers in it afterwards. A driver without a connection answers the same code as a failed
// invocation, so callers have one case to test.
int32_t WemblesvrDriver::Call(int32_t dispid, Args& args) {
    if (!connection_) return kAutomationError;
    try {
        return connection_->Invoke(dispid, args);
    } catch (...) {
        return kAutomationError;
    }
}

int32_t WemblesvrDriver::Lock(int32_t clientId) {
    Args args = {pa::I4(clientId)};
    return Call(kLock, args);
}

int32_t WemblesvrDriver::Unlock(int32_t clientId) {
    Args args = {pa::I4(clientId)};
    return Call(kUnlock, args);
}

int32_t WemblesvrDriver::End(int32_t clientId) {
    Args args = {pa::I4(clientId)};
    return Call(kEnd, args);
}

int32_t WemblesvrDriver::TranslateSimple(int32_t clientId, int32_t hint, std::string_view source,
                                         int32_t* length, std::string& result,
                                         std::string_view info1, std::string* info2) {
    // Without a length pointer the capacity is 0, and the result then stays empty whatever the
    // server sends.
    int32_t capacity = length ? *length : 0;
    result.clear();
    // Read back below: 4 is the capacity replaced by the length, 5 the translation, 7 the answer
    // for info2.
    Args args = {pa::I4(clientId), pa::I4(hint),     Text(source), pa::Bstr({}), pa::I4(capacity),
                 OutBuffer(),      Bytes(info1),     OutBuffer(),  pa::I4(0)};
    int32_t answer = Call(kTranslateSimple, args);
    // After a failed invocation the vector can't be relied on to hold answers, so the outputs are
    // not read.
    if (answer == kAutomationError) return answer;
    // Just 0 counts as success here, while GetInfo and GetEquiv accept any answer from 0 up. On
    // another answer result is empty and *length still holds the capacity.
    if (answer == 0) TakeBytes(args, 4, 5, capacity, length, result);
    // Filled for nonzero server answers too, not just after a translation.
    if (info2) *info2 = AllBytes(BytesAt(args, 7));
    return answer;
}

int32_t WemblesvrDriver::SetInfo(int32_t clientId, std::string_view source,
                                 std::string_view translation, std::string_view analysis) {
    // The analysis travels as raw bytes with its size in front of it. The two out-buffers at the
    // end fill their positions; their contents are not read.
    Args args = {pa::I4(clientId),
                 Text(source),
                 Text(translation),
                 pa::I4(static_cast<int32_t>(analysis.size())),
                 Bytes(analysis),
                 OutBuffer(),
                 OutBuffer()};
    return Call(kSetInfo, args);
}

int32_t WemblesvrDriver::GetInfo(int32_t clientId, int32_t* length, std::string& analysis,
                                 std::string* info1, std::string* info2) {
    int32_t capacity = length ? *length : 0;
    analysis.clear();
    Args args = {pa::I4(clientId), pa::I4(capacity), OutBuffer(), OutBuffer(), OutBuffer()};
    int32_t answer = Call(kGetInfo, args);
    if (answer == kAutomationError) return answer;
    // A negative server answer leaves analysis empty and *length at the capacity, but info1 and
    // info2 are still filled below.
    if (answer >= 0) TakeBytes(args, 1, 2, capacity, length, analysis);
    if (info1) *info1 = AllBytes(BytesAt(args, 3));
    if (info2) *info2 = AllBytes(BytesAt(args, 4));
    return answer;
}

int32_t WemblesvrDriver::GetEquiv(int32_t clientId, int32_t side, int32_t position, int32_t* word,
                                  int32_t* length, std::string& record) {
    int32_t capacity = length ? *length : 0;
    record.clear();
    // Position 3 receives the word number, 4 the length and 5 the record. word and record are set
    // together, on an answer of 0 or more.
    Args args = {pa::I4(clientId), pa::I4(side),     pa::I4(position),
                 pa::I4(0),        pa::I4(capacity), OutBuffer()};
    int32_t answer = Call(kGetEquiv, args);
    if (answer == kAutomationError) return answer;
    if (answer >= 0) {
        TakeBytes(args, 4, 5, capacity, length, record);
        if (word) *word = IntAt(args, 3);
    }
    return answer;
}

int32_t WemblesvrDriver::SetDictName(int32_t clientId, std::string_view list, int32_t kind) {
    Args args = {pa::I4(clientId), Text(list), pa::I4(kind)};
    return Call(kSetDictName, args);
}

int32_t WemblesvrDriver::ApplySettings(int32_t clientId) {
    Args args = {pa::I4(clientId)};
    return Call(kApplySettings, args);
}

int32_t WemblesvrDriver::ReferDict(int32_t clientId, std::string_view word, int32_t* length,
                                   std::string& entry, int32_t flag) {
    int32_t capacity = length ? *length : 0;
    entry.clear();
    Args args = {pa::I4(clientId), Text(word), pa::I4(capacity), OutBuffer(), pa::I4(flag)};
    int32_t answer = Call(kReferDict, args);
    // kAutomationError needs no test of its own: it is INT32_MIN, so it fails this comparison like
    // any negative server answer.
    if (answer >= 0) TakeBytes(args, 2, 3, capacity, length, entry);
    return answer;
}

int32_t WemblesvrDriver::BrowseDict(int32_t clientId, std::string_view word, int32_t* length,
                                    std::string& entry) {
    int32_t capacity = length ? *length : 0;
    entry.clear();
    Args args = {pa::I4(clientId), Text(word), pa::I4(capacity), OutBuffer()};
    int32_t answer = Call(kBrowseDict, args);
    if (answer >= 0) TakeBytes(args, 2, 3, capacity, length, entry);
    return answer;
}

int32_t WemblesvrDriver::SetMode(int32_t clientId, std::string_view mode) {
    Args args = {pa::I4(clientId), Text(mode)};
    return Call(kSetMode, args);
}

// *clientId goes out as the third argument and is replaced by the server's value when the answer
// is 0; otherwise it keeps what the caller put in. A null pointer sends 0.
int32_t WemblesvrDriver::Init(const std::string& serverFolder, int32_t timeoutMs, int32_t* clientId) {
    std::u16string folder;
    try {
        folder = platform::Utf8ToUtf16(serverFolder);
    } catch (const platform::CodePageError&) {
        // A folder that can't be converted from UTF-8 fails here, before anything is sent to the
        // server.
        return kAutomationError;
    }
    Args args = {pa::Bstr(pa::BstrFromUtf16(folder)), pa::I4(timeoutMs), pa::I4(clientId ? *clientId : 0)};
    int32_t answer = Call(kInit, args);
    if (answer == 0 && clientId) *clientId = IntAt(args, 2);
    return answer;
}

int32_t WemblesvrDriver::SetYakuMode(int32_t clientId, std::string_view word,
                                     std::string_view partOfSpeech, std::string_view notes,
                                     std::string_view translation) {
    Args args = {pa::I4(clientId), Text(word), Text(partOfSpeech), Text(notes), Text(translation)};
    return Call(kSetYakuMode, args);
}

}  // namespace plk
