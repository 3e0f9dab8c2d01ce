// The user-dictionary family of dictionary-file objects: CUserDicFile (one open user
// dictionary), its old-format variant (a dictionary without a format-version record,
// read with its codes renumbered), the module CUserDicModule, and the transfer's source
// and sink over such objects.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tq/dictionary/dic_file_objects.h"
#include "tq/dictionary/user_dic_codec.h"
#include "tq/dictionary/user_dictionary.h"

namespace tq {

constexpr char kUserDictionaryVersion[] = "4.0";

class CUserDicFile : public DicFileObject {
  public:
    // Opens the dictionary (mode 0 create, 1 open or create, 2 read only): 0 or a code.
    static int Make(const std::string& path, int mode, std::unique_ptr<CUserDicFile>& out);
    ~CUserDicFile() override;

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
    int32_t GetEntryCount() override;
    int32_t GetTranslationCount() override;
    int SetDescription(const std::string& text) override;
    void GetDescription(SmallString& out) override;
    void GetName(SmallString& out) override { out = SmallString(name_); }
    int GetOpenMode() override { return mode_; }
    int GetKind() override { return kDicKindUser; }

    // The next entry's value record (16,400 bytes): 1, 0 at the end, or a code.
    virtual int ReadNextEntry(EntryBuffer& record);
    // The number of new entries, or a code; new translations are added to the counter.
    virtual int WriteEntry(const EntryBuffer& record, int32_t& translations);

    int handle() const { return handle_; }

  protected:
    CUserDicFile(std::string name, int mode) : name_(std::move(name)), mode_(mode) {}
    bool ReadOnly() const { return mode_ == 2; }

    std::string name_;
    int mode_;
    int handle_ = -1;
    DicFileLog log_;
    int32_t entryCount_ = -1;
    int32_t translationCount_ = -1;
    bool firstRead_ = true;
    std::unique_ptr<UserDictionaryEntryWalk> walk_;
    UserDicValueCodec codec_;
};

// A user dictionary without format-version record, opened for reading: entries come
// with their codes renumbered from the old name list to the current one.
class COldUserDicFile : public CUserDicFile {
  public:
    static int Make(const std::string& path, int mode, const std::vector<std::pair<std::string, int32_t>>* oldNames,
                    std::unique_ptr<CUserDicFile>& out);
    int Import(const std::string&, const TransferProgress&, TransferCounts*, int) override { return kDicErrOldFormat; }
    int MergeFrom(DicFileObject&, const TransferProgress&, TransferCounts*) override { return kDicErrOldFormat; }
    int MergeFromFile(const std::string&, const TransferProgress&, TransferCounts*) override {
        return kDicErrOldFormat;
    }
    int Create() override { return kDicErrOldFormat; }
    int SetDescription(const std::string&) override { return kDicErrOldFormat; }
    int SetLog(std::FILE*) override { return kDicErrReadOnly; }
    int OpenLog(const std::string&) override { return kDicErrReadOnly; }
    int GetKind() override { return kDicKindOldUser; }
    int ReadNextEntry(EntryBuffer& record) override;
    int WriteEntry(const EntryBuffer&, int32_t&) override { return kDicErrReadOnly; }

  private:
    COldUserDicFile(std::string name, int mode) : CUserDicFile(std::move(name), mode) {}
    const std::vector<std::pair<std::string, int32_t>>* oldNames_ = nullptr;
};

class CUserDicModule : public DicFileModule {
  public:
    // The first module of the process loads the system tables from the system folder
    // and the old name list from its "sys/sysold.ft".
    CUserDicModule(const std::string& systemFolder, const std::string& workFolder);
    ~CUserDicModule() override;
    DicFileRef Open(const std::string& path, int mode) override;
    void Close(DicFileRef& ref) override;
    void CloseAll() override;
    int Kind(const std::string& path) override;

  private:
    int KindOnDisk(const std::string& path);
    std::vector<std::unique_ptr<CUserDicFile>> objects_;
};

// The transfer's source and sink over user-dictionary objects.
class DicFileEntrySource : public DicEntrySource {
  public:
    explicit DicFileEntrySource(CUserDicFile& file) : file_(file) {}
    int ReadNext(EntryBuffer& entry) override;
    bool IsOpen() const override { return file_.handle() >= 0; }
    int TotalCount() override { return file_.GetTranslationCount(); }
    int CurrentLine() override { return read_; }
    SmallString Name() override { return SmallString(); }
    SmallString LastText() override { return SmallString(); }

  private:
    CUserDicFile& file_;
    int read_ = 0;
};

class DicFileEntrySink : public DicEntrySink {
  public:
    explicit DicFileEntrySink(CUserDicFile& file) : file_(file) {}
    int Write(const EntryBuffer& entry, int32_t& entries, int32_t& translations) override;
    bool IsOpen() const override { return file_.handle() >= 0; }

  private:
    CUserDicFile& file_;
};

}  // namespace tq
