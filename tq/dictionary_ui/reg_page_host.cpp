/*
 * Cuts the collapsed English text at its first blank; without a blank the whole text is the word,
 * rest empty.
 */
#include "tq/dictionary_ui/reg_page_host.h"

#include "tq/dictionary_ui/detail/page_text.h"

namespace tq {

void RegPageHost::SplitEnglishText(std::string& word, std::string& rest) const {
    const std::string text = detail::TrimCollapse(GetEnglishText());
    const size_t blank = text.find(' ');
    word = text.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

}  // namespace tq
