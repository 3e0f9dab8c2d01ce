// The pattern-slot pages of English headwords: small pages, 114 x 74 dialog units,
// that each edit one slot of an English pattern (an object with its semantic features
// and Japanese particle, a to-infinitive with the conjugation form of its translation,
// a prepositional phrase, an adverbial particle ...) and turn it into one slot text of
// the entry line, such as [ON<HUMAN>]{に} or [OV]S{のを}, and back. The part-of-speech
// pages place up to three of them side by side.
#pragma once

#include <cstdint>
#include <string>

#include "tq/dictionary_ui/reg_panel_model.h"

namespace tq {

class RegPageHost;

struct SlotKindRow {
    char code[8];
    int16_t form;  // 1-based row of the conjugation form table, 0 none
    char particle[8];  // UTF-8 in the tables
};

extern const SlotKindRow g_ObjectSlotKinds[];
extern const SlotKindRow g_VerbalSlotKinds[];
extern const SlotKindRow g_PrepPhraseSlotKinds[];
extern const SlotKindRow g_AdverbSlotKinds[];

struct PrepositionRow {
    const char* text;
    const char* code;
};
extern const PrepositionRow g_PrepositionTable[];

class CPatternSlotPage : public RegPanelModel {
  public:
    enum : int {
        kIdGroup = 1188,
        kIdFeatureCombo = 1184,
        kIdChoice = 1189,
        kIdForm = 1190,
        kIdParticle = 1187,
        kIdFeatureList = 1186,
        kIdDelete = 1185,
    };
    enum class Family { None, Object, Form, Prep, Adverb };

    // owner: the part-of-speech page (its check box 1044 decides what a verb's object writes).
    CPatternSlotPage(int templateId, const SlotKindRow* kinds, Family family, RegPanelModel* owner,
                     RegPageHost* host, int width = 114, int height = 74);

    int role = 0;
    const SlotKindRow* slotKinds;
    bool featureComboDropped = false;

    // Builds the template's controls and fills its drop-downs for the role set before.
    virtual void OnInitDialog();
    virtual int Reset();
    virtual int LoadText(const std::string& text);
    virtual int BuildText(std::string& out);
    virtual void UpdateFeatureButtons();
    virtual void RefreshFeatures() {}
    bool HasFeatureList() const { return Find(kIdFeatureList) != nullptr; }

    int ParseObject(const std::string& text);
    int ParseForm(const std::string& text);
    int ParsePrep(const std::string& text);
    int ParseAdverb(const std::string& text);
    int ParseFeatures(const std::string& text);
    void BuildObject(std::string& out);
    void BuildForm(std::string& out);
    void BuildPrep(std::string& out);
    void BuildAdverb(std::string& out);
    int GetFeatureText(std::string& out) const;
    void OnDeleteFeature();

    void OnNotify(int id, PageNotify notify) override;

  protected:
    const SlotKindRow& Kind() const { return slotKinds[role]; }
    std::string RoleParticle() const;
    Family family_;
    RegPanelModel* owner_;
    RegPageHost* host_;
};

#define TQ_SLOT_PAGE(Name)                                              \
    class Name : public CPatternSlotPage {                              \
      public:                                                           \
        Name(RegPanelModel* owner, RegPageHost* host);                  \
    };
TQ_SLOT_PAGE(CSlotNounPage)
TQ_SLOT_PAGE(CSlotObjectPage)
TQ_SLOT_PAGE(CSlotObjectPage2)
TQ_SLOT_PAGE(CSlotObjectPage3)
TQ_SLOT_PAGE(CSlotModifiedNounPage)
TQ_SLOT_PAGE(CSlotDirectObjectPage)
TQ_SLOT_PAGE(CSlotPrepObjectPage)
TQ_SLOT_PAGE(CSlotThatClausePage)
TQ_SLOT_PAGE(CSlotAdjectiveComplementPage)
TQ_SLOT_PAGE(CSlotToInfinitivePage)
TQ_SLOT_PAGE(CSlotGerundPage)
TQ_SLOT_PAGE(CSlotParticipleComplementPage)
TQ_SLOT_PAGE(CSlotPrepPhrasePage)
TQ_SLOT_PAGE(CSlotAdverbPage)
TQ_SLOT_PAGE(CSlotQuestionClausePage)
#undef TQ_SLOT_PAGE

}  // namespace tq
