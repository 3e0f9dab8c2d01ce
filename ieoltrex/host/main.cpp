// ieoltrex-host: the browser add-in's native-messaging host. The browser starts one per
// port (one per tab) with the port on standard input and output. With a display the
// host's windows (settings and progress dialogs) run on the main thread and the tab's
// session on a thread of its own; without one the session runs alone. "--register" and
// "--unregister" write and remove the add-in's keys in the hive when it is installed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <wx/app.h>
#include <wx/init.h>

#include "ieoltrex/host/host_port.h"
#include "ieoltrex/host/host_session.h"
#include "ieoltrex/registration.h"
#include "ieoltrex/satellite_strings.h"
#include "ieoltrex/wx/config_dialog.h"
#include "ieoltrex/wx/progress_dialog.h"
#include "platform/paths.h"
#include "platform/wx/input_method.h"

namespace {

int RunHeadless(ieoltrex::HostPort& port) {
    ieoltrex::HostSession session(port);
    session.Run();
    return 0;
}

class HostApp : public wxApp {
  public:
    explicit HostApp(ieoltrex::HostPort& port)
        : port_(port), progress_(ieoltrex::SatelliteFolder() / "progress.gif") {}

    bool OnInit() override {
        SetExitOnFrameDelete(false);
        ieoltrex::SetProgressView(&progress_);
        session_ = std::thread([this] {
            {
                ieoltrex::HostSession session(port_, [this](ieoltrex::PostToSession post) {
                    CallAfter([post] {
                        ieoltrex::CIEOConfigDlg dialog(nullptr, [post] { post({{"type", "reload"}}); });
                        dialog.ShowModal();
                        post({{"type", "config-closed"}});
                    });
                });
                session.Run();
            }
            CallAfter([this] { ExitMainLoop(); });
        });
        return true;
    }
    int OnExit() override {
        if (session_.joinable()) session_.join();
        ieoltrex::SetProgressView(nullptr);
        return wxApp::OnExit();
    }

  private:
    ieoltrex::HostPort& port_;
    ieoltrex::WxProgressView progress_;
    std::thread session_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--register") == 0) {
        if (ieoltrex::RegisterAddin(platform::ExecutablePath())) return 0;
        std::fprintf(stderr, "ieoltrex-host: the add-in's keys could not be written to the registry hive\n");
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--unregister") == 0) return ieoltrex::UnregisterAddin() ? 0 : 1;
    if (isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "ieoltrex-host is started by the browser. Install with scripts/install-ieoltrex.sh.\n");
        return 2;
    }
    ieoltrex::HostPort port(STDIN_FILENO, STDOUT_FILENO);
    ieoltrex::InstallHostMessageUi(port);
    port.Start();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return RunHeadless(port);
    wxApp::SetInstance(new HostApp(port));
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) return RunHeadless(port);
    platform::AvoidFallbackXim();
    wxTheApp->CallOnInit();
    wxTheApp->OnRun();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
