/*
 * Holds the process-wide state of the client library in one lazily built instance. The override
 * folder, connector factory and trace sink share stateMutex_; the factory and the sink are copied
 * out under it and called after it is released, so such a callback may call back into the object.
 * TraceLog asks TraceEnabled before it formats, then passes the finished text to Trace.
 */
#include "parlink2wemble/wemble_app.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "parlink2wemble/engine_connection.h"
#include "platform/named_mutex.h"

namespace plk {

struct CWembleApp::NamedMutexes {
    // Created for other programs that look for them; the library never waits on them.
    platform::NamedMutex local{"OrvantaParlink"};
    platform::NamedMutex global{"Global\\OrvantaParlink"};
};

CWembleApp& CWembleApp::Instance() {
    static CWembleApp app;
    return app;
}

// The variable is read once, at construction, so a later change has no effect. atoi turns text
// without a number into 0, which keeps levels 1 to 3 off standard error; with 2, levels 1 and 2
// are written and 3 is not.
CWembleApp::CWembleApp() : namedMutexes_(std::make_unique<NamedMutexes>()) {
    if (const char* level = std::getenv("PARLINK2WEMBLE_TRACE")) stderrLevel_ = std::atoi(level);
}

CWembleApp::~CWembleApp() = default;

std::string CWembleApp::InstallFolder() {
    {
        std::lock_guard lock(stateMutex_);
        if (!installOverride_.empty()) return installOverride_;
    }
    Dl_info info{};
    // dladdr maps the address of a function in this library back to the file it was loaded from.
    if (!dladdr(reinterpret_cast<void*>(&GetInstallFolder), &info) || !info.dli_fname) return {};
    std::error_code ec;
    // canonical resolves symbolic links, so the folder is that of the real file and not of a link
    // to it.
    std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return {};
    std::string folder = file.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

void CWembleApp::SetInstallFolderForTesting(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::lock_guard lock(stateMutex_);
    installOverride_ = std::move(folder);
}

void CWembleApp::SetConnectorFactoryForTesting(ConnectorFactory factory) {
    std::lock_guard lock(stateMutex_);
    connectorFactory_ = std::move(factory);
}

std::unique_ptr<EngineConnector> CWembleApp::NewConnector() {
    ConnectorFactory factory;
    {
        std::lock_guard lock(stateMutex_);
        factory = connectorFactory_;
    }
    return factory ? factory() : MakeBusConnector();
}

void CWembleApp::SetTraceSink(TraceSink sink) {
    std::lock_guard lock(stateMutex_);
    sink_ = std::move(sink);
}

void CWembleApp::Trace(int level, const std::string& text) {
    TraceSink sink;
    {
        std::lock_guard lock(stateMutex_);
        sink = sink_;
    }
    if (sink) sink(level, text);
    if (level <= stderrLevel_) std::fprintf(stderr, "Parlink2Wemble[%d]: %s\n", level, text.c_str());
}

bool CWembleApp::TraceEnabled(int level) {
    std::lock_guard lock(stateMutex_);
    return sink_ || level <= stderrLevel_;
}

void TraceLog(int level, const char* format, ...) {
    if (!CWembleApp::Instance().TraceEnabled(level)) return;
    // Longer messages are cut to 1023 bytes plus the terminating null.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CWembleApp::Instance().Trace(level, text);
}

HRESULT GetInstallFolder(std::string& folder) {
    folder = CWembleApp::Instance().InstallFolder();
    return folder.empty() ? E_FAIL : S_OK;
}

}  // namespace plk
