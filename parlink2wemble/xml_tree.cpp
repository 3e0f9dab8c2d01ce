/*
 * Parses a whole XML document in one Expat pass and keeps it as a tree of elements. Builder's
 * callbacks follow the nesting with a stack of open elements, and LoadText moves the finished tree
 * into root_ when the parse succeeds. A load first drops the earlier tree, so after a failure
 * root() is null and error() tells why.
 */
#include "parlink2wemble/xml_tree.h"

#include <expat.h>

#include <climits>

#include "parlink2wemble/text_functions.h"

namespace plk {

namespace {

struct Builder {
    XML_Parser parser = nullptr;
    std::unique_ptr<XmlElement> root;
    // The path from the root to the innermost open element. The pointers don't own anything: the
    // tree does, and since children are held by unique_ptr, a growing child vector doesn't move
    // the elements.
    std::vector<XmlElement*> open;
    bool tooDeep = false;

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<Builder*>(data);
        // With 256 elements open, the 257th level is refused. Stopping with XML_FALSE can't be
        // resumed and makes XML_Parse report an error.
        if (static_cast<int>(self->open.size()) >= XmlTree::kMaxDepth) {
            self->tooDeep = true;
            XML_StopParser(self->parser, XML_FALSE);
            return;
        }
        auto element = std::make_unique<XmlElement>();
        element->name = name;
        // Expat passes names and values in turn, ended by a null pointer.
        for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) element->attributes.emplace_back(a[0], a[1]);
        XmlElement* raw = element.get();
        if (self->open.empty()) {
            self->root = std::move(element);
        } else {
            self->open.back()->children.push_back(std::move(element));
        }
        self->open.push_back(raw);
    }

    static void OnEnd(void* data, const XML_Char*) {
        auto* self = static_cast<Builder*>(data);
        if (!self->open.empty()) self->open.pop_back();
    }

    static void OnText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Builder*>(data);
        // Expat may deliver one run of text in several pieces, so it is appended. Text around
        // child elements is joined: a<b/>c gives "ac".
        if (!self->open.empty() && length > 0) self->open.back()->text.append(text, static_cast<size_t>(length));
    }
};

}  // namespace

const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes)
        if (key == attributeName) return &value;
    return nullptr;
}

bool XmlTree::LoadFile(const std::string& path) {
    auto text = ReadFileText(path);
    if (!text) {
        root_.reset();
        error_ = Error{0, 0, 0, "cannot read " + path};
        return false;
    }
    return LoadText(*text);
}

bool XmlTree::LoadText(std::string_view text) {
    root_.reset();
    error_ = Error{};
    // XML_Parse takes its length as an int, hence the second bound.
    if (text.size() > kMaxFileBytes || text.size() > static_cast<size_t>(INT_MAX)) {
        error_ = Error{0, 0, 0, "file too large"};
        return false;
    }
    Builder builder;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        error_ = Error{0, 0, 0, "out of memory"};
        return false;
    }
    builder.parser = parser;
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, &Builder::OnStart, &Builder::OnEnd);
    XML_SetCharacterDataHandler(parser, &Builder::OnText);
    XML_Status status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    bool ok = status == XML_STATUS_OK && builder.root;
    if (!ok) {
        XML_Error code = XML_GetErrorCode(parser);
        // Code 0 marks the depth limit as this class's own refusal; Expat itself would just report
        // an aborted parse.
        error_.code = builder.tooDeep ? 0 : static_cast<int>(code);
        // The position has to be read before the parser is freed.
        error_.line = XML_GetCurrentLineNumber(parser);
        error_.column = XML_GetCurrentColumnNumber(parser);
        error_.message = builder.tooDeep ? "elements nested too deeply" : XML_ErrorString(code);
    }
    XML_ParserFree(parser);
    if (ok) root_ = std::move(builder.root);
    return ok;
}

}  // namespace plk
