// The bar the user works with (the browser action's popup shows it): translate, settings
// and engine-settings buttons, and two drop-down lists whose choice is stored as a
// setting: the engine and the display style. The popup only shows this model's state
// and hands back clicks and choices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ieoltrex/engine_list.h"
#include "ieoltrex/translate_ctrl.h"

namespace ieoltrex {

// A drop-down list of (text, value) pairs shown sorted by text, its choice stored under
// a setting.
class CIEOCombo {
  public:
    virtual ~CIEOCombo() = default;
    virtual void Reload() {}
    virtual std::string GetSettingName() const = 0;

    // Fills from the stored setting.
    void Refill();
    // Selects the item whose value equals value without regard to case, else the first.
    void Fill(const std::string& value);
    // The value of the first item whose text is the shown text exactly; "" when none.
    std::string GetSelectedValue() const;
    // The user chose the item with this text: it shows and is stored. A text that is no
    // item's is no choice: the selection stays as it was.
    void OnSelChange(const std::string& text);
    void OnReload();

    const std::vector<ComboItem>& SortedItems() const { return sorted_; }
    const std::string& ShownText() const { return shown_; }

  protected:
    // The item shown when the value matches none; the first by default.
    virtual const ComboItem& DefaultItem() const { return sorted_.front(); }

    std::vector<ComboItem> items_;

  private:
    std::vector<ComboItem> sorted_;
    std::string shown_;
};

class CIEOStyleCombo : public CIEOCombo {
  public:
    CIEOStyleCombo();
    std::string GetSettingName() const override { return "DisplayStyleId"; }
};

class CIEOEngineCombo : public CIEOCombo {
  public:
    CIEOEngineCombo();
    std::string GetSettingName() const override { return "EngineId"; }
    void Reload() override;
    bool IsImplementationCurrent() const;
    // Until the user has chosen an engine, the one shown is the engine that translates
    // from the page's language ("en", "ja"; "" when not known), else the English to
    // Japanese one, else the first.
    void SelectForLanguage(const std::string& language);
    // Whether the stored choice names one of the engines.
    bool HasStoredChoice() const;

  protected:
    const ComboItem& DefaultItem() const override;

  private:
    void FillItems();
    std::string implementation_;
    std::vector<CIEOEngineEntry> entries_;
    std::string pageLanguage_;
};

enum class ButtonState { kEnabled, kDisabled, kHidden };

// What the bar can do: translate with the engines, or why not.
enum class BarAvailability { kReady, kNoAddin, kNoEngines };

// The source language of a page: its declared language (primary subtag, lower case),
// else "ja" or "en" from the counts of its Japanese characters and Latin letters; ""
// when neither tells.
std::string PageSourceLanguage(const std::string& declared, size_t japanese, size_t latin);

class CIEOBar {
  public:
    // The translate control may come later (null until the browser is known).
    explicit CIEOBar(CIEOTranslateCtrl* control);

    void SetTranslateCtrl(CIEOTranslateCtrl* control) { control_ = control; }
    // Null while the add-in cannot list engines.
    CIEOEngineCombo* engineCombo() { return engineCombo_.get(); }
    CIEOStyleCombo& styleCombo() { return styleCombo_; }

    // Looks for the engines again when the last look found none: the add-in or its
    // engines may have been registered since. Nothing is reported; see Availability.
    void RetryEngines();
    BarAvailability Availability() const { return availability_; }
    // What is missing, in the user's language; "" when the bar is ready.
    std::string MissingNotice() const;
    ButtonState TranslateButton() const;
    void SetPageLanguage(const std::string& language);

    // Each action reports its own errors.
    void OnBnClickedTrans();
    void OnBnClickedXlatSettings();
    // After the settings dialog closed: the results are computed anew.
    void AfterConfig();
    void OnEngineSelChange(const std::string& text);
    void OnStyleSelChange(const std::string& text);
    // The configuration dialog asks for a fresh engine list.
    void OnReloadEngines();
    // After NavigateComplete: a URL translation shows its engine and style.
    void RefreshAfterNavigation();
    ButtonState XlatSettingsButton();

  private:
    void LoadEngines();

    CIEOTranslateCtrl* control_;
    std::unique_ptr<CIEOEngineCombo> engineCombo_;
    CIEOStyleCombo styleCombo_;
    BarAvailability availability_ = BarAvailability::kNoAddin;
};

}  // namespace ieoltrex
