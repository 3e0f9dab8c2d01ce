/*
 * Drives the thesaurus on behalf of its dialog. Open opens the data file and runs the first
 * search; Search fills the meanings and lets ShowMeaning load the related words of the first one.
 * TakeRelated only changes the combo box's text and looks nothing up, so a new result needs
 * another Search. Searches have to fall between Open and Ok, which closes the thesaurus.
 */
#include "tq/writing/thesaurus_model.h"

#include <algorithm>

#include "engines/thesaurus/thesaurus.h"
#include "platform/codepage.h"

namespace tq {

std::string ThesaurusMessage(int id) {
    switch (id) {
        case kMsgThesaurusNoWord: return platform::Utf8ToSjis("シソーラス辞書に該当する単語はありませんでした。");
        case kMsgThesaurusOpenFailed: return platform::Utf8ToSjis("シソーラス辞書のオープンに失敗しました。");
        case kMsgThesaurusNoSearchWord: return platform::Utf8ToSjis("検索語を指定して下さい。");
        default: return std::string();
    }
}

// The list is static, so models share it and it outlives them.
std::vector<std::string>& ThesaurusModel::KeptEntries() {
    static std::vector<std::string> entries;
    return entries;
}

bool ThesaurusModel::Open(const std::string& programFolder) {
    if (programFolder.empty()) {
        beeped = true;
        return false;
    }
    std::string folder = programFolder;
    // back() needs a non-empty string, which the test above ensures.
    if (folder.back() != '/') folder += '/';
    if (thesaurus::ThesaurusOpen((folder + "SYS/RENTF330.DAT").c_str()) != thesaurus::kThesaurusOk) {
        thesaurus::ThesaurusClose();
        beeped = true;
        return false;
    }
    comboText = searchWord;
    Search(searchWord);
    return true;
}

void ThesaurusModel::Search(const std::string& text) {
    // The old results go first, so both early returns below leave the lists empty and no meaning
    // selected.
    meanings.clear();
    related.clear();
    selectedMeaning = -1;
    if (text.empty()) {
        beeped = true;
        message = ThesaurusMessage(kMsgThesaurusNoSearchWord);
        focusCombo = true;
        return;
    }
    searchWord = text;
    focusCombo = false;
    // Only the first 45 bytes are looked up; searchWord keeps the whole text.
    if (thesaurus::ThesaurusLookup(text.substr(0, kThesaurusWordLimit).c_str()) != thesaurus::kThesaurusOk) {
        beeped = true;
        message = ThesaurusMessage(kMsgThesaurusNoWord);
        focusCombo = true;
        return;
    }
    char label[256], meaning[256];
    for (int i = 0; i < thesaurus::ThesaurusMeaningCount(); ++i) {
        thesaurus::ThesaurusGetMeaningLabel(i, label, sizeof label);
        thesaurus::ThesaurusGetMeaning(i, meaning, sizeof meaning);
        meanings.push_back(std::string("[") + label + "] " + meaning);
    }
    // A lookup that succeeds without meanings is passed on as -1, which shows the message for a
    // word not found.
    ShowMeaning(meanings.empty() ? -1 : 0);
}

void ThesaurusModel::ShowMeaning(int index) {
    related.clear();
    if (index < 0 || index >= static_cast<int>(meanings.size())) {
        selectedMeaning = -1;
        message = ThesaurusMessage(kMsgThesaurusNoWord);
        return;
    }
    selectedMeaning = index;
    comboText = searchWord;
    message = meanings[index];
    // When this fails, the meaning stays selected and its text stays in the message line, with no
    // related words.
    if (thesaurus::ThesaurusSelectMeaning(index) != thesaurus::kThesaurusOk) return;
    char word[thesaurus::kSynonymBufferSize], note[thesaurus::kSynonymBufferSize];
    for (int i = 0; i < thesaurus::ThesaurusSynonymCount(); ++i) {
        thesaurus::ThesaurusGetSynonym(i, word);
        thesaurus::ThesaurusGetSynonymNote(i, note);
        std::string entry = word;
        if (note[0]) entry += std::string("(") + note + ")";
        // 0xE9 is é in Latin-1 but a lead byte in Shift-JIS, where it would join with the byte
        // after it. "café" is therefore listed as "cafe".
        std::replace(entry.begin(), entry.end(), '\xE9', 'e');
        related.push_back(entry);
    }
}

void ThesaurusModel::TakeRelated(int index, const std::string& currentText) {
    if (index < 0 || index >= static_cast<int>(related.size())) return;
    // An entry without a note has no bracket; find then gives npos and substr returns the entry
    // whole.
    std::string word = related[index].substr(0, related[index].find('('));
    auto& kept = KeptEntries();
    // With six entries the last, oldest one is dropped before the insertion, so the list stays at
    // six. Equal entries are not merged.
    if (kept.size() > kThesaurusComboEntries - 1) kept.pop_back();
    kept.insert(kept.begin(), currentText);
    comboText = word;
    focusCombo = true;
}

void ThesaurusModel::Ok(const std::string& text) {
    searchWord = text;
    thesaurus::ThesaurusClose();
}

void ThesaurusModel::Cancel() {}

}  // namespace tq
