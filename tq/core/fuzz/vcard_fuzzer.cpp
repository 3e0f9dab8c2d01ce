// libFuzzer target: the vCard reader on any bytes. Names and addresses never carry a
// control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tq/core/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const tq::VCardContact& contact : tq::ParseVCards(bytes)) {
        for (char c : contact.name)
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
        for (const std::string& address : contact.emails)
            for (char c : address)
                if (static_cast<unsigned char>(c) <= 0x20) std::abort();
    }
    return 0;
}
