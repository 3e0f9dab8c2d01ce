/*
 * Converts UTF-8 literals to Shift_JIS and caches them by pointer under a lock, so arguments must
 * be text that never changes.
 */
#include "tq/dictionary_ui/detail/sjis_literal.h"

#include <map>
#include <mutex>

#include "platform/codepage.h"

namespace tq::detail {

const char* Sj(const char* utf8) {
    static std::mutex mutex;
    static std::map<const char*, std::string> converted;
    std::lock_guard lock(mutex);
    auto [it, added] = converted.try_emplace(utf8);
    if (added) it->second = platform::Utf8ToSjis(utf8);
    return it->second.c_str();
}

}  // namespace tq::detail
