// The inflected forms of the English word of an entry in the registration dialog's four
// small edits: fetched (regular forms by the entry library's rules, irregular ones from
// the irregular-form files in direction 0, from the Japanese-to-English engine in
// direction 1), shown, and turned into the entry's codes and back.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tq {

class Transrv;
struct DicRegModel;

// One inflection edit of the dialog with its label static.
struct InflectionEdit {
    std::string text;
    std::string label;
    bool modified = false;  // changed by the user since it was last filled
    bool enabled = true;
    bool shown = true;
};
using InflectionEdits = std::array<InflectionEdit, 4>;
using InflectionForms = std::array<std::string, 4>;

// What an inflection set reads of its dialog.
struct InflectionDialog {
    DicRegModel* model = nullptr;  // direction, headword, translation, currentPos
    InflectionEdits* edits = nullptr;
    Transrv* japaneseToEnglish = nullptr;  // asked for the forms in direction 1
    std::string programFolder;             // holds sys/irreg.skx and sys/irreg.skd
};

class CInflectionSet {
  public:
    // kind: 1 noun, 2 verb, 3 adjective and adverb, 0 other parts of speech.
    CInflectionSet(InflectionDialog& dialog, int kind);
    virtual ~CInflectionSet() = default;

    virtual void EnableForms(bool enable);
    virtual void ShowForms(const InflectionForms& forms);
    // 1, or 0 when nothing could be fetched.
    virtual int FetchForms();
    // The forms of an entry's codes into the edits: 1, or 0 when the codes do not fit
    // the page. Direction 1 cuts `text` to start after the "IT=" list.
    virtual int ParseDictEntryCodes(std::string& text);
    // The codes for the forms in the edits (empty when nothing needs storing); 1, or 0
    // for a set without forms.
    virtual int BuildInflectionCodes(std::string& out);
    virtual bool AnyFormModified() const;

    void ShowLabels();
    void ClearForms();
    // -1 when an edit held Japanese text and was given its form back, else 1.
    int CheckForms();

    int kind() const { return kind_; }
    const char* letter() const { return letter_; }
    const InflectionForms& forms() const { return forms_; }

  private:
    int EditCount() const;
    int FetchFromEngine();
    int FetchRegularAndIrregular();
    int ParseEnglishSideCodes(const std::string& text);
    int ParseTranslationCodes(std::string& text);
    std::string ReadEdit(int i) const;

    InflectionDialog& dialog_;
    char letter_[4] = {'X', 0, 0, 0};
    int kind_ = 0;
    InflectionForms forms_;
};

// The word and its regular forms for a part-of-speech position (1 noun, 2 verb, 3
// adjective, 4 adverb, 5 and 6 none, others a plural) as consecutive NUL-terminated
// strings; their count, 0 for positions without forms, -1002 when `size` is too small.
int RegularForms(int kind, const char* word, size_t size, char* out);

// The English side of the dialog (headword in direction 0, translation in direction 1),
// trimmed and collapsed, at most 255 bytes; and the same split at its first blank into
// the word and the collapsed rest.
std::string GetEnglishWord(const DicRegModel& model);
void SplitEnglishWord(const DicRegModel& model, std::string& word, std::string& rest);

}  // namespace tq
