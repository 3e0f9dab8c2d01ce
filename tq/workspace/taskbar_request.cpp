#include "tq/workspace/taskbar_request.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tq {

namespace {

// A path of the block: at most up to its offset's end, always ended.
CString PathAt(const char* block, int offset, int end) {
    const char* start = block + offset;
    size_t length = strnlen(start, static_cast<size_t>(end - offset));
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
    *input = PathAt(block, kTaskBarInputOffset, kTaskBarOutputOffset);
    *output = PathAt(block, kTaskBarOutputOffset, kTaskBarBlockBytes);
    munmap(map, kTaskBarBlockBytes);
    return 0;
}

}  // namespace tq
