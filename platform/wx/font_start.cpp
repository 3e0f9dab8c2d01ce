#include "platform/wx/font_start.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace platform {
namespace {

// Only the thread is guarded here: fontconfig makes its configuration once for the
// whole process, whichever thread asks first, and the toolkit's font map itself asks
// from a thread of its own.
struct Loading {
    std::mutex mutex;
    std::thread thread;
};

Loading& TheLoading() {
    static Loading loading;
    return loading;
}

}  // namespace

void StartFontConfiguration() {
    Loading& loading = TheLoading();
    std::lock_guard lock(loading.mutex);
    if (loading.thread.joinable()) return;
    loading.thread = std::thread([] { FcInit(); });
}

void AwaitFontConfiguration() {
    Loading& loading = TheLoading();
    std::lock_guard lock(loading.mutex);
    if (loading.thread.joinable()) loading.thread.join();
}

}  // namespace platform
