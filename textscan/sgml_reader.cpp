#include "textscan/sgml_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textscan/detail/sgml_instance_state.h"
#include "textscan/segment_reader.h"
#include "textscan/sgml_declaration_parser.h"

namespace textscan {

namespace {

constexpr const char* kDocumentFileName = "文書ファイル";

// The instance parser as the tree builder pulls from it.
class ParsedItems : public InstanceItemSource {
public:
    explicit ParsedItems(InstScanState& state) : state_(state) {}

    Event Next(InstanceItem& item) override {
        ItemValue value;
        switch (NextInstanceEvent(state_, value)) {
        case InstanceEvent::kItem:
            item.offset = value.offset;
            item.length = value.length;
            item.kind = value.kind;
            item.name = value.name;
            return kItem;
        case InstanceEvent::kEndDataRun:
            return kEndDataRun;
        case InstanceEvent::kFinish:
            // The token after the instance is still checked, and reported when it is
            // not the end; the tree stands either way.
            NextInstanceEvent(state_, value);
            return kFinish;
        case InstanceEvent::kAbort:
            break;
        }
        return kAbort;
    }

private:
    InstScanState& state_;
};

// A file read forward in pieces: the bytes of one range at a time, with one writable
// byte after them. A range before the window, or beyond what follows it, is read anew.
class FileWindow {
public:
    FileWindow(std::FILE* file, MessageSink& sink) : file_(file), sink_(sink) {}

    // The bytes [offset, offset + count), or null when the file ends before them.
    char* At(size_t offset, size_t count) {
        if (offset < start_ || offset > start_ + filled_) {
            if (offset > static_cast<size_t>(LONG_MAX) ||
                std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
                return nullptr;
            }
            start_ = offset;
            filled_ = 0;
            ended_ = false;
        } else if (offset + count > start_ + filled_ && offset > start_) {
            // What lies before the range is no longer needed (and before the first read
            // there is nothing to move).
            const size_t drop = offset - start_;
            std::memmove(bytes_.data(), bytes_.data() + drop, filled_ - drop);
            filled_ -= drop;
            start_ = offset;
        }
        const size_t end = offset - start_ + count;
        if (end > filled_) {
            if (bytes_.size() < end + 1) bytes_.resize(std::max(end + 1, kPieceBytes));
            while (filled_ < end && !ended_) {
                size_t n = std::fread(bytes_.data() + filled_, 1, bytes_.size() - 1 - filled_, file_);
                if (n == 0) {
                    ended_ = true;
                    if (std::ferror(file_)) ShowError(sink_, kReadErrorMessage);
                }
                filled_ += n;
            }
            if (end > filled_) return nullptr;
        }
        return bytes_.data() + (offset - start_);
    }

private:
    static constexpr size_t kPieceBytes = 64 * 1024;
    std::FILE* file_;
    MessageSink& sink_;
    std::vector<char> bytes_;
    size_t start_ = 0;   // file offset of bytes_[0]
    size_t filled_ = 0;  // bytes read into bytes_
    bool ended_ = false;
};

}  // namespace

SgmlReader::SgmlReader(MessageSink* sink)
    : report_(sink),
      builder_(tables_, report_),
      declarations_(std::make_unique<DeclarationParser>(tables_, report_, runAccess_)) {}

SgmlReader::~SgmlReader() {
    ReleaseRunData();
    ReleaseTree();
    tables_.pools().FreeScratchPool0();
    report_.Close();
}

void SgmlReader::SetTagLists(std::unique_ptr<TagList> translate, std::unique_ptr<TagList> ignore) {
    tables_.SetTagLists(std::move(translate), std::move(ignore));
}

void SgmlReader::LoadTagLists(const char* translatePath, const char* ignorePath) {
    std::unique_ptr<TagList> lists[2];
    const char* paths[2] = {translatePath, ignorePath};
    for (int i = 0; i < 2; ++i) {
        if (!paths[i]) continue;
        lists[i] = std::make_unique<TagList>();
        lists[i]->Load(paths[i]);
    }
    SetTagLists(std::move(lists[0]), std::move(lists[1]));
}

void SgmlReader::DropDeclarations() {
    tables_.pools().FreeScratchPool0();
    tables_.ClearNames();
    tables_.ClearEntities();
    tables_.ClearElements();
    // Joined literals go with the entities that hold them, so that reading page after
    // page does not keep every page's literals.
    tables_.pools().FreePool(2);
}

void SgmlReader::ReleaseRunData() {
    DropDeclarations();
    tables_.FreeTagLists();
}

void SgmlReader::ReleaseTree() {
    builder_.ReleaseTree();
    builder_.ReleaseTokens();
    document_.reset();
    documentLength_ = 0;
    documentPath_.clear();
}

void SgmlReader::PrepareFileAccess(const SgmlSource& source) {
    runAccess_ = access_;
    for (int i = 0; i < SgmlSource::kMaxDeclPaths && source.declPaths[i]; ++i) {
        runAccess_.AllowFolderOf(source.declPaths[i]);
    }
    catalogue_.Clear();
    if (source.cataloguePath && *source.cataloguePath) {
        catalogue_.Load(source.cataloguePath);
        for (const std::string& file : catalogue_.files()) runAccess_.AllowFolderOf(file);
    }
    tables_.SetCatalogue(catalogue_.empty() ? nullptr : &catalogue_);
}

void SgmlReader::Summarise(const std::function<void(int)>& callback) {
    if (callback) {
        if (report_.errorCount > 0) callback(kErrorsReported);
        if (report_.inconsistency > 0) callback(kStructureInconsistent);
        return;
    }
    if (report_.errorCount > 0) report_.ShowError(SjisText("構文解析時にエラーが発生しました!"));
    if (report_.inconsistency > 0) report_.ShowWarning(SjisText("文書構造に不整合があります。"));
}

int SgmlReader::Fail(const std::function<void(int)>& callback) {
    Summarise(callback);
    report_.Close();
    return -1;
}

bool SgmlReader::LoadDocument(const char* path) {
    document_.reset();
    documentLength_ = 0;
    documentPath_.clear();
    // The main document is the caller's own file; declaration files may have been named
    // by a document, so they follow the access rules.
    std::FILE* file = SgmlFileAccess::OpenOwnFile(path);
    if (!file) return false;
    // The file as it is when opened, whole, in a block of its own size: a block rounded up
    // to huge pages would cost up to 2 MB more than the page for no gain in time.
    struct stat info {};
    size_t size = ::fstat(::fileno(file), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    document_.reset(static_cast<char*>(std::malloc(size + 2)));
    if (!document_) {
        std::fclose(file);
        return false;
    }
    documentLength_ = std::fread(document_.get(), 1, size, file);
    if (documentLength_ < size && std::ferror(file)) ShowError(report_.sink(), kReadErrorMessage);
    document_.get()[documentLength_] = '\0';
    document_.get()[documentLength_ + 1] = '\0';
    documentPath_ = path;
    return std::fclose(file) == 0;
}

bool SgmlReader::DeclarationPass(const char* path, const char* messageFileName,
                                 bool mainDocument) {
    report_.messageFileName = messageFileName;
    std::FILE* file = nullptr;
    if (mainDocument && streamed_) {
        // Read no further than the prolog goes.
        file = SgmlFileAccess::OpenOwnFile(path);
        if (!file) return false;
        declarations_->SetInput(file, true);
    } else if (mainDocument) {
        // The prolog is read where the document lies; the instance after it stays intact.
        declarations_->SetInputInPlace(document_.get(), documentLength_);
    } else {
        file = SgmlFileAccess::OpenOwnFile(path);
        if (!file) return false;
        declarations_->SetInput(file);
    }
    declarations_->SetInputPath(path);
    report_.active = true;
    declarations_->ParseDeclarations();
    report_.active = false;
    if (mainDocument) instanceOffset_ = declarations_->instanceOffset();
    declarations_->SetInput(nullptr);
    bool closed = !file || std::fclose(file) == 0;
    if (report_.errorCount > 0) DropDeclarations();
    declarations_->ResetDeclarationScanner();
    declarations_->SetInputInPlace(nullptr, 0);
    return closed;
}

bool SgmlReader::InstancePass(const char* path, int32_t offset, int32_t line) {
    InstScanState state(tables_, report_, builder_);
    std::FILE* file = nullptr;
    if (streamed_) {
        // The main document is read from its file in pieces.
        file = SgmlFileAccess::OpenOwnFile(path);
        if (!file) return false;
        const long start = offset > 0 ? offset : 0;
        if (std::fseek(file, start, SEEK_SET) != 0) {
            std::fclose(file);
            return false;
        }
        state.input = file;
        state.streamed = true;
        state.startOffset = static_cast<int32_t>(start);
    } else {
        size_t start = offset > 0 ? static_cast<size_t>(offset) : 0;
        if (start > documentLength_) return false;
        state.memory = document_.get() + start;
        state.memoryLength = documentLength_ - start;
        state.startOffset = static_cast<int32_t>(start);
    }
    report_.messageFileName = SjisText(kDocumentFileName);
    report_.lineNumber = line;
    builder_.ReleaseTree();
    builder_.ReleaseTokens();
    builder_.KeepTree(keepTree_);
    report_.active = true;
    if (tables_.mode == 1) {
        RunInstanceParser(state);  // a check only: nothing is built
    } else {
        // The tree is built while the instance is parsed; no token list is kept.
        ParsedItems items(state);
        builder_.Build(items);
    }
    report_.active = false;
    builder_.KeepTree(true);
    DestroyInstanceScanner(state);
    tables_.pools().FreePool(1);
    return !file || std::fclose(file) == 0;
}

int SgmlReader::Run(const SgmlSource& source, const std::function<void(int)>& callback,
                    uint8_t mode) {
    streamed_ = mode == kCheckOnly || mode == kBuildStreamed;
    keepTree_ = mode != kCheckOnly;
    tables_.mode = streamed_ ? kBuild : mode;
    // A reader may serve page after page: no document element name carries over.
    tables_.SetDoctype(nullptr, nullptr);
    report_.errorCount = 0;
    report_.inconsistency = 0;
    report_.Close();
    if (source.errorPath && *source.errorPath) report_.Open(source.errorPath);
    PrepareFileAccess(source);

    instanceOffset_ = -1;
    if (source.mainPath) {
        if (streamed_) ReleaseTree();
        if ((!streamed_ && !LoadDocument(source.mainPath)) ||
            !DeclarationPass(source.mainPath, SjisText(kDocumentFileName).c_str(), true)) {
            return Fail(callback);
        }
        Summarise(callback);
    }
    int32_t keptOffset = instanceOffset_;
    int32_t keptLine = report_.lineNumber;

    for (int i = 0; i < SgmlSource::kMaxDeclPaths && source.declPaths[i]; ++i) {
        report_.errorCount = 0;
        report_.inconsistency = 0;
        if (!DeclarationPass(source.declPaths[i], source.declPaths[i], false)) {
            return Fail(callback);
        }
        Summarise(callback);
    }

    report_.errorCount = 0;
    report_.inconsistency = 0;
    instanceOffset_ = keptOffset;
    if (keptOffset != -1 && source.mainPath) {
        if (!InstancePass(source.mainPath, keptOffset, keptLine)) return Fail(callback);
        Summarise(callback);
    }
    report_.Close();
    return 0;
}

int SgmlReader::ReadMarkedRanges(const char* path,
                                 const std::function<void(int32_t, const char*, int32_t)>& receive) {
    if (!path || !*path) return -1;
    auto inBounds = [](int32_t offset, int32_t length) { return offset >= 0 && length >= 0; };
    if (document_ && documentPath_ == path) {
        char* bytes = document_.get();  // our own copy: terminated range by range
        builder_.ForEachRange([&](int32_t rangeOffset, int32_t rangeLength) {
            if (!inBounds(rangeOffset, rangeLength)) return;
            auto offset = static_cast<size_t>(rangeOffset);
            auto count = static_cast<size_t>(rangeLength);
            if (offset > documentLength_ || count > documentLength_ - offset) return;
            char after = bytes[offset + count];
            bytes[offset + count] = '\0';
            receive(rangeOffset, bytes + offset, rangeLength);
            bytes[offset + count] = after;
        });
        return 0;
    }
    // Another file, or a document the run did not keep: the ranges come in document
    // order, so one forward read in pieces serves them all.
    std::FILE* file = SgmlFileAccess::OpenOwnFile(path);
    if (!file) return -1;
    FileWindow window(file, report_.sink());
    builder_.ForEachRange([&](int32_t rangeOffset, int32_t rangeLength) {
        if (!inBounds(rangeOffset, rangeLength)) return;
        auto count = static_cast<size_t>(rangeLength);
        char* text = window.At(static_cast<size_t>(rangeOffset), count);
        if (!text) return;  // beyond the end of the file
        char after = text[count];
        text[count] = '\0';
        receive(rangeOffset, text, rangeLength);
        text[count] = after;
    });
    std::fclose(file);
    return 0;
}

int SgmlReader::ReadMarkedRanges(SegmentReader& segmenter, const char* path) {
    if (!path || !*path) return -1;
    segmenter.options |= SegmentReader::kMarkupAware;
    return ReadMarkedRanges(path, [&segmenter](int32_t offset, const char* text, int32_t length) {
        segmenter.SegmentAt(static_cast<uint32_t>(offset), text, static_cast<uint32_t>(length), true);
    });
}

}  // namespace textscan
