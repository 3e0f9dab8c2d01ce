// Dictionary-file objects: one object per open dictionary file, all with the same
// interface, made and destroyed by a module per dictionary family (user dictionaries
// here, compiled dictionaries in jdc_file.h). Import, export and merge run through the
// transfer of dict_transfer.h.
//
// Codes: -1 cannot open, -2 read, -3 write, -4 read only, -5 to -8 refused kind, -9
// already open (or merging into itself), -10 no memory or not open, -11 stopped, -12
// not for an old-format dictionary, -16 other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tq/dictionary/dict_transfer.h"
#include "tq/dictionary/small_string.h"

namespace tq {

constexpr int kDicErrOpen = -1, kDicErrRead = -2, kDicErrWrite = -3, kDicErrReadOnly = -4, kDicErrKind0 = -5,
              kDicErrKind1 = -6, kDicErrLearning = -7, kDicErrOtherKind = -8, kDicErrAlreadyOpen = -9,
              kDicErrMemory = -10, kDicErrStopped = -11, kDicErrOldFormat = -12, kDicErrOther = -16;

// Kinds of dictionary files.
constexpr int kDicKindNotHandled = 0, kDicKindUser = 2, kDicKindLearning = 3, kDicKindOther = 4,
              kDicKindMissing = 5, kDicKindOldUser = 6;

class DicFileObject {
  public:
    virtual ~DicFileObject() = default;
    virtual int Import(const std::string& path, const TransferProgress& progress, TransferCounts* counts,
                       int format) = 0;
    virtual int Export(const std::string& path, const TransferProgress& progress, TransferCounts* counts,
                       int format) = 0;
    virtual int SetLog(std::FILE* log) = 0;
    virtual int OpenLog(const std::string& path) = 0;
    virtual int MergeFrom(DicFileObject& other, const TransferProgress& progress, TransferCounts* counts) = 0;
    virtual int MergeFromFile(const std::string& path, const TransferProgress& progress, TransferCounts* counts) = 0;
    virtual int Create() = 0;
    virtual int CountEntries() = 0;
    virtual int32_t GetEntryCount() = 0;
    virtual int32_t GetTranslationCount() = 0;
    virtual int SetDescription(const std::string& text) = 0;
    virtual void GetDescription(SmallString& out) = 0;
    virtual void GetName(SmallString& out) = 0;
    virtual int GetOpenMode() = 0;
    virtual int GetKind() = 0;
};

// What a module's Open answers: the object (owned by the module) or null, and a code.
struct DicFileRef {
    DicFileObject* object = nullptr;
    int error = 0;
};

class DicFileModule {
  public:
    virtual ~DicFileModule() = default;
    virtual DicFileRef Open(const std::string& path, int mode) = 0;
    virtual void Close(DicFileRef& ref) = 0;
    virtual void CloseAll() = 0;
    virtual int Kind(const std::string& path) = 0;
};

// A library code as a dictionary-file code: -3001 -11, -2004 -3, -2002 -2, -2000 -1,
// other negative -16.
int DicFileCodeOf(int code);

// The log an object writes to: a stream it was given, or one it opened itself.
class DicFileLog {
  public:
    ~DicFileLog() { Close(); }
    void Use(std::FILE* stream) {
        Close();
        stream_ = stream;
    }
    int Open(const std::string& path);
    void Close();
    std::FILE* stream() const { return stream_; }

  private:
    std::FILE* stream_ = nullptr;
    bool own_ = false;
};

}  // namespace tq
