#include "tq/dictionary_ui/dic_lookup_model.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/core/transrv.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/dict_lookup_result.h"

namespace tq {

using detail::Sj;

namespace {

constexpr size_t kResultBytes = 65536;
constexpr int32_t kNotRegisteredBelow = -4016;
constexpr int kKanaScanBytes = 512;
// The all-dictionaries look-up in the display form.
constexpr int kLookupAllDisplay = 18;

std::string Trim(const std::string& word) {
    const size_t first = word.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return word.substr(first, word.find_last_not_of(" \t") - first + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void AddLookupWord(std::vector<std::string>& words, const std::string& word) {
    const std::string trimmed = Trim(word);
    auto same = std::find_if(words.begin(), words.end(), [&](const std::string& w) { return SameIgnoringCase(w, trimmed); });
    if (same != words.end()) words.erase(same);
    words.insert(words.begin(), trimmed);
}

DicLookupOutcome LookUpEnglish(Transrv* engine, const std::string& word) {
    DicLookupOutcome out;
    if (word.empty()) {
        out.text = Sj("見出し語を入力して下さい");
        return out;
    }
    const int scan = static_cast<int>(std::min<size_t>(word.size(), kKanaScanBytes));
    if (CountHalfWidthKana(nullptr, word.c_str(), scan) > 0) {
        out.text = Sj("半角カナは見出し語に使用できません");
        return out;
    }
    out.addedToList = true;
    if (!engine) return out;
    std::vector<uint8_t> buffer(kResultBytes, 0);
    int32_t length = static_cast<int32_t>(kResultBytes);
    const int32_t rc = detail::GuardedEngineCall(
        [&] { return engine->ReferDict(word.c_str(), &length, buffer.data(), 1); });
    if (rc <= kNotRegisteredBelow) {
        out.text = Sj("この見出し語は辞書に登録されていません");
    } else if (rc < 0) {
        out.messageCode = rc;
    } else {
        out.text.assign(reinterpret_cast<const char*>(buffer.data()),
                        strnlen(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(std::max(length, 0))));
    }
    return out;
}

DicLookupOutcome LookUpJapanese(DictLookupResult& result, const std::string& word) {
    DicLookupOutcome out;
    const std::string trimmed = Trim(word);
    if (trimmed.empty()) {
        out.text = Sj("見出し語を入力して下さい");
        return out;
    }
    const int n = result.LookUp(trimmed.c_str(), kLookupAllDisplay);
    if (n < 0) {
        out.messageCode = n;
    } else if (n == 0) {
        out.text = Sj("この見出し語は辞書に登録されていません");
    } else {
        out.addedToList = true;
        out.text = result.DisplayText();
    }
    return out;
}

}  // namespace tq
