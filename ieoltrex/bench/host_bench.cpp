// A 1 MB page translated through the host program as the browser has it done, against
// the same page through the client library alone (the engine's time): the difference is
// the host's own time. And the host's peak memory for one message near the browser's
// 64 MiB limit (a combo text, a page's document), as a multiple of the message's size.
// Run on a session bus: dbus-run-session -- build/bench/ieoltrex_bench
#include <benchmark/benchmark.h>

#include "../tests/host/host_process.h"
#include "ieoltrex/client_objects.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/registry.h"
#include "testing/private_settings.h"

namespace {

using nlohmann::json;
using platform::RegRoot;

constexpr char kEnglishToJapanese[] = "TrnSrvEJ.Document.tq6";

std::string Page(size_t size = 1u << 20) {
    const std::string page = [size] {
        const char* sentences[] = {"This is a pen. ", "The big cat reads a book. ", "He can write a letter. ",
                                   "We will see the house tomorrow. "};
        std::string body;
        for (int i = 0; body.size() < size; ++i) {
            body += "<p>";
            for (int s = 0; s < 4; ++s) body += sentences[(i + s) % 4];
            body += "</p>\n";
        }
        return "<body>" + body + "</body>";
    }();
    return page;
}

// The test's own hive, bus and installation, with the engines started once.
struct Installation {
    Installation() {
        tq_testing::PrivateSettings::RegisterEngineServers();
        auto& hive = platform::Registry::Default();
        hive.SetString(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32", "",
                       (tq_testing::BinaryDir() / "bin" / "libParlink2.so").string());
        hive.CreateKey(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Wemble");
        ieoltrex::CIEORegistrySettings settings;
        settings.SetString("Implementation", "Wemble");
        settings.SetString("DisplayWindow", "main");
        settings.SetString("EngineId", kEnglishToJapanese);
        ieoltrex::SetSatelliteForTesting(
            ieoltrex::CIEOSatellite(tq_testing::SourceDir() / "ieoltrex" / "data", 1041));
    }
    tq_testing::PrivateSettings settings;
    tq_testing::PrivateBus bus;
};

Installation& Install() {
    static Installation installation;
    return installation;
}

// One translate press in a fresh host, the page served from memory; answers the size of
// the body written back.
size_t TranslateThroughHost(const std::string& html) {
    ieoltrex_testing::HostProcess host((tq_testing::BinaryDir() / "bin" / "ieoltrex-host").string());
    host.Send({{"type", "command"}, {"id", 10001}});
    const json page = {{"url", "http://127.0.0.1/page.html"}, {"title", "A pen"}, {"bodyTag", "BODY"},
                       {"html", html},                        {"frames", json::array()}};
    size_t written = 0;
    while (std::optional<json> m = host.Receive(std::chrono::seconds(600))) {
        const std::string type = m->value("type", "");
        if (type == "request") {
            json reply = {{"type", "reply"}, {"re", (*m)["id"]}, {"document", page}};
            host.Send(reply);
        } else if (type == "set-body") {
            written = (*m)["html"].get<std::string>().size();
        } else if (type == "bar") {
            break;
        }
    }
    return written;
}

void BM_HostTranslatesPage(benchmark::State& state) {
    Install();
    const std::string html = Page();
    TranslateThroughHost("<body><p>This is a pen.</p></body>");  // the engine started
    size_t written = 0;
    for (auto _ : state) written = TranslateThroughHost(html);
    if (written == 0) state.SkipWithError("no translated body came back");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
    state.counters["page_bytes"] = static_cast<double>(html.size());
}

void BM_ClientLibraryTranslatesPage(benchmark::State& state) {
    Install();
    const std::string html = Page();
    ieoltrex::LoadImplementationLibrary();
    std::unique_ptr<ieoltrex::CIEOClient> client = ieoltrex::CreateClient();
    if (client->SetEngine(kEnglishToJapanese, false) != 0) state.SkipWithError("the engine does not start");
    const std::string urlTemplate = ieoltrex::BuildTranslateUrlTemplate(kEnglishToJapanese, "both");
    const std::vector<PLK_UrlRewrite> rewrites{{0x200, urlTemplate.c_str()}};
    for (auto _ : state) {
        std::vector<char> out;
        client->TranslateHtml("utf-8", "http://127.0.0.1/page.html", true, rewrites, html.c_str(),
                              static_cast<uint32_t>(html.size() + 1), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}

// Near the 64 MiB a message from the browser may have.
constexpr size_t kLargeMessage = 60u << 20;
constexpr size_t kExtensionPart = 128u << 10;

// One message to a fresh host, its answers taken until the bar comes back; answers the
// host's peak resident memory by then.
template <typename Drive>
size_t HostPeakMemory(Drive drive) {
    ieoltrex_testing::HostProcess host((tq_testing::BinaryDir() / "bin" / "ieoltrex-host").string());
    drive(host);
    const size_t peak = host.PeakRssBytes();
    host.Close();
    host.WaitExit(std::chrono::seconds(120));
    return peak;
}

void ReportPeak(benchmark::State& state, size_t peak, size_t messageSize, size_t idlePeak) {
    if (peak == 0) state.SkipWithError("the host's peak memory is unknown");
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["message_bytes"] = static_cast<double>(messageSize);
    state.counters["peak_per_size"] = static_cast<double>(peak) / static_cast<double>(messageSize);
    // What the host holds with no message at all, for reading the ratio.
    state.counters["idle_peak_bytes"] = static_cast<double>(idlePeak);
}

size_t IdlePeak() {
    return HostPeakMemory([](ieoltrex_testing::HostProcess& host) {
        host.Send({{"type", "bar"}});
        host.ReceiveUntil("bar");
    });
}

// As the extension sends a message: whole up to 512K characters, beyond that in parts of
// 128K; with `whole`, as one frame all the same (the browser takes up to 64 MiB).
void SendAsExtension(ieoltrex_testing::HostProcess& host, const std::string& text, bool whole) {
    if (whole || text.size() <= 4 * kExtensionPart) {
        ieoltrex::WriteNativeMessage(host.toHost(), text);
    } else {
        host.SendInParts(text, kExtensionPart);
    }
}

// A combo text that matches no item: read, refused, the bar sent back. Arg: 1 for one
// whole frame, 0 for parts.
void BM_HostPeakMemoryComboText(benchmark::State& state) {
    Install();
    const size_t idle = IdlePeak();
    std::string text;
    for (int i = 0; text.size() < kLargeMessage; ++i) text += "engine " + std::to_string(i) + " ";
    const std::string frame = json{{"type", "select"}, {"combo", "engine"}, {"text", text}}.dump();
    text.clear();
    text.shrink_to_fit();
    size_t peak = 0;
    for (auto _ : state) {
        peak = HostPeakMemory([&](ieoltrex_testing::HostProcess& host) {
            SendAsExtension(host, frame, state.range(0) == 1);
            host.ReceiveUntil("bar");
        });
    }
    ReportPeak(state, peak, frame.size(), idle);
}

// A page's document read by a translate press (sent in parts, as the extension does),
// translated and written back. Arg: the page's size; 1 MB, since the stand-in engine
// takes minutes over a page near the limit.
void BM_HostPeakMemoryDocument(benchmark::State& state) {
    Install();
    const size_t idle = IdlePeak();
    const std::string html = Page(static_cast<size_t>(state.range(0)));
    const json page = {{"url", "http://127.0.0.1/page.html"}, {"title", "A pen"}, {"bodyTag", "BODY"},
                       {"html", html},                        {"frames", json::array()}};
    size_t messageSize = 0;
    size_t peak = 0;
    size_t written = 0;
    for (auto _ : state) {
        peak = HostPeakMemory([&](ieoltrex_testing::HostProcess& host) {
            host.Send({{"type", "command"}, {"id", 10001}});
            while (std::optional<json> m = host.Receive(std::chrono::seconds(1200))) {
                const std::string type = m->value("type", "");
                if (type == "request" && m->value("what", "") == "document") {
                    const std::string reply = json{{"type", "reply"}, {"re", (*m)["id"]}, {"document", page}}.dump();
                    messageSize = reply.size();
                    SendAsExtension(host, reply, false);
                } else if (type == "request") {
                    host.Send({{"type", "reply"}, {"re", (*m)["id"]}, {"language", {{"lang", "en"}}}});
                } else if (type == "set-body") {
                    written = (*m)["html"].get<std::string>().size();
                } else if (type == "bar") {
                    break;
                }
            }
        });
    }
    if (written == 0) state.SkipWithError("no translated body came back");
    ReportPeak(state, peak, messageSize, idle);
}

BENCHMARK(BM_HostPeakMemoryComboText)->ArgName("whole")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_HostPeakMemoryDocument)->Arg(1u << 20)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ClientLibraryTranslatesPage)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_HostTranslatesPage)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace
