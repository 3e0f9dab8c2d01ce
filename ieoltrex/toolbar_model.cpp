/*
 * Keeps the state of the translation bar and carries out its actions, without drawing anything.
 * Each list holds its items in the order they were filled, a copy sorted for display, and the
 * selection as the shown text, from which the value is looked up again. Loading the engine list
 * sets an availability on which the buttons, the notice and the translate click depend. A
 * translate click joins the chosen engine and style with the stored display window and passes them
 * to the translate control. Changing the engine, the style or an engine's settings makes that
 * control drop its results.
 */
#include "ieoltrex/toolbar_model.h"

#include <algorithm>

#include "ieoltrex/client_objects.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"
#include "ieoltrex/string_ids.h"

namespace ieoltrex {
namespace {

// tolower is undefined for negative values, which a plain char can hold for bytes above 0x7F such
// as those of UTF-8 text, hence the unsigned char parameter.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Calls the virtual GetSettingName, so it is run from the constructors of the derived lists and
// not from the base, where that method is still pure.
void CIEOCombo::Refill() { Fill(CIEORegistrySettings().GetString(GetSettingName(), "")); }

void CIEOCombo::Fill(const std::string& value) {
    sorted_ = items_;
    // The sort is stable, so items with equal texts keep their order in items_, and the first of
    // them is the same one GetSelectedValue finds.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const ComboItem& a, const ComboItem& b) { return a.text < b.text; });
    shown_.clear();
    bool selected = false;
    for (const ComboItem& item : sorted_) {
        // Only the first match counts, and an empty value matches nothing. A stored "XLATN"
        // selects the item whose value is "xlatn".
        if (!selected && !value.empty() && Lower(item.value) == Lower(value)) {
            shown_ = item.text;
            selected = true;
        }
    }
    // DefaultItem takes the front of the sorted list, so it may be called only when there is one.
    // With no items the shown text stays empty.
    if (!selected && !sorted_.empty()) shown_ = DefaultItem().text;
}

std::string CIEOCombo::GetSelectedValue() const {
    for (const ComboItem& item : items_) {
        if (item.text == shown_) return item.value;
    }
    return "";
}

void CIEOCombo::OnSelChange(const std::string& text) {
    const bool isItem =
        std::any_of(items_.begin(), items_.end(), [&](const ComboItem& item) { return item.text == text; });
    if (!isItem) return;
    try {
        // Has to come before the write, because GetSelectedValue finds the value to store through
        // shown_.
        shown_ = text;
        CIEORegistrySettings().SetString(GetSettingName(), GetSelectedValue());
    } catch (...) {
        ReportCurrentException("CIEOCombo::OnSelChange");
    }
}

void CIEOCombo::OnReload() {
    try {
        Reload();
        Refill();
    } catch (...) {
        ReportCurrentException("CIEOCombo::OnReload");
    }
}

CIEOStyleCombo::CIEOStyleCombo() {
    items_ = {{LoadStringToStdString(kStrStyleBoth), "both"}, {LoadStringToStdString(kStrStyleTranslation), "xlatn"}};
    Refill();
}

CIEOEngineCombo::CIEOEngineCombo() {
    FillItems();
    Refill();
}

// Takes entries, items and the product setting together. The setting is remembered so that
// IsImplementationCurrent can tell whether the product was changed after this list was made. If
// none was stored, "__unknown" differs from the "" read there, so the list does not count as
// current.
void CIEOEngineCombo::FillItems() {
    CIEOEngineListCache& cache = CIEOEngineListCache::Instance();
    entries_ = cache.GetList();
    items_ = EngineComboItems(entries_, cache.HasSeveralProducts());
    implementation_ = CIEORegistrySettings().GetString("Implementation", "__unknown");
}

const ComboItem& CIEOEngineCombo::DefaultItem() const {
    const std::vector<ComboItem>& sorted = SortedItems();
    // The language is the outer loop, so an engine for the page's language wins over an English
    // one that sorts earlier. For a "ja" page the order is: first "ja" engine, first "en" engine,
    // first item of the list.
    for (const std::string& language : {pageLanguage_, std::string("en")}) {
        if (language.empty()) continue;
        for (const ComboItem& item : sorted) {
            for (const CIEOEngineEntry& e : entries_) {
                if (e.engineId == item.value && Lower(e.fromLang) == language) return item;
            }
        }
    }
    return sorted.front();
}

// A stored engine that is in the list still wins: Refill looks for it first and asks DefaultItem,
// which uses this language, only when nothing matches.
void CIEOEngineCombo::SelectForLanguage(const std::string& language) {
    pageLanguage_ = Lower(language);
    Refill();
}

// A stored id whose engine is no longer listed counts as no choice, as it does in Fill.
bool CIEOEngineCombo::HasStoredChoice() const {
    const std::string stored = Lower(CIEORegistrySettings().GetString(GetSettingName(), ""));
    return !stored.empty() &&
           std::any_of(items_.begin(), items_.end(), [&](const ComboItem& item) { return Lower(item.value) == stored; });
}

void CIEOEngineCombo::Reload() {
    CIEOEngineListCache& cache = CIEOEngineListCache::Instance();
    cache.Reset();
    cache.GetList();
    if (cache.Cancelled()) {
        // Has its own handler so that a failure to show the message does not skip FillItems below.
        try {
            ShowMessageBox(kStrEngineListCancelled, platform::MessageIcon::Information);
        } catch (...) {
            ReportCurrentException("CIEOEngineCombo::Reload");
        }
    }
    FillItems();
}

bool CIEOEngineCombo::IsImplementationCurrent() const {
    return CIEORegistrySettings().GetString("Implementation", "") == implementation_;
}

std::string PageSourceLanguage(const std::string& declared, size_t japanese, size_t latin) {
    // Cuts at the first separator: "en-US" gives "en" and "JA_jp" gives "ja". Without a separator
    // the whole text is kept.
    std::string primary = Lower(declared.substr(0, declared.find_first_of("-_")));
    primary.erase(0, primary.find_first_not_of(" \t"));
    // For an empty text the search returns npos, and npos + 1 wraps to 0, so the erase is still
    // valid.
    primary.erase(primary.find_last_not_of(" \t") + 1);
    if (!primary.empty()) return primary;
    // Japanese says as much in fewer characters: a third of the Latin letters is enough.
    if (japanese > 0 && japanese * 3 >= latin) return "ja";
    if (latin > 0) return "en";
    return "";
}

CIEOBar::CIEOBar(CIEOTranslateCtrl* control) : control_(control) { LoadEngines(); }

// Keeps availability_ and engineCombo_ in step: the list object exists for kReady and kNoEngines
// and is null for kNoAddin.
void CIEOBar::LoadEngines() {
    try {
        EnsureEngineList();
        engineCombo_ = std::make_unique<CIEOEngineCombo>();
        availability_ = engineCombo_->SortedItems().empty() ? BarAvailability::kNoEngines : BarAvailability::kReady;
    } catch (const CIEOException& e) {
        // On a retry an earlier, empty list may still be held, so it is dropped along with the
        // failure.
        engineCombo_.reset();
        availability_ = BarAvailability::kNoAddin;
        // This one code goes unreported, as the kNoAddin state and MissingNotice already tell the
        // user.
        if (e.GetCode() != IEO_SYSTEM_LDLIB) ReportCurrentException("CIEOBar::OnCreate");
    } catch (...) {
        engineCombo_.reset();
        availability_ = BarAvailability::kNoAddin;
        ReportCurrentException("CIEOBar::OnCreate");
    }
}

void CIEOBar::RetryEngines() {
    // An empty list in memory is fetched again.
    if (availability_ != BarAvailability::kReady) LoadEngines();
}

std::string CIEOBar::MissingNotice() const {
    switch (availability_) {
        case BarAvailability::kReady: return "";
        case BarAvailability::kNoAddin: return LoadStringToStdString(kStrAddinUnregistered);
        case BarAvailability::kNoEngines: return LoadStringToStdString(kStrEnginesUnregistered);
    }
    return "";
}

ButtonState CIEOBar::TranslateButton() const {
    return availability_ == BarAvailability::kReady ? ButtonState::kEnabled : ButtonState::kDisabled;
}

void CIEOBar::SetPageLanguage(const std::string& language) {
    if (engineCombo_) engineCombo_->SelectForLanguage(language);
}

void CIEOBar::OnBnClickedTrans() {
    try {
        if (availability_ != BarAvailability::kReady) {
            ShowMessageBox(availability_ == BarAvailability::kNoAddin ? kStrAddinUnregistered : kStrEnginesUnregistered,
                           platform::MessageIcon::Information);
            return;
        }
        if (!control_ || !engineCombo_) throw CIEOException(IEO_INTERNAL_OTHER);
        LoadImplementationLibrary();
        const std::string engineId = engineCombo_->GetSelectedValue();
        if (!IsEngineAvailable(engineId)) return;
        // The engine id comes from the list in memory. If another product was chosen since that
        // list was filled, the id does not belong to it and the translation is refused.
        if (!engineCombo_->IsImplementationCurrent()) throw CIEOException(IEO_INTERNAL_IMPLE);
        const std::string style = styleCombo_.GetSelectedValue();
        // Opens a new window when nothing was ever stored. The text is compared exactly, so "Main"
        // ends in IEO_REGISTRY_INVALID.
        const std::string where = CIEORegistrySettings().GetString("DisplayWindow", "new");
        if (where == "new") {
            control_->TranslateInNewWindow(engineId, style);
        } else if (where == "main") {
            control_->TranslatePage(engineId, style);
        } else {
            throw CIEOException(IEO_REGISTRY_INVALID);
        }
    } catch (...) {
        ReportCurrentException("CIEOBar::OnBnClickedTrans");
    }
}

void CIEOBar::OnBnClickedXlatSettings() {
    try {
        if (!engineCombo_) throw CIEOException(IEO_INTERNAL_OTHER);
        LoadImplementationLibrary();
        const std::string engineId = engineCombo_->GetSelectedValue();
        if (!IsEngineAvailable(engineId)) return;
        CIEOEngineListCache::Instance().OpenEngineSettings(engineId);
        // Results made with the old engine settings must not be reused for the next translation.
        if (control_) control_->ResetResults();
    } catch (...) {
        ReportCurrentException("CIEOBar::OnBnClickedXlatSettings");
    }
}

void CIEOBar::AfterConfig() {
    if (control_) control_->ResetResults();
}

void CIEOBar::OnEngineSelChange(const std::string& text) {
    if (engineCombo_) engineCombo_->OnSelChange(text);
    if (control_) control_->ResetResults();
}

void CIEOBar::OnStyleSelChange(const std::string& text) {
    styleCombo_.OnSelChange(text);
    if (control_) control_->ResetResults();
}

void CIEOBar::OnReloadEngines() {
    if (!engineCombo_) {
        LoadEngines();
        // LoadEngines throws nothing on failure but leaves the list null, so it is tested again.
        if (!engineCombo_) {
            try {
                ShowMessageBox(kStrAddinUnregistered, platform::MessageIcon::Information);
            } catch (...) {
                ReportCurrentException("CIEOBar::OnReloadEngines");
            }
            return;
        }
    }
    engineCombo_->OnReload();
    // The reload may have emptied the list or filled an empty one, and the buttons follow this
    // value.
    availability_ = engineCombo_->SortedItems().empty() ? BarAvailability::kNoEngines : BarAvailability::kReady;
}

void CIEOBar::RefreshAfterNavigation() {
    if (!control_ || !control_->IsTranslating()) return;
    // Fill only shows the engine of the URL translation; the user's stored choice stays as it was.
    if (engineCombo_) engineCombo_->Fill(control_->GetEngineId());
    styleCombo_.Fill(control_->GetStyle());
}

ButtonState CIEOBar::XlatSettingsButton() {
    if (availability_ != BarAvailability::kReady) return ButtonState::kHidden;
    try {
        CIEOEngineListCache& cache = CIEOEngineListCache::Instance();
        if (!cache.IsSettingsAvailable()) return ButtonState::kHidden;
        const std::string engineId = engineCombo_ ? engineCombo_->GetSelectedValue() : "";
        // Disabled means that this engine has no settings, while hidden means that the product
        // offers none or the bar is not ready.
        return cache.GetEngineFlags(engineId) & kEngineSettingsFlags ? ButtonState::kEnabled : ButtonState::kDisabled;
    } catch (...) {
        ReportCurrentException("CIEOBar::UpdateButtons");
        return ButtonState::kHidden;
    }
}

}  // namespace ieoltrex
