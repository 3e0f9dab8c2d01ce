// The library object: what lives as long as the client library is loaded. The one lock
// that serialises engine work for every client of the process, the install folder where
// the configuration and data files lie, the two named mutexes other programs may look
// for, and the trace function.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/oleaut.h"

namespace plk {

class EngineConnector;

// Levels: 1 information, 2 warning, 3 error.
using TraceSink = std::function<void(int level, const std::string& text)>;

class CWembleApp {
  public:
    static CWembleApp& Instance();
    ~CWembleApp();
    CWembleApp(const CWembleApp&) = delete;
    CWembleApp& operator=(const CWembleApp&) = delete;

    // g_TransvrMutex: engine start, translation, HTML translation and look-up of every
    // client of the process run one at a time under it.
    std::mutex& TransvrMutex() { return transvrMutex_; }

    // The folder of the library file itself (with a trailing '/'), unless tests named
    // another one; empty when it cannot be found.
    std::string InstallFolder();
    void SetInstallFolderForTesting(std::string folder);

    // How new drivers reach engine servers: the session bus unless tests put another
    // connector in (an empty factory restores the bus).
    using ConnectorFactory = std::function<std::unique_ptr<EngineConnector>()>;
    void SetConnectorFactoryForTesting(ConnectorFactory factory);
    std::unique_ptr<EngineConnector> NewConnector();

    // Where traces go: nowhere by default; standard error for levels at or below the
    // number in PARLINK2WEMBLE_TRACE.
    void SetTraceSink(TraceSink sink);
    void Trace(int level, const std::string& text);
    bool TraceEnabled(int level);

  private:
    CWembleApp();
    struct NamedMutexes;

    std::mutex transvrMutex_;
    std::mutex stateMutex_;
    std::string installOverride_;
    TraceSink sink_;
    ConnectorFactory connectorFactory_;
    int stderrLevel_ = 0;
    std::unique_ptr<NamedMutexes> namedMutexes_;
};

void TraceLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The install folder (with a trailing '/'); E_FAIL when it cannot be found.
HRESULT GetInstallFolder(std::string& folder);

}  // namespace plk
