// HTML page translation of the server driver: the page is parsed and cut into sentences,
// each sentence translated with its inline tags carried through the engine where it can
// carry them, and the page written out with every translation wrapped in its markup.
#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/html_page.h"
#include "parlink2wemble/pat_manager.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/server_driver.h"
#include "parlink2wemble/url_rewrite.h"
#include "parlink2wemble/wemble_app.h"
#include "parlink2wemble/work_folder.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <cstdlib>
#include <cstring>

namespace plk {

namespace {

// Bytes of the correspondence buffers exchanged with the engine.
constexpr size_t kCorrespondenceBytes = 200;

bool IsBlankSentence(std::string_view s) { return s.empty() || s == "\r\n" || s == "\r" || s == "\n"; }

}  // namespace

int32_t Transvr::translateSimple(int32_t hint, std::string_view sentence, std::string& translation,
                                 std::vector<TagPair>* pairs, bool japaneseSource) {
    int32_t length = WemblesvrDriver::kBufferBytes;
    checkThreadAndReAttach();
    if (!pairs) return m_pWemblesvr->TranslateSimple(clientId_, hint, sentence, &length, translation);
    // The array travels in a buffer of 200 units, copied only while it holds at most 32
    // entries.
    std::string packed = PackTagPairs(*pairs, japaneseSource);
    if (pairs->size() > kMaxCarriedTags) packed = PackTagPairs({}, japaneseSource);
    packed.resize(kCorrespondenceBytes * 2, '\0');
    int32_t answer = m_pWemblesvr->TranslateSimple(clientId_, hint, sentence, &length, translation, packed);
    if (answer != 0) return answer;
    int32_t analysisLength = WemblesvrDriver::kBufferBytes;
    std::string analysis, info2;
    int32_t info = m_pWemblesvr->GetInfo(clientId_, &analysisLength, analysis, nullptr, &info2);
    if (info < 0) return info;
    // A sentence with more tags than travel keeps them all, at the start of its translation.
    info2.resize(std::min(info2.size(), kCorrespondenceBytes));
    if (pairs->size() > kMaxCarriedTags || !UnpackTagPairs(info2, *pairs)) UnplaceTagPairs(*pairs);
    return 0;
}

HRESULT Transvr::TranslatePage(std::string page, bool displayBoth, std::string& out) {
    EngineRecord* record = StartedRecord();
    if (!record) return E_INVALIDARG;
    const bool carryTags = (record->detail.Flags & PLK_ENGINE_TRANSLATE_PHRASE) != 0;
    const std::string lang = FieldText(record->detail.FromLang, sizeof record->detail.FromLang);
    const bool japaneseSource = EqualsNoCase(lang, "ja");

    WorkFolder work;
    if (!work.ok()) return E_FAIL;
    CPatManager patterns(work.path());
    if (!record->patternManager.empty()) {
        patterns.Load(record->patternManager, record->serverFolder,
                      platform::JoinPath(installFolder_, kHtmlCatalogFile), japaneseSource ? 1 : 0);
        if (patterns.active()) patterns.PreProcess(page, true);
    }
    const bool patternsActive = patterns.active();

    HtmlPage html;
    html.paths = HtmlPaths::For(installFolder_, work.path());
    if (!ParseHtmlDocument(html, std::move(page), lang, patternsActive, installFolder_, work.path())) return E_FAIL;

    const TagTablePair tables(html.paths.tagTable.c_str(), html.paths.ignoreTable.c_str());
    std::vector<std::string> sources, translations;
    std::vector<bool> refused;
    // An engine that cannot be reached ends the page: what was translated stays, the rest
    // stays as the page has it. A sentence the engine refuses stays as the page has it too,
    // and the page goes on. Neither is ever passed off as its own translation; the call
    // answers the failure.
    HRESULT result = S_OK;
    Lock();
    for (size_t i = 0; i < html.segments.size(); ++i) {
        const HtmlSegment& segment = html.segments[i];
        if (segment.kind == -1) continue;
        std::string sentence(html.SegmentText(i));
        std::vector<TagPair> pairs;
        LiftInlineTags(sentence, pairs, displayBoth, tables);
        std::string translation;
        bool translated = false;
        bool failed = false;
        if (segment.kind != 4 && !IsBlankSentence(sentence)) {
            int32_t hint = japaneseSource ? 0 : segment.kind;
            if (carryTags) NormaliseTagPairs(sentence, pairs);
            const int32_t answer =
                translateSimple(hint, sentence, translation, carryTags ? &pairs : nullptr, japaneseSource);
            if (answer == WemblesvrDriver::kAutomationError) {
                TraceLog(2, "Transvr::TranslateHtml() engine lost at sentence %zu", translations.size());
                result = PLK_E_ENGINE_UNAVAILABLE;
                break;
            }
            if (answer != 0) {
                TraceLog(2, "Transvr::TranslateHtml() sentence %zu refused: %d", translations.size(), answer);
                result = E_FAIL;
                failed = true;
            }
            translated = !failed && !translation.empty();
        }
        // A sentence with no translation stands for itself; carried tags go back to their places.
        if (!translated) translation = sentence;
        if (carryTags && !pairs.empty()) ApplyTagInsertions(translation, pairs);
        sources.emplace_back(html.SegmentText(i));
        translations.push_back(std::move(translation));
        refused.push_back(failed);
    }
    Unlock();

    if (displayBoth && patternsActive) {
        patterns.PostProcessList(sources, CPatManager::kSourceTexts, true);
        patterns.PostProcessList(translations, CPatManager::kTranslatedTexts, true);
    }
    const bool dummy = !displayBoth && patternsActive;
    out.clear();
    out.reserve(html.text.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < html.segments.size(); ++i) {
        if (html.segments[i].kind == -1 || k == translations.size()) {
            out.append(html.SegmentText(i));
            continue;
        }
        if (refused[k]) {
            out.append(html.SegmentText(i));
            ++k;
            continue;
        }
        if (displayBoth) out.append(sources[k]);
        out.append(WrapTranslation(translations[k], japaneseSource, displayBoth, dummy));
        ++k;
    }
    if (dummy) {
        patterns.PostProcess(out, CPatManager::kTranslatedTexts, true, false);
        ReplaceDummyMarkup(out);
    }
    if (patternsActive) {
        RemoveTagEscapes(out);
        patterns.Unload();
    }
    return result;
}

HRESULT Transvr::TranslateHtml(const char* charset, const char*, const char* baseUrl, bool displayBoth,
                               const PLK_UrlRewrite* rewrites, uint32_t rewriteCount, const void* html, uint32_t,
                               char** outText, int32_t* outLength) {
    std::string page;
    std::string code = charset ? charset : "";
    if (EqualsNoCase(code, "unicode") || EqualsNoCase(code, "utf-16")) {
        const auto* units = static_cast<const char16_t*>(html);
        size_t n = 0;
        while (units[n]) ++n;
        page = Utf16ToCp932Html(std::u16string_view(units, n));
    } else if (EqualsNoCase(code, "utf-8")) {
        std::u16string wide;
        try {
            wide = platform::Utf8ToUtf16(static_cast<const char*>(html));
        } catch (const platform::CodePageError&) {
            return E_INVALIDARG;
        }
        page = Utf16ToCp932Html(wide);
    } else {
        page = ReplaceLoneLeadBytes(static_cast<const char*>(html));
    }
    std::string translated;
    const HRESULT hr = TranslatePage(std::move(page), displayBoth, translated);
    // A page cut short by a failed engine call is handed out all the same.
    if (FAILED(hr) && translated.empty()) return hr;
    std::string utf8 = Cp932ToUtf8(translated);
    ApplyUrlRewrites(utf8, baseUrl ? baseUrl : "", rewrites, rewriteCount);
    auto* block = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, utf8.data(), utf8.size());
    block[utf8.size()] = '\0';
    *outText = block;
    *outLength = static_cast<int32_t>(utf8.size() + 1);
    return hr;
}

}  // namespace plk
