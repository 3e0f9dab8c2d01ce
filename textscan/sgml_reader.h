// The SGML reader: reads one SGML or HTML document against its DTD in three passes (the
// prolog of the main document, up to 15 declaration files, then the document instance),
// builds the element tree and hands the byte ranges of the text to translate to a
// segment reader. One run at a time per reader object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/sgml_catalogue.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_file_access.h"
#include "textscan/sgml_instance_builder.h"
#include "textscan/sgml_report.h"
#include "textscan/tag_list.h"

namespace textscan {

class SegmentReader;
class DeclarationParser;

struct SgmlSource {
    static constexpr int kMaxDeclPaths = 15;

    const char* mainPath = nullptr;       // may be null
    const char* declPaths[16] = {};       // ends at the first null; at most 15 are read
    const char* errorPath = nullptr;      // null or empty: no error file
    // The catalogue the DTDs came with (null or empty: none): public identifiers of
    // external entities resolve through its PUBLIC entries.
    const char* cataloguePath = nullptr;
};

class SgmlReader {
public:
    // Callback codes.
    static constexpr int kErrorsReported = 1;
    static constexpr int kStructureInconsistent = 2;
    // Run modes: build the tree, keeping the main document for ReadMarkedRanges; parse
    // without building anything; make every check and report of a build but keep neither
    // the main document nor the tree; build the tree without keeping the main document.
    // The last two read the document from its file in pieces as the passes go: what they
    // keep does not grow with it beyond the tree, whose tokens are offsets into the file.
    static constexpr uint8_t kBuild = 0;
    static constexpr uint8_t kParseOnly = 1;
    static constexpr uint8_t kCheckOnly = 2;
    static constexpr uint8_t kBuildStreamed = 3;

    // Messages without an error file go to sink (standard error when null).
    explicit SgmlReader(MessageSink* sink = nullptr);
    ~SgmlReader();
    SgmlReader(const SgmlReader&) = delete;
    SgmlReader& operator=(const SgmlReader&) = delete;

    // The two tag lists of the element table: elements whose text is collected, and
    // elements left out whole. Either may be null.
    void SetTagLists(std::unique_ptr<TagList> translate, std::unique_ptr<TagList> ignore);
    // Loads them from list files (either path may be null).
    void LoadTagLists(const char* translatePath, const char* ignorePath);

    // A file that a document or a DTD names (an external entity) is read only from the
    // folders of the DTDs and of the catalogue a run is given, and from the folders the
    // caller adds here.
    SgmlFileAccess& fileAccess() { return access_; }

    // 0 when all passes ran (also when errors were reported), -1 when a file could not
    // be opened or closed. mode: kBuild, kParseOnly or kCheckOnly.
    int Run(const SgmlSource& source, const std::function<void(int)>& callback, uint8_t mode = 0);

    // Hands the text ranges of the tree, read from path, to the segment reader. The
    // ranges are read from the main document as the run kept it when path names it,
    // otherwise from the file at path, forward in pieces. Each text is NUL-terminated
    // after its length.
    // 0, or -1 when the path is empty or the file cannot be opened.
    int ReadMarkedRanges(SegmentReader& segmenter, const char* path);
    // The same with any receiver of (file offset, text, length).
    int ReadMarkedRanges(const char* path,
                         const std::function<void(int32_t, const char*, int32_t)>& receive);

    // Drops everything declared: scratch texts and models, interned names, entities,
    // elements and the two tag lists.
    void ReleaseRunData();
    // Frees the element tree, its names and the copy of the main document.
    void ReleaseTree();

    // The main document as the last run read it, until ReleaseTree.
    std::string_view document() const {
        return document_ ? std::string_view(document_.get(), documentLength_) : std::string_view();
    }
    // Whether the last run left an element tree; the tree itself through the builder.
    bool hasTree() const { return builder_.hasTree(); }
    const InstanceBuilder& instance() const { return builder_; }
    int32_t instanceOffset() const { return instanceOffset_; }
    SgmlTables& tables() { return tables_; }
    SgmlReport& report() { return report_; }

private:
    // The folders the run may read from, and the catalogue its public identifiers
    // resolve through.
    void PrepareFileAccess(const SgmlSource& source);
    // What a pass with errors drops; the owner's tag lists stay.
    void DropDeclarations();
    bool DeclarationPass(const char* path, const char* messageFileName, bool mainDocument);
    // The document instance from offset on: from the main document kept in memory, or in
    // kCheckOnly and kBuildStreamed read from its file at path.
    bool InstancePass(const char* path, int32_t offset, int32_t line);
    // Reads the main document whole into document_; false when it cannot be opened.
    bool LoadDocument(const char* path);
    void Summarise(const std::function<void(int)>& callback);
    int Fail(const std::function<void(int)>& callback);

    SgmlTables tables_;
    SgmlReport report_;
    SgmlFileAccess access_;
    // What the run in progress may read: the caller's folders and those of its files.
    SgmlFileAccess runAccess_;
    SgmlCatalogue catalogue_;
    InstanceBuilder builder_;
    std::unique_ptr<DeclarationParser> declarations_;
    int32_t instanceOffset_ = -1;
    // The main document of the last run, whole and followed by two NUL bytes: every
    // pass and the marked ranges read it from here instead of from the file.
    std::unique_ptr<char, BlockFree> document_;
    size_t documentLength_ = 0;
    std::string documentPath_;
    // The run in progress reads the main document from its file, and whether it keeps
    // the tree.
    bool streamed_ = false;
    bool keepTree_ = true;
};

}  // namespace textscan
