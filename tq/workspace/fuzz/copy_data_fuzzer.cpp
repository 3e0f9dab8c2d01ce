// Copy data as any program may send it: a code and bytes of any length and content.
// The reader must stay inside the bytes it is given and keep a path within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tq/workspace/requests/copy_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks the code: the three known ones, or another (a path).
    static const uint32_t kCodes[] = {1124, 1125, 1424, 0, 4711};
    const uint32_t code = kCodes[data[0] % 5];
    // The rest in a block of exactly its size, so a read beyond it is caught.
    const size_t n = size - 1;
    std::unique_ptr<uint8_t[]> block(new uint8_t[n]);
    std::memcpy(block.get(), data + 1, n);
    tq::CopyDataRequest request = tq::ParseCopyData(code, block.get(), n);
    // A native byte Shift-JIS cannot write takes two bytes in the path tq holds.
    if (request.path.GetLength() > 2 * static_cast<int>(tq::kCopyDataPathBytes)) std::abort();
    if (request.action == tq::CopyDataRequest::Action::OpenFile &&
        std::memchr(request.path.str().data(), 0, request.path.str().size()))
        std::abort();
    return 0;
}
