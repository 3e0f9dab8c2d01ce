// libFuzzer target over the registration pages: any entry line the user or the engine
// hands to a page is either shown or refused, and the page writes a line again from
// whatever it holds. Built by run.sh, never by the normal build.
#include <cstdint>
#include <memory>
#include <string>

#include "tq/dictionary_ui/reg_english_pages.h"
#include "tq/dictionary_ui/reg_japanese_pages.h"
#include "tq/dictionary_ui/tests/reg_page_host_fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    tq::tq_testing_pages::FakeRegPageHost host;
    host.direction = selector & 1;
    host.english = "take";
    host.japanese = "\x8E\xE6\x82\xE9";  // 取る
    std::unique_ptr<tq::CRegPosPage> page;
    if (host.direction == 0) {
        host.currentPos = 1 + (selector >> 1) % 7;
        host.content = text;
        page = tq::MakeEnglishPage(&host, host.currentPos);
    } else {
        host.currentPos = 1 + (selector >> 1) % 6;
        const size_t cut = text.find('\n');
        host.pattern = text.substr(0, cut);
        host.translationLine = cut == std::string::npos ? std::string() : text.substr(cut + 1);
        page = tq::MakeJapanesePage(&host, host.currentPos);
    }
    page->LoadFromSource();
    std::string line1, line2;
    page->BuildSource(line1, line2);
    return 0;
}
