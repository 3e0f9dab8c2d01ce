// What the bilingual pane needs of the translation view that hosts it (CWembleView):
// the busy flag of a translation run, the commands the pane forwards from its context
// menu and mouse, the phrase popups adapted to a side, the engine's conversion of old
// translation files, the user folder, the bilingual files' settings and services, and
// the reader of bilingual exchange files of the import layer. The workspace
// implements it; tests use a recording fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cstring.h"

namespace tq {

class BilingualFileServices;
class BilingualFileSettings;
struct PaneMenuItem;

// The bilingual exchange files (a binary file with a 192-byte header, or the
// line-based file that starts with "OltrexJE"), as the import layer reads them.
class ExchangeFileReader {
  public:
    struct Record {
        int32_t group = 0;
        std::string source;  // kind 0
        std::string target;  // kind 1
        std::string third;   // kind 12
        int16_t hint = 0;
        uint32_t flags = 0;  // 0x20 and 0x40 ask for break entries
    };

    virtual ~ExchangeFileReader() = default;
    // Nonzero on success; otherwise ErrorCode tells why (-2000 open, -2002 format).
    virtual int32_t Open(const char* path) = 0;
    virtual int32_t OpenText(const char* path) = 0;
    virtual int32_t ErrorCode() const = 0;
    // The kind of the open binary file (2: a file whose importer kind word is 768).
    virtual int32_t GetInfo() = 0;
    // The next record: nonzero while one was read, 0 at the end, negative on error.
    virtual int32_t ReadRecord(Record* record) = 0;
    virtual int32_t ReadTextRecord(Record* record) = 0;
    virtual int32_t Close() = 0;
};

class PaneView {
  public:
    virtual ~PaneView() = default;

    // Set while a translation run (or another long command) is under way.
    virtual bool IsBusy() = 0;

    virtual void OnEditCut() = 0;
    virtual void OnEditCopy() = 0;
    virtual void OnEditPaste() = 0;
    virtual void OnPhraseSpecify() = 0;
    virtual void OnPhraseNoTranslate() = 0;
    virtual void OnPhraseNoun() = 0;
    virtual void OnPhraseVerb() = 0;
    virtual void OnPhraseAdjective() = 0;
    virtual void OnPhraseAdverb() = 0;
    virtual void OnPhrasePostAdjective() = 0;
    virtual void OnPhrasePreposition() = 0;
    virtual void OnPhraseClause() = 0;
    virtual void OnChangePhraseNoTranslate() = 0;
    virtual void OnChangePhraseNoun() = 0;
    virtual void OnChangePhraseVerb() = 0;
    virtual void OnChangePhraseAdjective() = 0;
    virtual void OnChangePhraseAdverb() = 0;
    virtual void OnChangePhrasePostAdjective() = 0;
    virtual void OnChangePhrasePreposition() = 0;
    virtual void OnChangePhraseClause() = 0;
    virtual void OnChangePhraseAuto() = 0;
    virtual void OnPhraseRelease() = 0;
    // Commands 33013-33015.
    virtual void OnShowCorrespondence(int32_t command) = 0;
    virtual void OnChangeTranslation() = 0;
    virtual void OnChangePartOfSpeech() = 0;
    virtual void OnDictionaryLookup() = 0;
    virtual void OnDictionaryRegister() = 0;
    virtual void OnTranslateSentence() = 0;
    virtual void OnTranslateStop() = 0;
    virtual void OnNotifyNothing() = 0;
    // Adapts the phrase-kind and phrase-change popups to a side: side 0 removes the
    // English-only kinds, side -1 puts them back, other sides leave them.
    virtual void GetPhraseSide(PaneMenuItem* kindPopup, PaneMenuItem* changePopup,
                               int16_t side) = 0;

    // The engine converts a translation file of the older format into a bilingual
    // text file; negative on failure.
    virtual int32_t ConvertOldFile(const char* source, const char* target) = 0;
    virtual CString UserFolder() = 0;
    virtual int32_t JeClientId() = 0;
    virtual std::unique_ptr<ExchangeFileReader> NewExchangeFileReader() = 0;
    // Null for none: the files then carry empty settings blocks and use the defaults.
    virtual BilingualFileSettings* FileSettings() = 0;
    virtual BilingualFileServices* FileServices() = 0;
};

}  // namespace tq
