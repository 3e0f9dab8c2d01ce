#include "tq/workspace/base/taskbar_request.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace tq {

namespace {

// A path of the block, ended within its field; nullopt for one that fills the field
// without its end: cut, it could name another file.
std::optional<CString> PathAt(const char* block, int offset, int end) {
    const char* start = block + offset;
    size_t length = strnlen(start, static_cast<size_t>(end - offset));
    if (length == static_cast<size_t>(end - offset)) return std::nullopt;
    return CString(std::string(start, length));
}

}  // namespace

std::string TaskBarBlockName() {
    return "/" + std::string(kTaskBarBlockBase) + "-" + std::to_string(geteuid());
}

int ReadTaskBarBlock(CString* input, CString* output) {
    return ReadTaskBarBlock(TaskBarBlockName(), input, output);
}

int ReadTaskBarBlock(const std::string& name, CString* input, CString* output) {
    // shm_open follows no link; what it opened must be the user's own, as the lock
    // folder is: another user could otherwise plant the paths tq reads and writes.
    int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 0077) != 0 ||
        info.st_size < kTaskBarBlockBytes) {
        close(fd);
        return -1;
    }
    void* map = mmap(nullptr, kTaskBarBlockBytes, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return -1;
    const char* block = static_cast<const char*>(map);
    const std::optional<CString> in = PathAt(block, kTaskBarInputOffset, kTaskBarOutputOffset);
    const std::optional<CString> out = PathAt(block, kTaskBarOutputOffset, kTaskBarBlockBytes);
    munmap(map, kTaskBarBlockBytes);
    if (!in || !out) return -1;
    *input = *in;
    *output = *out;
    return 0;
}

}  // namespace tq
