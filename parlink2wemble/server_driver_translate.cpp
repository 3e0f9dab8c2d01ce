// Sentence translation with correspondences: the text is cut into sentences by the
// segmenters, each sentence is translated by the engine on its own, and the engine's
// byte-based correspondences become character ranges.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/sentence_text.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/server_driver.h"
#include "parlink2wemble/wemble_app.h"
#include "platform/le_bytes.h"

namespace plk {

namespace {

constexpr int32_t kEquivRecordBytes = 44;
constexpr int kMaxEquivRanges = 10;

// One correspondence: group (word number), side, byte start, byte length.
using EquivKey = std::array<int32_t, 4>;

// Adds the ranges of one 44-byte record under word number w; answers the end of the
// record's first range on the asked side, or -1 when it has none.
int32_t AddEquivRecord(std::set<EquivKey>& map, int32_t word, const std::string& record, int32_t side) {
    platform::ByteReader reader(record.data(), record.size());
    int32_t sources = reader.I16();
    int32_t translations = reader.I16();
    if (!reader.ok()) return -1;
    sources = std::clamp(sources, 0, kMaxEquivRanges);
    translations = std::clamp(translations, 0, kMaxEquivRanges - sources);
    int32_t firstEnd = -1;
    for (int32_t k = 0; k < sources + translations; ++k) {
        int32_t start = reader.I16();
        int32_t length = reader.I16();
        if (!reader.ok()) break;
        int32_t rangeSide = k < sources ? 0 : 1;
        map.insert({word, rangeSide, start, length});
        bool firstOfSide = side == 0 ? k == 0 : k == sources;
        if (firstOfSide && length >= 1) firstEnd = start + length;
    }
    return firstEnd;
}

// Character index of a byte offset counted on a text's characters; -1 for an offset
// inside a character or beyond the end.
int64_t CharAt(std::string_view text, int64_t offset) {
    if (offset < 0 || offset > static_cast<int64_t>(text.size())) return -1;
    int64_t chars = 0;
    for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i), ++chars) {
        if (static_cast<int64_t>(i) == offset) return chars;
        if (static_cast<int64_t>(i) > offset) return -1;
    }
    return offset == static_cast<int64_t>(text.size()) ? chars : -1;
}

int CompareEquivRecords(const PLK_Equiv& a, const PLK_Equiv& b) {
    if (a.dwGroup != b.dwGroup) return a.dwGroup < b.dwGroup ? -1 : 1;
    if (a.IsTran != b.IsTran) return a.IsTran < b.IsTran ? -1 : 1;
    if (a.dwStart != b.dwStart) return a.dwStart < b.dwStart ? -1 : 1;
    if (a.dwLength != b.dwLength) return a.dwLength < b.dwLength ? -1 : 1;
    return 0;
}

}  // namespace

int CompareEquiv(const void* a, const void* b) {
    return CompareEquivRecords(*static_cast<const PLK_Equiv*>(a), *static_cast<const PLK_Equiv*>(b));
}

std::vector<uint32_t> BuildByteToCharTable(std::string_view text) {
    std::vector<uint32_t> table(text.size());
    uint32_t chars = 0;
    for (size_t i = 0; i < text.size(); ++chars) {
        size_t n = CharLengthAt(text, i);
        for (size_t k = 0; k < n; ++k) table[i + k] = chars;
        i += n;
    }
    return table;
}

HRESULT Transvr::Translate(std::u16string_view text, uint32_t flags, int32_t* count, PLK_Sentence** sentences,
                           const int32_t* stop) {
    EngineRecord* record = StartedRecord();
    if (!record) return E_INVALIDARG;
    const std::string bytes = Utf16ToCp932(text);
    const std::string lang = FieldText(record->detail.FromLang, sizeof record->detail.FromLang);
    std::vector<ByteRange> segments;
    if (!SegmentSentences(installFolder_, lang, bytes, segments)) return E_INVALIDARG;
    const std::vector<uint32_t> table = BuildByteToCharTable(bytes);
    *count = 0;
    *sentences = nullptr;
    if (segments.empty()) return S_OK;
    // The caller's flag, set from another thread while this one translates.
    auto stopped = [stop] {
        return stop && std::atomic_ref<int32_t>(*const_cast<int32_t*>(stop)).load(std::memory_order_acquire) != 0;
    };

    const bool equivs = (flags & (PLK_TRANSLATE_EQUIVS | PLK_TRANSLATE_EQUIVS_ALT)) != 0;
    std::vector<PLK_Sentence> done;
    HRESULT hr = S_OK;
    size_t next = 0;
    Lock();
    while (next < segments.size() && !stopped()) {
        PLK_Sentence& sentence = done.emplace_back();
        const ByteRange& segment = segments[next++];
        std::string_view source(bytes.data() + segment.start, segment.length);
        sentence.OriginalStart = segment.start < table.size() ? table[segment.start] : 0;
        size_t last = segment.start + segment.length - 1;
        sentence.OriginalLength =
            segment.length == 0 || last >= table.size() ? 0 : table[last] - table[segment.start] + 1;

        int32_t length = WemblesvrDriver::kBufferBytes;
        std::string translation;
        checkThreadAndReAttach();
        if (m_pWemblesvr->TranslateSimple(clientId_, 0, source, &length, translation) != 0) {
            hr = E_FAIL;
            break;
        }
        std::u16string wide = Cp932ToUtf16(translation);
        sentence.Translation = SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
        if (!sentence.Translation) {
            hr = E_OUTOFMEMORY;
            break;
        }
        sentence.TranslationStart = 0;
        sentence.TranslationLength = static_cast<uint32_t>(wide.size());
        if (equivs && !CollectEquivs(source, translation, sentence)) {
            hr = E_OUTOFMEMORY;
            break;
        }
    }
    Unlock();
    // A failure hands out the text's other sentences too, untranslated.
    if (FAILED(hr)) done.resize(done.size() + segments.size() - next);
    if (done.empty()) return hr;

    // The caller frees the array with PLK_FreeSentences, failed sentence and all.
    auto* out = static_cast<PLK_Sentence*>(std::calloc(done.size(), sizeof(PLK_Sentence)));
    if (!out) {
        for (PLK_Sentence& s : done) {
            SysFreeString(s.Translation);
            std::free(s.Equivs);
        }
        return E_OUTOFMEMORY;
    }
    std::copy(done.begin(), done.end(), out);
    *count = static_cast<int32_t>(done.size());
    *sentences = out;
    return hr;
}

bool Transvr::CollectEquivs(std::string_view source, std::string_view translation, PLK_Sentence& sentence) {
    int32_t analysisLength = WemblesvrDriver::kBufferBytes;
    std::string analysis;
    checkThreadAndReAttach();
    int32_t got = m_pWemblesvr->GetInfo(clientId_, &analysisLength, analysis);
    int32_t set = m_pWemblesvr->SetInfo(clientId_, source, translation, analysis);
    if (got != 0 || set != 0) TraceLog(2, "Transvr::Translate() GetInfo %d SetInfo %d", got, set);

    std::set<EquivKey> map;
    const std::string_view texts[2] = {source, translation};
    for (int32_t side = 0; side < 2; ++side) {
        const int64_t end = static_cast<int64_t>(texts[side].size());
        for (int64_t j = 0; j < end;) {
            int32_t word = 0;
            int32_t length = kEquivRecordBytes;
            std::string record;
            if (m_pWemblesvr->GetEquiv(clientId_, side, static_cast<int32_t>(j), &word, &length, record) < 0) {
                ++j;
                continue;
            }
            int32_t firstEnd = AddEquivRecord(map, word, record, side);
            j = firstEnd > j ? firstEnd : j + 1;
        }
    }
    if (map.empty()) return true;
    auto* equivs = static_cast<PLK_Equiv*>(std::calloc(map.size(), sizeof(PLK_Equiv)));
    if (!equivs) return false;
    sentence.Equivs = equivs;
    sentence.EquivCount = static_cast<uint32_t>(map.size());
    size_t i = 0;
    for (const EquivKey& key : map) {
        PLK_Equiv& e = equivs[i++];
        std::string_view text = texts[key[1] == 0 ? 0 : 1];
        int64_t start = CharAt(text, key[2]);
        int64_t finish = CharAt(text, static_cast<int64_t>(key[2]) + key[3]);
        e.dwGroup = static_cast<uint32_t>(key[0]);
        e.IsTran = key[1] == 0 ? 0 : 1;
        e.dwStart = start < 0 ? 0 : static_cast<uint32_t>(start);
        e.dwLength = start < 0 || finish < 0 || finish < start ? 0 : static_cast<uint32_t>(finish - start);
    }
    return true;
}

}  // namespace plk
