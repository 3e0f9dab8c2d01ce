// libFuzzer target over HTML page translation: the input is a page (its first byte
// chooses the mode, the source language, whether tags travel through the engine and
// whether the links are rewritten).
// The translated page is translated once more, as a user's page could come back.
// Built by run.sh, never by the normal build.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "parlink2wemble/fuzz/fuzz_setup.h"
#include "parlink2wemble/server_driver.h"

namespace {

const char* kConfig = R"(<c><localization><textentry href="p"><text lang="ja">P</text></textentry></localization>
<products><product pid="p" oid="p"/></products>
<capabilitysets><capabilityset type="t"><capability name="TranslatePhrase" value="true"/></capabilityset></capabilitysets>
<engines>
<engine eid="TrnSrvEJ.Document.tq6" type="direct" from="en" to="ja" pid="p" path="%InstallDir%/ej"><capabilityset type="{CAPS}"/></engine>
<engine eid="TrnSrvJE.Document.tq6" type="direct" from="ja" to="en" pid="p" path="%InstallDir%/je"><capabilityset type="{CAPS}"/></engine>
</engines></c>)";

std::string Config(bool carry) {
    std::string text = kConfig;
    for (size_t at = text.find("{CAPS}"); at != std::string::npos; at = text.find("{CAPS}"))
        text.replace(at, 6, carry ? "t" : "none");
    return text;
}

// With rewrite, the page's links take a translate-URL template, relative ones resolved
// against the page's address.
std::string TranslateOnce(plk::Transvr& driver, const std::string& page, bool displayBoth, bool rewrite) {
    const PLK_UrlRewrite links = {0x200, "http://eid=EJ,style=both/?{url}"};
    char* out = nullptr;
    int32_t length = 0;
    std::string text;
    const HRESULT hr = driver.TranslateHtml("", "", "http://example.org/a/b.html?q#f", displayBoth,
                                            rewrite ? &links : nullptr, rewrite ? 1 : 0, page.c_str(), 1, &out, &length);
    // A failed engine call hands out the page as far as it came: it is a page all the same.
    if (out) {
        if (static_cast<size_t>(length) != std::char_traits<char>::length(out) + 1) std::abort();
        if (hr == S_OK) text = out;
    }
    std::free(out);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto& setup = plk_fuzz::Setup();
    const uint8_t mode = data[0];
    const bool displayBoth = mode & 1, japanese = mode & 2, carry = mode & 4, rewrite = mode & 8;
    // Zero-terminated page bytes, as the interface takes them.
    std::string page(reinterpret_cast<const char*>(data) + 1, size - 1);
    page.resize(std::char_traits<char>::length(page.c_str()));
    if (page.empty()) return 0;

    // One driver per engine kind for the whole run: what an input changes is the page.
    // They live until the process ends (never destroyed after the engine's statics).
    static auto& engine = *new plk_testing::FakeEngine;
    static auto* drivers = new std::unique_ptr<plk::Transvr>[4];
    auto& driver = drivers[(carry ? 2 : 0) + (japanese ? 1 : 0)];
    if (!driver) {
        driver = std::make_unique<plk::Transvr>(setup.dataFolder.c_str(), engine.Connector());
        if (driver->Init("ja", setup.Write(carry ? "carry.xml" : "plain.xml", Config(carry))) != S_OK) std::abort();
        if (driver->Start(japanese ? "TrnSrvJE.Document.tq6" : "TrnSrvEJ.Document.tq6") != S_OK) std::abort();
    }
    engine.calls.clear();
    std::string once = TranslateOnce(*driver, page, displayBoth, rewrite);
    if (!once.empty()) TranslateOnce(*driver, once, !displayBoth, rewrite);
    return 0;
}
