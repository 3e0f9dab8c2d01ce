// Buffer and array rules of the client, against a scripted server in the test process.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "testing/engine_fixture.h"
#include "platform/automation/dispatch_server.h"
#include "platform/automation/testing/registered_here.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "tq/core/transrv.h"

namespace tq {
namespace {

namespace pa = platform::automation;

// One call as the client sent it. The arguments are copied before a script overwrites them with
// its reply.
struct Call {
    int32_t dispid;
    std::vector<pa::DispArg> args;
};

// Connects a real Transrv to a DispatchServer that lives in the test process. An incoming call is
// recorded in calls_ and then answered by the script stored for its dispid. A script replies by
// writing into the argument vector and returning a status; a dispid without a script gets 0 and
// unchanged arguments.
class TransrvBuffersTest : public tq_testing::EngineFixture {
  protected:
    using Reply = std::function<int32_t(std::vector<pa::DispArg>&)>;

    TransrvBuffersTest() {
        server_ = std::make_unique<pa::DispatchServer>(
            "Test.FakeEngine.tq6",
            [this](const pa::CallInfo&, int32_t dispid, std::vector<pa::DispArg>& args) {
                // Guards calls_ and scripts_ between the handler and the test body. The script
                // also runs under this lock, so it must not call Script or CallsOf: std::mutex is
                // not recursive.
                std::lock_guard lock(mutex_);
                calls_.push_back({dispid, args});
                auto it = scripts_.find(dispid);
                if (it == scripts_.end()) return 0;
                return it->second(args);
            });
        EXPECT_TRUE(server_->Publish());
        server_->Start();
        tq_testing::RegisterThisProgram("Test.FakeEngine.tq6");
        // The reply to dispid 63 gives the client its id, 9, which GetClientId returns and
        // TranslateSimple sends as argument 0. It must be in place before Init is called.
        scripts_[63] = [](std::vector<pa::DispArg>& a) {
            a[2] = 9;
            return 0;
        };
        client_ = std::make_unique<Transrv>(1, 0, u"Test.FakeEngine.tq6", "fake.srv");
        EXPECT_TRUE(client_->IsConnected());
        EXPECT_EQ(client_->Init("/home/", 1000), 0);
        EXPECT_EQ(client_->GetClientId(), 9);
    }
    ~TransrvBuffersTest() override {
        // The client goes first, so the server is still there while the client ends.
        client_.reset();
        server_.reset();
    }

    // Replaces the reply for this dispid from the next call on; calls already recorded stay in
    // calls_.
    void Script(int32_t dispid, Reply script) {
        std::lock_guard lock(mutex_);
        scripts_[dispid] = std::move(script);
    }
    // Returns copies, so the result stays valid while further calls are recorded.
    std::vector<Call> CallsOf(int32_t dispid) {
        std::lock_guard lock(mutex_);
        std::vector<Call> result;
        for (const auto& c : calls_)
            if (c.dispid == dispid) result.push_back(c);
        return result;
    }
    // std::get throws std::bad_variant_access when argument k holds another type, so a wrong index
    // does not pass unnoticed.
    static pa::BstrBytes& B(std::vector<pa::DispArg>& a, size_t k) {
        return std::get<pa::BstrBytes>(a[k]);
    }
    static int32_t& I(std::vector<pa::DispArg>& a, size_t k) { return std::get<int32_t>(a[k]); }

    std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<int32_t, std::function<int32_t(std::vector<pa::DispArg>&)>> scripts_;
    std::unique_ptr<pa::DispatchServer> server_;
    std::unique_ptr<Transrv> client_;
};

TEST_F(TransrvBuffersTest, GetInfoCallsTwiceOnlyForRecordsOver1024Bytes) {
    for (int size : {500, 3000}) {
        {
            std::lock_guard lock(mutex_);
            // Without this the single call made for 500 bytes would be counted again in the round
            // for 3000.
            calls_.clear();
        }
        Script(10, [size](std::vector<pa::DispArg>& a) {
            B(a, 2) = pa::BstrBytes(size, 0x41);
            I(a, 1) = size;
            // A count word of 2, low byte first, then three words per entry: (1, 2, 3) and (4, 5,
            // 6). That is why entries[1].third is 6 below.
            B(a, 4) = {2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
            return 0;
        });
        std::vector<uint8_t> record(64000);
        int32_t length = 64000;
        CorrespondenceArray second;
        second.count = 2;
        ASSERT_EQ(client_->GetInfo(&length, record.data(), nullptr, &second), 0);
        EXPECT_EQ(length, size);
        EXPECT_EQ(record[size - 1], 0x41);
        // The buffer began as zeros and is larger than the record, so a zero here shows that the
        // copy stopped at the record's end.
        EXPECT_EQ(record[size], 0);
        auto calls = CallsOf(10);
        ASSERT_EQ(calls.size(), size > 1024 ? 2u : 1u) << size;
        // Only the count word of the caller's array goes out.
        EXPECT_EQ(B(calls[0].args, 4), (pa::BstrBytes{2, 0}));
        // The last call must offer the caller's whole capacity, not the record size the server
        // reported.
        EXPECT_EQ(I(calls.back().args, 1), 64000);
        EXPECT_EQ(second.count, 2);
        EXPECT_EQ(second.entries[1].third, 6);
    }
}

TEST_F(TransrvBuffersTest, GetInfoRefusesARecordLargerThanTheCallersBuffer) {
    Script(10, [](std::vector<pa::DispArg>& a) {
        B(a, 2) = pa::BstrBytes(3000, 1);
        I(a, 1) = 3000;
        return 0;
    });
    std::vector<uint8_t> record(2000, 0);
    int32_t length = 2000;
    // 3000 bytes do not fit into 2000, and the record is refused whole instead of being cut: the
    // server sent ones, yet record[0] is still 0.
    EXPECT_EQ(client_->GetInfo(&length, record.data(), nullptr, nullptr), -1000);
    EXPECT_EQ(record[0], 0);
}

TEST_F(TransrvBuffersTest, ReportedLengthsAreClampedToTheCallersCapacityAndToWhatCame) {
    // A server that reports more than it was allowed, or more than it sent.
    Script(51, [](std::vector<pa::DispArg>& a) {
        B(a, 3) = pa::BstrBytes(70000, 0x42);
        I(a, 2) = 70000;
        return -4016;
    });
    // The 16 spare bytes lie past the stated capacity of 48000. entry[48000] is the first of them
    // and would show 0x42 if the copy ran over.
    std::vector<uint8_t> entry(48000 + 16, 0);
    int32_t length = 48000;
    EXPECT_EQ(client_->GetEntry("word", &length, entry.data()), -4016);
    EXPECT_EQ(length, 48000);
    EXPECT_EQ(entry[47999], 0x42);
    EXPECT_EQ(entry[48000], 0);

    Script(67, [](std::vector<pa::DispArg>& a) {
        // Two bytes arrive under a claimed length of 900, so the caller must be told 2.
        B(a, 2) = {'a', 'b'};
        I(a, 1) = 900;
        return 0;
    });
    char text[2048] = {};
    length = sizeof text;
    EXPECT_EQ(client_->GetResult(&length, text), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(text), "ab");

    Script(67, [](std::vector<pa::DispArg>& a) {
        // A negative length is reported to the caller as 0.
        I(a, 1) = -5;
        return 0;
    });
    length = sizeof text;
    EXPECT_EQ(client_->GetResult(&length, text), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(TransrvBuffersTest, EntryBytesOfAnUnregisteredHeadwordAreStillCopied) {
    Script(51, [](std::vector<pa::DispArg>& a) {
        B(a, 3) = {7, 8, 9};
        I(a, 2) = 3;
        // The negative status does not stop the copy: the three bytes and their length arrive
        // along with -4016.
        return -4016;
    });
    uint8_t entry[16] = {};
    int32_t length = sizeof entry;
    EXPECT_EQ(client_->GetEntry("word", &length, entry), -4016);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(entry[2], 9);
}

TEST_F(TransrvBuffersTest, ArraysComeBackOnlyWhenTheirCountFitsWhatWasSent) {
    // The bytes are a count word followed by three words per entry, so a complete array takes 2 +
    // 6 * count bytes. For one entry that is 8, the size of the first case.
    struct Case {
        pa::BstrBytes bytes;
        int16_t expected;
    } cases[] = {
        {{1, 0, 1, 0, 2, 0, 3, 0}, 1},
        {{33, 0}, 99},                   // 33 entries: 200 bytes, never copied
        {{3, 0, 1, 0, 2, 0, 3, 0}, 99},  // counts three entries, brings one
        {{0xFF, 0xFF}, 99},              // negative
        {{}, 99},
    };
    for (const auto& c : cases) {
        Script(6, [&c](std::vector<pa::DispArg>& a) {
            B(a, 7) = c.bytes;
            I(a, 4) = 0;
            return 0;
        });
        CorrespondenceArray results;
        // No case sends 99, so finding it afterwards means the client left the caller's array as
        // it was.
        results.count = 99;
        char text[16];
        int32_t length = sizeof text;
        ASSERT_EQ(client_->TranslateSimple(0, "x", nullptr, &length, text, nullptr, &results, 0),
                  0);
        EXPECT_EQ(results.count, c.expected);
    }
}

TEST_F(TransrvBuffersTest, SynchronousAndAsynchronousTranslateSimple) {
    Script(6, [](std::vector<pa::DispArg>& a) {
        // Argument 8 carries the command number, the last parameter of TranslateSimple. With 0 the
        // caller waits for the text, so only then does the script supply one.
        if (I(a, 8) == 0) {
            B(a, 5) = {'o', 'k'};
            I(a, 4) = 2;
        }
        return 0;
    });
    char text[8];
    std::memset(text, 'x', sizeof text);
    int32_t length = sizeof text;
    ASSERT_EQ(client_->TranslateSimple(5, "abc", nullptr, &length, text, nullptr, nullptr, 32788),
              0);
    EXPECT_EQ(text[0], 'x');
    auto call = CallsOf(6).back();
    // The call was recorded before the script ran, so this is what the client sent. An
    // asynchronous call puts this text into the result argument, while the synchronous call below
    // sends it empty.
    EXPECT_EQ(pa::Utf16FromBstr(B(call.args, 5)), u"dumy");
    EXPECT_EQ(pa::Utf16FromBstr(B(call.args, 2)), u"abc");
    EXPECT_TRUE(B(call.args, 3).empty());  // a null pre-translation
    EXPECT_EQ(I(call.args, 0), 9);
    EXPECT_EQ(I(call.args, 1), 5);

    ASSERT_EQ(client_->TranslateSimple(5, "abc", nullptr, &length, text, nullptr, nullptr, 0), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(text, 2), "ok");
    EXPECT_TRUE(B(CallsOf(6).back().args, 5).empty());
}

// A byte result travels back alone: the client sends its result argument empty, and an
// array with only its entries.
TEST_F(TransrvBuffersTest, ResultBuffersNeverTravelToTheServer) {
    std::vector<char> buffer(64000);
    int32_t capacity = 0;
    // Sets the shared length again for each call, since a call writes the received length back
    // through the same pointer.
    auto length = [&capacity](int32_t n) {
        capacity = n;
        return &capacity;
    };
    CorrespondenceArray marks;
    marks.count = 2;
    int32_t n = 0, start = 0, wordLength = 0;
    client_->TranslateSimple(0, "a", nullptr, length(2048), buffer.data(), &marks, &marks, 0);
    client_->GetResult(length(2048), buffer.data());
    client_->GetInfo(length(64000), reinterpret_cast<uint8_t*>(buffer.data()), &marks, &marks);
    client_->GetEquiv(0, 1, length(44), reinterpret_cast<uint8_t*>(buffer.data()));
    client_->GetInterpretations(10, 0, "a", &n, length(2048), buffer.data(), &marks);
    client_->GetTranInfo(length(2048), buffer.data());
    client_->GetWordAlternatives(0, length(10240), buffer.data(), 0);
    client_->GetPosAlternatives(0, length(10240), buffer.data());
    client_->FindUnknownWord("a b", &start, &wordLength, buffer.data(), 4096);
    client_->GetVersion(length(256), buffer.data());
    client_->ReadDictName("/d/x", 1024, buffer.data());
    client_->GetEntry("a", length(48000), reinterpret_cast<uint8_t*>(buffer.data()));
    client_->BrowseDict("a", length(48000), reinterpret_cast<uint8_t*>(buffer.data()));
    client_->ReferDict("a", length(48000), reinterpret_cast<uint8_t*>(buffer.data()), 1);
    client_->GetEntryInfo("a", length(1024), buffer.data());
    client_->GetInflections("V", "go", length(1024), buffer.data());

    // The loop reads calls_ directly, so it takes the lock itself. CallsOf would try to lock it a
    // second time and must not be used here.
    std::lock_guard lock(mutex_);
    size_t results = 0;
    for (const auto& call : calls_) {
        // The shape has one letter per argument of the dispid. The letter O marks a byte result,
        // which has to leave the client empty.
        std::string_view shape = pa::WemblesvrArguments(call.dispid);
        ASSERT_EQ(shape.size(), call.args.size()) << call.dispid;
        size_t bytes = 0;
        for (size_t k = 0; k < shape.size(); ++k) {
            if (const auto* b = std::get_if<pa::BstrBytes>(&call.args[k])) bytes += b->size();
            if (shape[k] != 'O') continue;
            ++results;
            EXPECT_TRUE(std::get<pa::BstrBytes>(call.args[k]).empty()) << call.dispid;
        }
        // The capacities above run up to 64000 bytes, so a total below 64 shows that no buffer was
        // sent in some other argument either.
        EXPECT_LT(bytes, 64u) << call.dispid;
    }
    // Sixteen methods with a byte result are called above. Without this bound the loop would also
    // pass if it never met an O.
    EXPECT_GE(results, 16u);
}

TEST_F(TransrvBuffersTest, OutValuesAreAnsweredInPlaceOfTheResult) {
    Script(11, [](std::vector<pa::DispArg>& a) {
        // The answer travels in argument 3 while the status is 0, and GetEquiv returns the 4 to
        // its caller.
        I(a, 3) = 4;
        B(a, 5) = {1, 0, 0, 0, 2, 0, 3, 0};
        I(a, 4) = 8;
        return 0;
    });
    Script(12, [](std::vector<pa::DispArg>& a) {
        I(a, 2) = 3;
        return 0;
    });
    Script(19, [](std::vector<pa::DispArg>& a) {
        I(a, 1) = 1;
        return 0;
    });
    uint8_t record[44];
    int32_t length = 44;
    EXPECT_EQ(client_->GetEquiv(0, 3, &length, record), 4);
    EXPECT_EQ(record[4], 2);
    // Only 8 of the 44 bytes were sent and record was never initialised, so this zero has to come
    // from the client clearing the rest.
    EXPECT_EQ(record[8], 0);
    char list[64];
    length = sizeof list;
    EXPECT_EQ(client_->GetWordAlternatives(4, &length, list, 0), 3);
    EXPECT_EQ(client_->GetLearnState(), 1);
    // A negative status takes the place of the count and is returned as it is.
    Script(12, [](std::vector<pa::DispArg>&) { return -9; });
    EXPECT_EQ(client_->GetWordAlternatives(4, &length, list, 0), -9);
}

}  // namespace
}  // namespace tq
