// ieoltrex-host: the browser add-in's native-messaging host. The browser starts one per
// port (one per tab) with the port on standard input and output.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "ieoltrex/host/host_port.h"
#include "ieoltrex/host/host_session.h"

int main() {
    ieoltrex::HostPort port(STDIN_FILENO, STDOUT_FILENO);
    ieoltrex::InstallHostMessageUi(port);
    port.Start();
    {
        ieoltrex::HostSession session(port);
        session.Run();
    }
    return 0;
}
