// Compiled dictionaries (.jdc with its .idx) as dictionary-file objects: CJdcFile
// compiles source text or rows into one, exports it as source text or rows, merges
// other compiled dictionaries into it with every check run again, and reports its
// title and counts. The compiled-dictionary module tracks the objects; the tool kit
// hands both modules to the dictionary information command.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "tq/dictionary/dic_file_objects.h"
#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/dictionary_store.h"

namespace tq {

// Kinds of compiled dictionaries, from the store mode of their header.
constexpr int kJdcKindMode0 = 0, kJdcKindMode2 = 1, kJdcKindMode1 = 2, kJdcKindMissing = 5, kJdcKindOther = 7;

// The dictionary form's ending of a conjugation type ("" for types without one).
const char* DictionaryFormEnding(int16_t conjugationType);
// A stored record back as an entry: block 0 with the record's part of speech, its
// headword (the key and the dictionary form's ending), reading, variant and patterns.
void DecodeStoredEntry(StoreCursor* cursor, DictEntryRecord& record);

class CJdcFile : public DicFileObject {
  public:
    CJdcFile() = default;
    ~CJdcFile() override;
    // 0 or a code: -10 no memory or no slot, or the refusal of the dictionary's kind.
    int Open(const std::string& path, int mode);

    int Import(const std::string& path, const TransferProgress& progress, TransferCounts* counts,
               int format) override;
    int Export(const std::string& path, const TransferProgress& progress, TransferCounts* counts,
               int format) override;
    int SetLog(std::FILE* log) override;
    int OpenLog(const std::string& path) override;
    int MergeFrom(DicFileObject& other, const TransferProgress& progress, TransferCounts* counts) override;
    int MergeFromFile(const std::string& path, const TransferProgress& progress, TransferCounts* counts) override;
    int Create() override;
    int CountEntries() override;
    int32_t GetEntryCount() override { return entryCount_; }
    int32_t GetTranslationCount() override { return translationCount_; }
    int SetDescription(const std::string& text) override;
    void GetDescription(SmallString& out) override;
    void GetName(SmallString& out) override { out = SmallString(fullPath_); }
    int GetOpenMode() override { return mode_; }
    int GetKind() override { return kind_; }

    int MergeDictionary(const std::string& basePath, const TransferProgress& progress, TransferCounts* counts);
    const std::string& basePath() const { return basePath_; }

  private:
    int ImportSource(std::FILE* source, const std::string& path, int slot, const TransferProgress& progress,
                     TransferCounts* counts);
    int ImportRows(std::FILE* source, const std::string& path, int slot, int format,
                   const TransferProgress& progress, TransferCounts* counts);

    std::string basePath_;
    std::string fullPath_;
    int mode_ = 0;
    int kind_ = kJdcKindMissing;
    DicFileLog log_;
    bool counted_ = false;
    int32_t entryCount_ = 0;
    int32_t translationCount_ = 0;
    std::unique_ptr<DictEntryRecord> work_;
};

// The kind of the compiled dictionary at a path without extension.
int JdcFileKind(const std::string& basePath);

class CJdcModule : public DicFileModule {
  public:
    DicFileRef Open(const std::string& path, int mode) override;
    void Close(DicFileRef& ref) override;
    void CloseAll() override;
    int Kind(const std::string& path) override;
    // Copies the work folder the first time in the process.
    void SetWorkFolder(const std::string& systemFolder, const std::string& workFolder);
    const std::string& workFolder() const { return workFolder_; }

    static CJdcModule& Instance();

  private:
    std::string workFolder_;
    bool folderSet_ = false;
    std::list<std::unique_ptr<CJdcFile>> objects_;
};

class CUserDicModule;

// The modules the dictionary information command uses.
class CDicToolKit {
  public:
    DicFileModule* EnsureJdcModule(const std::string& systemFolder, const std::string& workFolder);
    DicFileModule* EnsureUserDicModule(const std::string& systemFolder, const std::string& workFolder);
    DicFileModule* jdcModule() const { return jdc_; }
    DicFileModule* userDicModule() const { return userDic_; }

  private:
    DicFileModule* jdc_ = nullptr;
    DicFileModule* userDic_ = nullptr;
};

extern CDicToolKit theDicToolKit;

}  // namespace tq
