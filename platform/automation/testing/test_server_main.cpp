// A server object for tests, in a process of its own (so that tests can stop it, kill
// it, or have it take a name before the program registered for it):
//   automation_test_server <ProgID> [<log file>]
// DISPID 63 answers 0 with the id 1 in its third argument, as an engine's Init does;
// every other call answers 0 and changes nothing; nothing is ever posted, so a client
// that waits for a notice from it waits until it is gone. Each DISPID received is
// appended to the log file; calls of a direct connection are served on its thread. The
// program ends with its bus.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/automation/dispatch_server.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <ProgID> [<log file>]\n", argv[0]);
        return 2;
    }
    const std::string log = argc > 2 ? argv[2] : "";
    platform::automation::DispatchServer server(
        argv[1], [&log](const platform::automation::CallInfo&, int32_t dispid,
                        std::vector<platform::automation::DispArg>& args) {
            if (!log.empty()) std::ofstream(log, std::ios::app) << dispid << '\n';
            if (dispid == 63 && args.size() == 3) args[2] = int32_t{1};
            return 0;
        });
    // Its direct clients are served on the connection's thread, as the engines' are.
    server.ServeDirectOnConnection(
        [](int32_t, const std::vector<platform::automation::DispArg>&) { return true; });
    if (!server.Publish()) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    server.Run();
    return 0;
}
