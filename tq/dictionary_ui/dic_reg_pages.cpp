#include "tq/dictionary_ui/dic_reg_pages.h"

#include "tq/core/app_settings.h"
#include "tq/core/dialog_text_utils.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/page_feature_list.h"
#include "tq/dictionary_ui/reg_english_pages.h"
#include "tq/dictionary_ui/reg_japanese_pages.h"

namespace tq {

namespace {

constexpr const char* kJapanesePosCodes[] = {"/N/", "/V/", "/A/", "/D/", "/JSKAK/", "/JSTAI/"};

// The pages write the lines with the blank that separates them in one-line sources.
std::string WithLeadingBlank(const std::string& line) {
    return line.empty() || line.front() == ' ' ? line : " " + line;
}

std::string WithoutLeadingBlank(const std::string& line) {
    const size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : line.substr(at);
}

// The look-up shows a translation line as "= 1 word/V 2": the pages read the codes of a
// word ended by "/" and the first number right after "=", as they write them.
std::string PageTranslationLine(const std::string& line) {
    std::string text = WithoutLeadingBlank(line);
    if (text.empty() || text.front() != '=') return WithLeadingBlank(text);
    std::string out = " =";
    size_t i = text.find_first_not_of(' ', 1);
    bool quoted = false;
    std::string token;
    auto flush = [&] {
        if (token.find('/') != std::string::npos && token.back() != '/') token += '/';
        out += token;
        token.clear();
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (c == ' ' && !quoted) {
            flush();
            out += ' ';
        } else {
            token += c;
        }
    }
    flush();
    return out;
}

// The translation of an English headword's line, as written: after the attribute part
// (and the headword's own features) up to the first colon of the flags.
std::string LineTranslation(const std::string& line) {
    int start = detail::FindUnescapedIn(line, "):");
    if (start < 0) return {};
    start += 2;
    if (line.compare(static_cast<size_t>(start), 1, "[") == 0) {
        const int close = detail::SjFind(line, "]", start);
        if (close >= 0) start = close + 1;
    }
    const int end = detail::FindUnescapedIn(line, ":", start);
    return line.substr(static_cast<size_t>(start),
                       end < 0 ? std::string::npos : static_cast<size_t>(end - start));
}

std::string Unescaped(const std::string& text) {
    CString out(text.c_str());
    UnescapeBackslashes(out);
    return out.GetString();
}

// The conjugation suffix of a verb's, adjective's or adverb's translation (" (R)"): cut
// from the translation so that the edit shows the word alone, kept to be written back.
std::string CutTranslationMarker(std::string& translation) {
    constexpr size_t kMarkerBytes = 4;
    const int at = detail::SjFind(translation, " (");
    if (at < 0) return {};
    const std::string marker = translation.substr(static_cast<size_t>(at), kMarkerBytes);
    translation.erase(static_cast<size_t>(at), marker.size());
    return marker;
}

}  // namespace

DicRegPages::DicRegPages(DicRegModel& model) : model_(model) {}

DicRegPages::~DicRegPages() = default;

void DicRegPages::SetInflectionSources(std::string programFolder, Transrv* japaneseToEnglish) {
    programFolder_ = std::move(programFolder);
    japaneseToEnglish_ = japaneseToEnglish;
}

void DicRegPages::SetUp() {
    // The case pages of Japanese headwords take their feature list when they are made.
    InstallPageFeatureLists();
    pages_.clear();
    conjugation_.clear();
    std::string folder = programFolder_.empty() ? std::string(TheSettings().programFolder.GetString()) : programFolder_;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    inflections_.clear();
    // Adverbs share the adjective's forms, with the adverb's irregular ones behind them.
    for (int kind : {1, 2, 3, 3})
        inflections_.push_back(std::make_unique<PosInflectionCodes>(model_, kind, folder, japaneseToEnglish_));
    if (model_.direction == 0) {
        for (int position = 1; position <= 7; ++position) pages_.push_back(MakeEnglishPage(this, position));
        return;
    }
    for (int position = 1; position <= 6; ++position) pages_.push_back(MakeJapanesePage(this, position));
    for (int role : {0, 2, 3}) {
        auto page = std::make_unique<CConjugationTypePage>(this, codeNumbers_, &subCode_);
        page->SetRole(role);
        page->ShowPage(false);
        conjugation_.push_back(std::move(page));
    }
}

CRegPosPage* DicRegPages::Page(int position) const {
    if (position < 1 || position > static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<size_t>(position - 1)].get();
}

CConjugationTypePage* DicRegPages::ConjugationPage(int position) const {
    if (conjugation_.empty()) return nullptr;
    const size_t index = position == 2 ? 1 : position == 3 ? 2 : 0;
    return conjugation_[index].get();
}

void DicRegPages::ShowPosPage() {
    if (model_.currentPos < 1) model_.currentPos = 1;
    ShowInflections();
    for (const auto& page : pages_) page->ShowPage(false);
    for (const auto& page : conjugation_) page->ShowPage(false);
    CRegPosPage* page = Current();
    if (!page) return;
    page->ShowPage(true);
    page->ResetPage();
    page->resetByUser = false;
    if (model_.direction == 1) {
        if (CConjugationTypePage* conjugation = ConjugationPage(model_.currentPos)) conjugation->ShowPage(true);
        model_.posCode = static_cast<int16_t>(codeNumbers_[static_cast<size_t>(model_.currentPos - 1)]);
    }
}

void DicRegPages::ShowInflections() {
    for (const auto& forms : inflections_) forms->Forget();
    if (model_.currentPos >= 1 && model_.currentPos <= static_cast<int>(inflections_.size())) {
        inflections_[static_cast<size_t>(model_.currentPos - 1)]->Show();
        return;
    }
    // Conjunctions, prepositions, units and particles have no inflected forms.
    model_.inflections = {};
    for (InflectionEdit& edit : model_.inflections) edit.shown = false;
}

void DicRegPages::FetchFormsUnlessModified() {
    if (model_.currentPos >= 1 && model_.currentPos <= static_cast<int>(inflections_.size()))
        inflections_[static_cast<size_t>(model_.currentPos - 1)]->FetchUnlessModified();
}

void DicRegPages::BuildEntry() {
    CRegPosPage* page = Current();
    if (!page || page->resetByUser) return;
    std::string line1, line2;
    page->BuildSource(line1, line2);
    if (model_.direction == 0) {
        model_.content = line1;
        return;
    }
    model_.patternLine = WithoutLeadingBlank(line1);
    model_.translationLine = WithoutLeadingBlank(line2);
    model_.posCode = static_cast<int16_t>(codeNumbers_[static_cast<size_t>(model_.currentPos - 1)]);
    // A part of speech without conjugation types is 無活用, as its block is registered.
    model_.subCode = static_cast<int16_t>(ConjugationPage(model_.currentPos)->Role() == 0 ? attr::kOO : subCode_);
}

bool DicRegPages::LoadEntry() {
    CRegPosPage* page = Current();
    if (!page) return false;
    page->ResetPage();
    if (model_.direction == 1) {
        if (CConjugationTypePage* conjugation = ConjugationPage(model_.currentPos))
            conjugation->LoadText(model_.headwordLine);
    }
    if (page->LoadFromSource()) {
        page->resetByUser = false;
        // The page writes the line again with the translation of the edit: it is the line's.
        if (model_.direction == 0) {
            std::string translation = LineTranslation(model_.content);
            const int pos = model_.currentPos;
            model_.translationMarker = pos >= 2 && pos <= 4 ? CutTranslationMarker(translation) : std::string();
            model_.translation = Unescaped(translation);
            model_.shownTranslation = model_.translation;
        }
        return true;
    }
    page->ResetPage();
    page->resetByUser = true;
    return false;
}

void DicRegPages::EstimateConjugation() {
    if (CConjugationTypePage* conjugation = ConjugationPage(2)) conjugation->Estimate();
    if (CConjugationTypePage* conjugation = ConjugationPage(3)) conjugation->Estimate();
}

void DicRegPages::SetEditMode(bool on) {
    if (CRegPosPage* page = Current()) {
        EnablePanelTree(*page, !on);
        if (!on) page->resetByUser = false;
    }
    // A line edited by hand carries its forms in the line itself.
    if (model_.currentPos >= 1 && model_.currentPos <= static_cast<int>(inflections_.size()))
        inflections_[static_cast<size_t>(model_.currentPos - 1)]->EnableForms(!on);
}

std::string DicRegPages::GetJapaneseText() const {
    return model_.direction == 0 ? model_.translation : model_.headword;
}

std::string DicRegPages::GetEnglishText() const {
    return detail::TrimCollapse(model_.direction == 0 ? model_.headword : model_.translation);
}

std::string DicRegPages::PatternLineText() const {
    return WithLeadingBlank(model_.patternLine);
}

void DicRegPages::SetPatternLineText(const std::string& text) {
    model_.patternLine = WithoutLeadingBlank(text);
}

std::string DicRegPages::TranslationLineText() const {
    return PageTranslationLine(model_.translationLine);
}

RegInflectionCodes& DicRegPages::InflectionsOf(int pos) {
    if (pos < 1 || pos > static_cast<int>(inflections_.size())) return noForms_;
    return *inflections_[static_cast<size_t>(pos - 1)];
}

std::string DicRegPages::PosCode() const {
    const int pos = model_.currentPos;
    return pos >= 1 && pos <= 6 ? kJapanesePosCodes[pos - 1] : "";
}

std::string DicRegPages::ConjugationCode(int pos) {
    CConjugationTypePage* page = ConjugationPage(pos);
    std::string code;
    if (page && page->Role() != 0) page->GetCode(code);
    return code;
}

}  // namespace tq
