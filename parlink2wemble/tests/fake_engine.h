// A scripted engine server behind the driver's connector seam. It takes only the calls
// the stand-in server takes (the same DISPIDs with the same argument shapes and texts
// that are UTF-16), answers from what the test scripted, and records every call.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/engine_connection.h"
#include "platform/automation/dispatch_types.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "platform/le_bytes.h"

namespace plk_testing {

namespace pa = platform::automation;
using enum pa::WemblesvrDispid;

// Plays the engine server inside the test process. Connector() gives the driver a FakeConnector,
// which hands out FakeConnections; both refer to one FakeEngine, so calls over different
// connections meet the same script and land in the same record. Invoke checks the argument shapes,
// records the call and answers by writing into the caller's argument vector. The FakeEngine must
// outlive the connectors and connections made from it. A mutex serialises Invoke, but the script
// and the record are plain public members, so a test should touch them only while no call is
// running.
struct FakeCall {
    int32_t dispid = 0;
    std::vector<pa::DispArg> args;
    std::thread::id thread;
};

// One word of a translated sentence: its ranges in the source and in the translation.
struct FakeWord {
    int32_t number = 0;
    std::vector<std::pair<int16_t, int16_t>> source, translation;  // (start, length) in bytes
};

class FakeEngine {
  public:
    // What the test scripts.
    std::set<std::string> registered = {"TrnSrvEJ.Document.tq6", "TrnSrvJE.Document.tq6"};
    // GetActiveObject looks here alone, without asking whether the ProgID is registered.
    // CreateDispatch adds to the set, so a created server is found as running afterwards.
    std::set<std::string> running = {"TrnSrvEJ.Document.tq6", "TrnSrvJE.Document.tq6"};
    bool createWorks = true;
    // Registers the ProgID when a program is started (as the stand-in does).
    bool startRegisters = true;
    // Any value but 0 also leaves the client number argument of kInit unwritten.
    int32_t initAnswer = 0;
    // A sentence without an entry comes back in brackets: "A dog." gives "[A dog.]".
    std::map<std::string, std::string> translations;  // Shift-JIS source -> translation
    std::set<std::string> failingSentences;            // answered -1003
    std::set<std::string> goneAtSentences;             // the server is gone from here on
    // Once true it stays true until the test clears it, so later sentences fail too. Only
    // kTranslateSimple looks at it; the other calls go on answering.
    bool gone = false;                                 // set at such a sentence
    std::vector<FakeWord> words;                       // correspondences of every sentence
    std::optional<std::string> tagAnswer;              // info2 after a translation; else the echo
    std::map<std::string, std::string> entries;        // look-up: headword -> entry
    // Such a call is recorded before it throws, so it still shows in the record.
    std::set<int32_t> throwing;                        // DISPIDs that raise automation errors
    int32_t dictNameAnswer = 0;
    // Added to the length reported by translations and look-ups, while the bytes stay as they are:
    // a 10-byte result with an extra of 5 is reported as 15.
    int32_t reportedLengthExtra = 0;                   // a server that lies about lengths
    // Runs while mutex_ is held, so it must not call Invoke. It runs before the gone and failing
    // sets are consulted, so what it changes there already counts for this sentence.
    std::function<void(const std::string&)> beforeSentence;  // told each sentence (Shift-JIS)

    // What happened.
    std::vector<FakeCall> calls;
    std::vector<std::string> started;  // programs started
    int32_t nextClient = 7;

    // The pointers lead into calls, so the next recorded call or a clear() can leave them
    // dangling.
    std::vector<const FakeCall*> CallsOf(int32_t dispid) const {
        std::vector<const FakeCall*> out;
        for (const auto& c : calls)
            if (c.dispid == dispid) out.push_back(&c);
        return out;
    }
    // A text argument of a call, as Shift-JIS.
    static std::string Text(const FakeCall& call, size_t k) {
        // k counts from 0. An argument that is not a text makes std::get throw
        // std::bad_variant_access.
        return plk::Utf16ToCp932(pa::Utf16FromBstr(std::get<pa::BstrBytes>(call.args[k])));
    }

    std::unique_ptr<plk::EngineConnector> Connector();

    int32_t Invoke(int32_t dispid, std::vector<pa::DispArg>& args) {
        std::lock_guard lock(mutex_);
        CheckShape(dispid, args);
        // The copy is taken before any answer is written, so the record holds what the driver
        // sent, such as the buffer size and not the result length. A call of the wrong shape has
        // already thrown and is not recorded.
        calls.push_back({dispid, args, std::this_thread::get_id()});
        if (throwing.count(dispid)) throw pa::DispatchException(pa::kErrorFault, "scripted failure");
        switch (dispid) {
            case kInit:
                // The number is not advanced here: two kInit calls both get 7 unless the test
                // changes nextClient between them.
                if (initAnswer == 0) std::get<int32_t>(args[2]) = nextClient;
                return initAnswer;
            case kTranslateSimple: {
                std::string source = TextArg(args, 2);
                if (beforeSentence) beforeSentence(source);
                gone = gone || goneAtSentences.count(source) > 0;
                if (gone) throw pa::DispatchException(pa::kErrorFault, "server gone");
                if (failingSentences.count(source)) return -1003;
                auto it = translations.find(source);
                std::string result = it != translations.end() ? it->second : "[" + source + "]";
                // args[4] comes in as the room for the result in bytes and goes out as its length.
                // A result that fills the room exactly still passes.
                if (static_cast<int32_t>(result.size()) > std::get<int32_t>(args[4])) return -1002;
                std::get<int32_t>(args[4]) = static_cast<int32_t>(result.size()) + reportedLengthExtra;
                std::get<pa::BstrBytes>(args[5]) = pa::BstrBytes(result.begin(), result.end());
                lastMarks_ = std::get<pa::BstrBytes>(args[6]);
                std::get<pa::BstrBytes>(args[7]) = Marks();
                translated_ = true;
                return 0;
            }
            case kGetInfo:
                // Refused until one translation has succeeded. A later failed sentence does not
                // reset this, so the marks of the last success are answered then.
                if (!translated_) return -1001;
                std::get<int32_t>(args[1]) = 4;
                std::get<pa::BstrBytes>(args[2]) = {1, 2, 3, 4};
                std::get<pa::BstrBytes>(args[3]) = {0, 0};
                std::get<pa::BstrBytes>(args[4]) = Marks();
                return 0;
            case kSetInfo:
            case kLock:
            case kUnlock:
            case kEnd:
            case kApplySettings:
            case kSetMode:
            case kSetYakuMode:
                return 0;
            case kSetDictName:
                return dictNameAnswer;
            case kGetEquiv: {
                int32_t side = std::get<int32_t>(args[1]), position = std::get<int32_t>(args[2]);
                // The first word with a range over the position wins, so the order of words
                // matters where ranges overlap.
                for (const FakeWord& w : words) {
                    const auto& ranges = side == 0 ? w.source : w.translation;
                    for (const auto& [start, length] : ranges) {
                        // The end is exclusive: start 4 with length 3 covers positions 4, 5 and 6.
                        // A range of length 0 matches nothing.
                        if (position < start || position >= start + length) continue;
                        // Both counts come first, then the source ranges, then those of the
                        // translation. One source range (0, 3) and one translation range (2, 4)
                        // give 1, 1, 0, 3, 2, 4: six 16-bit values, 12 bytes.
                        platform::ByteWriter out;
                        out.I16(static_cast<int16_t>(w.source.size()));
                        out.I16(static_cast<int16_t>(w.translation.size()));
                        for (const auto& r : w.source) out.I16(r.first), out.I16(r.second);
                        for (const auto& r : w.translation) out.I16(r.first), out.I16(r.second);
                        std::get<pa::BstrBytes>(args[5]) = out.Take();
                        std::get<int32_t>(args[4]) = static_cast<int32_t>(std::get<pa::BstrBytes>(args[5]).size());
                        std::get<int32_t>(args[3]) = w.number;
                        return w.number;
                    }
                }
                return -1012;
            }
            case kReferDict:
            case kBrowseDict: {
                auto it = entries.find(TextArg(args, 1));
                if (it == entries.end()) return -4016;
                std::get<pa::BstrBytes>(args[3]) = pa::BstrBytes(it->second.begin(), it->second.end());
                std::get<int32_t>(args[2]) = static_cast<int32_t>(it->second.size()) + reportedLengthExtra;
                return 0;
            }
            // CheckShape already refuses DISPIDs without a shape, so this is reached only if a
            // shape is added without a case here.
            default:
                throw pa::DispatchException(pa::kErrorUnknownMember, "unknown DISPID");
        }
    }

  private:
    // The stand-in's argument shapes: i an I4, r an I4 by reference, B a BSTR, R a BSTR by reference.
    static const char* Shape(int32_t dispid) {
        // One letter per argument in the order of args; the length of the string is the required
        // count.
        static const std::map<int32_t, const char*> shapes = {
            {kLock, "i"},        {kUnlock, "i"},        {kEnd, "i"},          {kTranslateSimple, "iiBBrRRRi"},
            {kSetInfo, "iBBiRRR"}, {kGetInfo, "irRRR"},  {kGetEquiv, "iiirrR"}, {kSetDictName, "iBi"},
            {kApplySettings, "i"}, {kReferDict, "iBrRi"}, {kSetMode, "iB"},     {kInit, "Bir"},
            {kSetYakuMode, "iBBBB"}, {kBrowseDict, "iBrR"},
        };
        auto it = shapes.find(dispid);
        return it == shapes.end() ? nullptr : it->second;
    }

    static void CheckShape(int32_t dispid, const std::vector<pa::DispArg>& args) {
        const char* shape = Shape(dispid);
        if (!shape) throw pa::DispatchException(pa::kErrorUnknownMember, "unknown DISPID");
        if (args.size() != std::char_traits<char>::length(shape))
            throw pa::DispatchException(pa::kErrorBadParamCount, "wrong argument count");
        for (size_t k = 0; k < args.size(); ++k) {
            // By value and by reference look alike here, since both hold an int32_t. The same goes
            // for B and R, but only B must have an even length, because R also carries raw bytes.
            bool wantInt = shape[k] == 'i' || shape[k] == 'r';
            if (wantInt != std::holds_alternative<int32_t>(args[k]))
                throw pa::DispatchException(pa::kErrorTypeMismatch, "argument " + std::to_string(k + 1));
            if (shape[k] == 'B' && std::get<pa::BstrBytes>(args[k]).size() % 2 != 0)
                throw pa::DispatchException(pa::kErrorTypeMismatch, "text of odd length");
        }
    }

    static std::string TextArg(const std::vector<pa::DispArg>& args, size_t k) {
        // Trailing NULs are dropped so that a text sent with its terminator still matches the
        // scripted keys.
        std::u16string wide = pa::Utf16FromBstr(std::get<pa::BstrBytes>(args[k]));
        while (!wide.empty() && wide.back() == u'\0') wide.pop_back();
        return plk::Utf16ToCp932(wide);
    }

    // Without a scripted answer the marks of the last successful translation are echoed, as if the
    // engine had left each tag where it was.
    pa::BstrBytes Marks() const {
        if (tagAnswer) return pa::BstrBytes(tagAnswer->begin(), tagAnswer->end());
        return lastMarks_;
    }

    std::mutex mutex_;
    pa::BstrBytes lastMarks_;
    bool translated_ = false;
};

class FakeConnection : public plk::DispatchConnection {
  public:
    explicit FakeConnection(FakeEngine& engine) : engine_(engine) {}
    int32_t Invoke(int32_t dispid, std::vector<pa::DispArg>& args) override { return engine_.Invoke(dispid, args); }

  private:
    FakeEngine& engine_;
};

class FakeConnector : public plk::EngineConnector {
  public:
    explicit FakeConnector(FakeEngine& engine) : engine_(engine) {}
    bool HasClassId(const std::string& progId) override { return engine_.registered.count(progId) > 0; }
    std::unique_ptr<plk::DispatchConnection> GetActiveObject(const std::string& progId) override {
        if (!engine_.running.count(progId)) return nullptr;
        return std::make_unique<FakeConnection>(engine_);
    }
    std::unique_ptr<plk::DispatchConnection> CreateDispatch(const std::string& progId) override {
        // Unlike GetActiveObject, this needs the ProgID to be registered. Both ProgIDs lead to the
        // same engine, so the two directions share one set of translations.
        if (!engine_.createWorks || !engine_.registered.count(progId)) return nullptr;
        engine_.running.insert(progId);
        return std::make_unique<FakeConnection>(engine_);
    }
    // Reports success even when startRegisters is false, which scripts a program that starts but
    // never registers. The ProgID is not added to running, so a connection still has to come from
    // CreateDispatch.
    bool StartServerProgram(const std::string& program, const std::string& progId) override {
        engine_.started.push_back(program);
        if (engine_.startRegisters) engine_.registered.insert(progId);
        return true;
    }

  private:
    FakeEngine& engine_;
};

// Defined down here because make_unique needs the complete FakeConnector, and inline because a
// header may be included in several sources.
inline std::unique_ptr<plk::EngineConnector> FakeEngine::Connector() {
    return std::make_unique<FakeConnector>(*this);
}

}  // namespace plk_testing
