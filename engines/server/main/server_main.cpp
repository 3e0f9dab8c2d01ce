// The stand-in engine server program, installed as ej/bin/tqej6.srv and je/bin/tqje6.srv;
// the name it was started as gives the direction.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "engines/server/edict_dictionary.h"
#include "engines/server/engine_service.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_server.h"
#include "platform/automation/engine_servers.h"
#include "platform/automation/server_log.h"
#include "tq/dictionary/edict_text.h"

int main(int argc, char** argv) {
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string name = std::filesystem::path(argc > 0 ? argv[0] : "").filename().string();
    if (name.empty()) name = self.filename().string();
    bool ej = name.find("je") == std::string::npos;
    platform::automation::BoundServerLog();
    const char* progId = ej ? tq::kProgIdEJ : tq::kProgIdJE;

    // Like any local server, it registers itself so that its ProgID resolves.
    try {
        platform::automation::RegisterLocalServer(progId, ej ? tq::kClsidEJ : tq::kClsidJE, self);
    } catch (...) {
    }

    // The dictionary is read while the server already answers; calls that need it wait.
    // A server that ends meanwhile stops the reading (which may wait on a pipe for good)
    // instead of waiting for it; the waiting calls are let go either way.
    engines::EdictDictionary dictionary;
    const std::filesystem::path dictionaryFile = tq::EdictDefaultPath();
    std::promise<void> loaded;
    std::shared_future<void> ready = loaded.get_future().share();
    // The build compiles the system's EDICT beside the installation; the servers map it.
    const std::filesystem::path compiled = self.parent_path().parent_path().parent_path() / "sys/edict.tqc";
    std::jthread loader([&dictionary, &loaded, &name, &dictionaryFile, &compiled](std::stop_token stop) {
        if (!dictionary.Load(dictionaryFile, stop, compiled) && !stop.stop_requested())
            platform::automation::ServerLogLine(name + ": no system dictionary at " + dictionaryFile.string() +
                                                "; words pass through");
        loaded.set_value();
    });

    std::unique_ptr<platform::automation::DispatchServer> server;
    engines::EngineService::Hooks hooks;
    hooks.post = [&server](const std::string& client,
                           const platform::automation::PostedMessage& m) {
        return server->PostMessage(client, m);
    };
    hooks.quit = [&server] { server->Quit(); };
    std::unique_ptr<engines::EngineService> service;
    hooks.idle = [&server, &service] {
        server->QuitIfIdleFor(std::chrono::seconds(2),
                              [&service] { return !service->HasClients(); });
    };
    hooks.waitForDictionary = [ready] { ready.wait(); };
    hooks.dictionaryRead = [ready] {
        return ready.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // The engine's folder (ej/ or je/ of the installation) holds its system tables.
    service = std::make_unique<engines::EngineService>(dictionary, ej, hooks, self.parent_path().parent_path());
    service->SetBasicDictionaryFile(dictionaryFile);
    server = std::make_unique<platform::automation::DispatchServer>(
        progId,
        [&service](const platform::automation::CallInfo& call, int32_t dispid,
                   std::vector<platform::automation::DispArg>& args) {
            return service->Handle(call, dispid, args);
        },
        [&service](const std::string& sender) { service->PeerGone(sender); });
    // No call of the engine interface comes near this; larger ones are refused unread.
    server->SetMaxCallBytes(1 << 20);
    server->ServeAtOnce(
        [&service](int32_t dispid, const std::vector<platform::automation::DispArg>& args) {
            return service->IsQuick(dispid, args);
        });
    // The calls that translate a sentence, a run's every step, spare the trip to the
    // loop, which costs about as much as a short sentence's translation.
    server->ServeDirectOnConnection(
        [&service](int32_t dispid, const std::vector<platform::automation::DispArg>& args) {
            return service->IsBrief(dispid, args);
        });
    int status = 0;
    if (server->Publish()) {
        server->QuitIfUnusedAfter(std::chrono::minutes(2));
        server->Run();
    } else {
        platform::automation::ServerLogLine(name + ": " + server->error());
        status = 1;
    }
    loader.request_stop();
    loader.join();
    // The worker may still post a notice: it ends before the connection does.
    service.reset();
    server.reset();
    platform::automation::FlushServerLog();
    return status;
}
