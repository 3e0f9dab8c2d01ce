// The instance parser, pulled item by item. It is an LALR(1) parser written out by hand:
// each position below is a state of the grammar's automaton that reads a token (states
// that only reduce are folded into the transitions), and errors are recovered as yacc
// does, so that the same tokens give the same items, the same syntax errors at the same
// tokens and the same ends. The grammar, in yacc form, is kept beside the tests as the
// reference the differential test compares this parser with.
//
//   instance  : content                          (the instance is finished here)
//   content   : %empty | content start_tag | content end_tag | content data_item
//             | content declaration_item          (each item is handed over here)
//   start_tag : STAGO tag_group NAME attributes TAGC | STAGO NAME attributes TAGC
//             | STAGO TAGC | STAGO NAME attributes NET | STAGO error TAGC | STAGO error NET
//             | STAGO tag_group NAME error TAGC | STAGO NAME error TAGC | STAGO NAME error NET
//   end_tag   : ETAGO tag_group NAME TAGC | ETAGO NAME TAGC | ETAGO TAGC | ETAGO error TAGC
//   data_item : DATA | LINE_DATA | CHAR_REF | ENTITY_REF | MS_INCLUDE | MS_END
//             | MS_IGNORE MS_END
//   declaration_item : D_USEMAP map_name (NAME | tag_group | %empty) MDC
//             | D_USELINK (NAME | R_INITIAL | R_EMPTY | R_RESTORE) NAME MDC | COMMENT
//   attributes : %empty | attributes attribute
//   attribute : NAME VI attribute_value | attribute_value
//   attribute_value : R_DEFAULT | NAME | NUMBER | NAME_TOKEN | VALUE
//   tag_group : GROUP        map_name : NAME | R_EMPTY
//
// Error recovery: after an error no new one is reported until three tokens have been
// shifted; the parser falls back to the innermost tag being parsed ("error" after STAGO,
// STAGO NAME, STAGO tag_group NAME or ETAGO) and drops tokens until one can follow there;
// where there is none (content, declarations, marked sections), or at the end of input
// while dropping, it gives up.
#pragma once

#include <algorithm>
#include <cstdint>

#include "textscan/detail/sgml_instance_state.h"

namespace textscan::detail {

enum InstancePosition : uint8_t {
    kInContent,     // content •
    kAfterContent,  // instance finished; the token read there waits to be checked
    kEnded,         // accepted, or given up
    kStago,         // STAGO •
    kStagoError,    // STAGO error •
    kStagoName,     // STAGO NAME attributes •
    kStagoNameAttr, // STAGO NAME attributes NAME •     (VI, or the NAME was a value)
    kStagoNameVi,   // STAGO NAME attributes NAME VI •
    kStagoNameError,// STAGO NAME error •
    kGroup,         // STAGO tag_group •
    kGroupName,     // STAGO tag_group NAME attributes •
    kGroupNameAttr, // STAGO tag_group NAME attributes NAME •
    kGroupNameVi,   // STAGO tag_group NAME attributes NAME VI •
    kGroupNameError,// STAGO tag_group NAME error •
    kEtago,         // ETAGO •
    kEtagoError,    // ETAGO error •
    kEtagoName,     // ETAGO NAME •
    kEtagoGroup,    // ETAGO tag_group •
    kEtagoGroupName,// ETAGO tag_group NAME •
    kUseLink,       // D_USELINK •
    kUseLinkSet,    // D_USELINK link_set_name •
    kUseLinkName,   // D_USELINK link_set_name NAME •
    kUseMap,        // D_USEMAP •
    kUseMapName,    // D_USEMAP map_name •
    kUseMapNameName,// D_USEMAP map_name NAME •
    kUseMapGroup,   // D_USEMAP map_name tag_group •
    kIgnored,       // MS_IGNORE •
};

constexpr int kNoToken = -1;

// The item from the start of the opening token to the end of `last`, made in place of
// `last`.
inline void SpanItem(InstScanState& st, ItemValue& last, int32_t kind, const char* name) {
    const InstanceParserState& p = st.parser;
    if (!p.openValid || !last.valid) {
        last = ItemValue{};
        return;
    }
    int32_t offset = std::min(p.openOffset, last.offset);
    int32_t end = std::max(p.openOffset + p.openLength, last.offset + last.length);
    last = st.NewItem(offset, end - offset, kind, name);
}

inline void Open(InstanceParserState& p, const ItemValue& token) {
    p.openOffset = token.offset;
    p.openLength = token.length;
    p.openValid = token.valid;
}

// An error at `token` in position `at`: reports it unless recovering, and falls back to the
// position that shifts "error". Returns false when the parse gives up.
bool RecoverInstanceError(InstScanState& st, int& token);

// An item that could not be made ends the parse, except in the mode that builds nothing.
bool MissingInstanceItem(InstScanState& st, const ItemValue& item);

// Source: int(ItemValue* value, InstScanState& st), the next token's code and value.
template <class Source>
InstanceEvent ParseInstanceEvent(InstScanState& st, ItemValue& item, Source&& next) {
    InstanceParserState& p = st.parser;
    if (p.at == kEnded) return p.finished ? InstanceEvent::kFinish : InstanceEvent::kAbort;
    int token = p.lookahead;
    p.lookahead = kNoToken;
    if (p.at == kAfterContent) {
        p.at = kEnded;
        if (token != kTokEnd) {
            RecoverInstanceError(st, token);  // never finds a place to go on
            p.failed = true;
        }
        return InstanceEvent::kFinish;
    }
    // The token is used: shifted onto the parse.
    auto shift = [&] {
        token = kNoToken;
        if (p.errorShifts) --p.errorShifts;
    };
    // The finished item, in `item`, goes to the builder.
    auto give = [&](bool mayBeMissing) {
        p.at = kInContent;
        if (item.valid) return InstanceEvent::kItem;
        if (mayBeMissing && MissingInstanceItem(st, item)) {
            p.at = kEnded;
            p.failed = true;
            return InstanceEvent::kAbort;
        }
        return InstanceEvent::kEndDataRun;
    };
    auto kind = [&](int32_t k) {
        shift();
        if (item.valid) item.kind = k;
        return give(true);
    };
    auto span = [&](int32_t k, const char* name) {
        shift();
        SpanItem(st, item, k, name);
        return give(true);
    };
    auto dropped = [&] {
        shift();
        item = ItemValue{};
        return give(false);
    };
    for (;;) {
        if (token == kNoToken) {
            token = next(&item, st);
            if (token < 0) token = kTokEnd;
        }
        switch (p.at) {
        case kInContent:
            switch (token) {
            case kTokData: return kind(4);
            case kTokLineData: return kind(5);
            case kTokEntityRef: return kind(6);
            case kTokCharRef: return kind(7);
            case kTokComment:
            case kTokMsInclude:
            case kTokMsEnd: return kind(9);
            case kTokStago: Open(p, item); shift(); p.at = kStago; continue;
            case kTokEtago: Open(p, item); shift(); p.at = kEtago; continue;
            case kTokUseLink: Open(p, item); shift(); p.at = kUseLink; continue;
            case kTokUseMap: Open(p, item); shift(); p.at = kUseMap; continue;
            case kTokMsIgnore: Open(p, item); shift(); p.at = kIgnored; continue;
            default:
                // Whatever cannot go on the content ends the instance; it is checked to be
                // the end of input on the next call.
                p.at = kAfterContent;
                p.finished = true;
                p.lookahead = token;
                return InstanceEvent::kFinish;
            }
        case kStago:
            switch (token) {
            case kTokName: p.name = item.name; shift(); p.at = kStagoName; continue;
            case kTokTagc: return span(9, nullptr);
            case kTokGroup: shift(); p.at = kGroup; continue;
            default: break;
            }
            break;
        case kStagoError:
        case kGroupNameError:
        case kEtagoError:
            if (token == kTokTagc || (token == kTokNet && p.at == kStagoError)) return dropped();
            break;
        case kStagoNameAttr:
        case kGroupNameAttr:
            if (token == kTokVi) {
                shift();
                p.at = p.at == kStagoNameAttr ? kStagoNameVi : kGroupNameVi;
                continue;
            }
            // The name was a value; the token goes on the attributes.
            p.at = p.at == kStagoNameAttr ? kStagoName : kGroupName;
            [[fallthrough]];
        case kStagoName:
        case kGroupName:
            switch (token) {
            case kTokName:
                shift();
                p.at = p.at == kStagoName ? kStagoNameAttr : kGroupNameAttr;
                continue;
            case kTokNameToken:
            case kTokNumber:
            case kTokDefault:
            case kTokValue: shift(); continue;
            case kTokTagc:
                if (p.at == kStagoName) return span(1, p.name);
                return span(9, nullptr);
            case kTokNet:
                if (p.at == kStagoName) return span(1, p.name);
                break;
            default: break;
            }
            break;
        case kStagoNameVi:
        case kGroupNameVi:
            switch (token) {
            case kTokName:
            case kTokNameToken:
            case kTokNumber:
            case kTokDefault:
            case kTokValue:
                shift();
                p.at = p.at == kStagoNameVi ? kStagoName : kGroupName;
                continue;
            default: break;
            }
            break;
        case kStagoNameError:
            if (token == kTokTagc || token == kTokNet) return span(4, p.name);
            break;
        case kGroup:
            if (token == kTokName) {
                shift();
                p.at = kGroupName;
                continue;
            }
            break;
        case kEtago:
            switch (token) {
            case kTokName: p.name = item.name; shift(); p.at = kEtagoName; continue;
            case kTokTagc: return span(9, nullptr);
            case kTokGroup: shift(); p.at = kEtagoGroup; continue;
            default: break;
            }
            break;
        case kEtagoName:
            if (token == kTokTagc) return span(2, p.name);
            break;
        case kEtagoGroup:
            if (token == kTokName) {
                shift();
                p.at = kEtagoGroupName;
                continue;
            }
            break;
        case kEtagoGroupName:
            if (token == kTokTagc) return span(9, nullptr);
            break;
        case kUseLink:
            if (token == kTokName || token == kTokEmpty || token == kTokInitial ||
                token == kTokRestore) {
                shift();
                p.at = kUseLinkSet;
                continue;
            }
            break;
        case kUseLinkSet:
            if (token == kTokName) {
                shift();
                p.at = kUseLinkName;
                continue;
            }
            break;
        case kUseMap:
            if (token == kTokName || token == kTokEmpty) {
                shift();
                p.at = kUseMapName;
                continue;
            }
            break;
        case kUseMapName:
            if (token == kTokMdc) return span(9, nullptr);
            if (token == kTokName || token == kTokGroup) {
                p.at = token == kTokName ? kUseMapNameName : kUseMapGroup;
                shift();
                continue;
            }
            break;
        case kUseLinkName:
        case kUseMapNameName:
        case kUseMapGroup:
            if (token == kTokMdc) return span(9, nullptr);
            break;
        case kIgnored:
            if (token == kTokMsEnd) return span(9, nullptr);
            break;
        default: break;
        }
        // No position takes the token: a syntax error.
        if (!RecoverInstanceError(st, token)) {
            p.at = kEnded;
            p.failed = true;
            return InstanceEvent::kAbort;
        }
    }
}

}  // namespace textscan::detail
