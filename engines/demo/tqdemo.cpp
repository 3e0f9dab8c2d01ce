// End-to-end demonstration of the engine servers: registers them in the hive, starts
// both through Transrv, translates an English sentence to Japanese (asynchronously,
// with the completion command) and a Japanese one to English, prints both and ends
// the servers. Run it on a session bus. `tqdemo --register` only registers the servers,
// and only when the hive does not hold them so already (scripts/run.sh: tq starts them
// itself, so a start here would be paid twice).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/automation/engine_servers.h"
#include "tq/core/transrv.h"

namespace {

constexpr int32_t kTranslationDone = 32788;

// Whether the hive already holds both servers of the installation as Register writes
// them: a run that changes nothing writes nothing.
bool AlreadyRegistered(const std::filesystem::path& root) {
    using namespace platform::automation;
    const struct {
        const char* progId;
        const char* clsid;
        bool englishToJapanese;
    } servers[] = {{tq::kProgIdEJ, tq::kClsidEJ, true}, {tq::kProgIdJE, tq::kClsidJE, false}};
    for (const auto& server : servers) {
        const auto clsid = ClsidFromProgId(server.progId);
        if (!clsid || *clsid != server.clsid) return false;
        const auto program = LocalServerPath(*clsid);
        if (!program || *program != tq::EngineProgramPath(root, server.englishToJapanese)) return false;
    }
    return true;
}

int Fail(const char* what, int32_t code) {
    std::fprintf(stderr, "tqdemo: %s (%d)\n", what, code);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--register") {
        const std::filesystem::path root = platform::InstallDir();
        if (AlreadyRegistered(root)) return 0;
        return tq::RegisterEngineServers(root) ? 0 : Fail("cannot register the engine servers", -1);
    }
    std::string english = argc > 1 ? argv[1] : "This is a pen.";
    std::string japanese = platform::Utf8ToSjis(argc > 2 ? argv[2] : "私は本を読む。");
    try {
        std::filesystem::path root = platform::InstallDir();
        if (!tq::RegisterEngineServers(root)) return Fail("cannot register the engine servers", -1);

        auto& bus = platform::automation::AutomationBus::Instance();
        bool done = false;
        bus.SetNoticeHandler([&done](const platform::automation::PostedMessage& m) {
            if (m.message == platform::automation::kWmCommand && m.wparam == kTranslationDone)
                done = true;
        });

        tq::Transrv ej(1);
        tq::Transrv je(0);
        if (!ej.IsConnected() || !je.IsConnected())
            return Fail("the engine servers did not start", -2);
        if (int32_t rc = ej.Init((root / "ej").string().append("/").c_str(), 60000))
            return Fail("EJ Init", rc);
        if (int32_t rc = je.Init((root / "je").string().append("/").c_str(), 60000))
            return Fail("JE Init", rc);
        ej.SetClientWindow(1);

        tq::CorrespondenceArray phrases, results;
        char text[2048];
        int32_t length = sizeof text;
        int32_t rc = ej.TranslateSimple(0, platform::Utf8ToSjis(english).c_str(), nullptr, &length,
                                        text, &phrases, &results, kTranslationDone);
        if (rc < 0) return Fail("EJ TranslateSimple", rc);
        if (!bus.PumpNotices(std::chrono::seconds(30), [&done] { return done; }))
            return Fail("no completion from the EJ server", -3);
        length = sizeof text;
        if ((rc = ej.GetResult(&length, text)) < 0) return Fail("EJ GetResult", rc);
        std::printf("EJ: %s\n    %s\n", english.c_str(),
                    platform::SjisToUtf8Lossy(std::string(text, length)).c_str());

        length = sizeof text;
        if ((rc = je.TranslateSimple(0, japanese.c_str(), nullptr, &length, text, &phrases,
                                     &results, 0)) < 0)
            return Fail("JE TranslateSimple", rc);
        std::printf("JE: %s\n    %s\n", platform::SjisToUtf8Lossy(japanese).c_str(),
                    platform::SjisToUtf8Lossy(std::string(text, length)).c_str());

        je.Shutdown();
        ej.Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tqdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
