// The HTML tag tables of the client library and the reader context in which the SGML
// reader parses a page. Table files ("htmltran.tbl", "htmlignr.tbl", "htmlrmv.tbl") are
// text, one tag a line: the bare name, its start tag, or its start and end tag ("<b></b>"
// marks B paired, its end tag belonging to it); "#" starts a comment line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textscan/keyed_list.h"
#include "textscan/sgml_reader.h"
#include "textscan/tag_list.h"

namespace plk {

// The tag table or the ignore table: names (compared without regard to case) with a paired flag.
class TagTable {
  public:
    TagTable() = default;
    explicit TagTable(const char* path) { Load(path); }
    virtual ~TagTable() = default;
    TagTable(const TagTable&) = delete;
    TagTable& operator=(const TagTable&) = delete;

    // One line into an entry: 0, or -1 for a line without a token.
    static int ParseLine(std::string_view line, textscan::NameValueRecord& entry);
    // Replaces the entries with those of the file; answers their number (0 without a file).
    int32_t Load(const char* path);
    // Whether the name is listed; *paired gets its flag.
    bool Find(const char* name, uint8_t* paired = nullptr) const;
    int32_t count() const { return list_->count(); }

  private:
    std::unique_ptr<textscan::TagList> list_ = std::make_unique<textscan::TagList>();
};

// The removal table: its lines name tags whose markup is deleted before a page is parsed;
// the SGML layer's tag list reads and applies it.
using TagRemovalTable = textscan::TagList;

// The tag table and the ignore table (either may be absent); the tag tokenizer consults
// only the first.
class TagTablePair {
  public:
    TagTablePair(const char* tagTablePath, const char* ignoreTablePath);
    const TagTable* tags() const { return tags_.get(); }
    const TagTable* ignore() const { return ignore_.get(); }

  private:
    std::unique_ptr<TagTable> tags_;
    std::unique_ptr<TagTable> ignore_;
};

// The SGML reader of one page parse with the two tables attached: the reader marks the
// elements the tag table names as belonging to sentences and leaves out those the ignore
// table names.
class HtmlReaderContext {
  public:
    explicit HtmlReaderContext(textscan::MessageSink* sink) : reader_(sink) {}
    void AttachTagTables(const char* tagTablePath, const char* ignoreTablePath) {
        reader_.LoadTagLists(tagTablePath, ignoreTablePath);
    }
    textscan::SgmlReader& reader() { return reader_; }

  private:
    textscan::SgmlReader reader_;
};

}  // namespace plk
