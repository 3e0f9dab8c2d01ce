// The benchmarks of the main window run inside a wx application with an event loop of
// their own, as the program's windows do; they need a display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <cstdio>

#include "platform/wx/input_method.h"
#include "platform/wx/wx_locale.h"

int main(int argc, char** argv) {
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    platform::AvoidFallbackXim();
    wxTheApp->CallOnInit();
    platform::InitLocaleFromEnvironment();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
