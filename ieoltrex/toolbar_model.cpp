#include "ieoltrex/toolbar_model.h"

#include <algorithm>

#include "ieoltrex/client_objects.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"

namespace ieoltrex {
namespace {

constexpr uint32_t IDS_STYLE_BOTH = 10008;
constexpr uint32_t IDS_STYLE_XLATN = 10009;
constexpr uint32_t IDS_ENGINE_LIST_CANCELLED = 20019;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void CIEOCombo::Refill() { Fill(CIEORegistrySettings().GetString(GetSettingName(), "")); }

void CIEOCombo::Fill(const std::string& value) {
    sorted_ = items_;
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const ComboItem& a, const ComboItem& b) { return a.text < b.text; });
    shown_.clear();
    bool selected = false;
    for (const ComboItem& item : sorted_) {
        if (!selected && !value.empty() && Lower(item.value) == Lower(value)) {
            shown_ = item.text;
            selected = true;
        }
    }
    if (!selected && !sorted_.empty()) shown_ = sorted_.front().text;
}

std::string CIEOCombo::GetSelectedValue() const {
    for (const ComboItem& item : items_) {
        if (item.text == shown_) return item.value;
    }
    return "";
}

void CIEOCombo::OnSelChange(const std::string& text) {
    try {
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
    items_ = {{LoadStringToStdString(IDS_STYLE_BOTH), "both"}, {LoadStringToStdString(IDS_STYLE_XLATN), "xlatn"}};
    Refill();
}

CIEOEngineCombo::CIEOEngineCombo() {
    FillItems();
    Refill();
}

void CIEOEngineCombo::FillItems() {
    CIEOEngineListCache& cache = CIEOEngineListCache::Instance();
    items_ = EngineComboItems(cache.GetList(), cache.HasSeveralProducts());
    implementation_ = CIEORegistrySettings().GetString("Implementation", "__unknown");
}

void CIEOEngineCombo::Reload() {
    CIEOEngineListCache& cache = CIEOEngineListCache::Instance();
    cache.Reset();
    cache.GetList();
    if (cache.Cancelled()) {
        try {
            ShowMessageBox(IDS_ENGINE_LIST_CANCELLED, platform::MessageIcon::Information);
        } catch (...) {
            ReportCurrentException("CIEOEngineCombo::Reload");
        }
    }
    FillItems();
}

bool CIEOEngineCombo::IsImplementationCurrent() const {
    return CIEORegistrySettings().GetString("Implementation", "") == implementation_;
}

CIEOBar::CIEOBar(CIEOTranslateCtrl* control) : control_(control) {
    try {
        engineCombo_ = std::make_unique<CIEOEngineCombo>();
    } catch (...) {
        ReportCurrentException("CIEOBar::OnCreate");
    }
}

void CIEOBar::OnBnClickedTrans() {
    try {
        if (!control_ || !engineCombo_) throw CIEOException(IEO_INTERNAL_OTHER);
        LoadImplementationLibrary();
        const std::string engineId = engineCombo_->GetSelectedValue();
        if (!IsEngineAvailable(engineId)) return;
        if (!engineCombo_->IsImplementationCurrent()) throw CIEOException(IEO_INTERNAL_IMPLE);
        const std::string style = styleCombo_.GetSelectedValue();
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
        try {
            engineCombo_ = std::make_unique<CIEOEngineCombo>();
        } catch (...) {
            ReportCurrentException("CIEOBar::OnReloadEngines");
            return;
        }
    }
    engineCombo_->OnReload();
}

void CIEOBar::RefreshAfterNavigation() {
    if (!control_ || !control_->IsTranslating()) return;
    if (engineCombo_) engineCombo_->Fill(control_->GetEngineId());
    styleCombo_.Fill(control_->GetStyle());
}

ButtonState CIEOBar::XlatSettingsButton() {
    try {
        CIEOEngineListCache& cache = CIEOEngineListCache::Instance();
        if (!cache.IsSettingsAvailable()) return ButtonState::kHidden;
        const std::string engineId = engineCombo_ ? engineCombo_->GetSelectedValue() : "";
        return cache.GetEngineFlags(engineId) & kEngineSettingsFlags ? ButtonState::kEnabled : ButtonState::kDisabled;
    } catch (...) {
        ReportCurrentException("CIEOBar::UpdateButtons");
        return ButtonState::kHidden;
    }
}

}  // namespace ieoltrex
