/*
 * Finds the "<$...>" tags of two texts and reports, as byte positions, where their words stand
 * once the tags are replaced. ParseTags fills tags_, which ReplaceTags and CollectTagNames read
 * right after, so each parse overwrites the tags of the one before. MatchTemplateTags drives the
 * rest: it checks both texts while they are unchanged, replaces the source's tags, then the
 * translation's, and last brings the translation's entries into the order of the source's tags.
 * Failures travel as negative numbers, so a result's sign must be tested before it is used as a
 * count.
 */
#include "tq/import/template_tags.h"

#include <cstring>

#include "tq/import/import_messages.h"

namespace tq::imports {
namespace {

// The range 0x0A to 0x0D takes in line feed, vertical tab, form feed and carriage return.
bool IsSingleByteBlank(unsigned char c) { return c == ' ' || c == '\t' || (c >= 0x0A && c <= 0x0D); }

bool Contains(const std::vector<CString>& list, const CString& name) {
    for (const CString& entry : list) {
        if (entry == name) return true;
    }
    return false;
}

}  // namespace

// Three results share the broken-tag message. Counts and 0 fall to the default, so a successful
// result may be passed in as well.
unsigned TemplateTagMessageId(int result) {
    switch (result) {
        case kTemplateCountMismatch:
            return kMsgTemplateTagCount;
        case kTemplateDuplicateName:
            return kMsgTemplateTagDuplicate;
        case kTemplateNoPartner:
            return kMsgTemplateTagUnmatched;
        case kTemplateNameTooLong:
            return kMsgTemplateTagNameTooLong;
        case kTemplateBlankGap:
        case kTemplateBrokenTag:
        case kTemplateTooManyTags:
            return kMsgTemplateTagBroken;
        default:
            return 0;
    }
}

int CTemplateTagParser::ParseTags(const char* text) {
    tags_.clear();
    const CString all(text);
    int offset = 0;
    for (;;) {
        int open = all.Find("<$", offset);
        if (open < 0) break;
        int close = all.Find('>', open);
        if (close < 0) break;  // an unterminated tag and what follows it are text
        // A second "<$" ahead of the ">" means the first tag was not closed: "<$a <$b>" has open
        // 0, next 4 and close 7, and the whole parse is refused with an empty tag array.
        int next = all.Find("<$", open + 2);
        if (next >= 0 && next < close) {
            tags_.clear();
            return kTemplateBrokenTag;
        }
        TemplateTag tag;
        tag.start = open;
        tag.end = close;
        CString content = all.Mid(open + 1, close - open - 1);
        // The value is cut off before the slash is looked for, so a "/" inside the value stays
        // there: "<$a/b=c/d>" gives the value "c/d", then the option "/b" and the name "$a".
        int equals = content.Find('=');
        if (equals >= 0) {
            tag.value = content.Mid(equals + 1);
            content = content.Left(equals);
        }
        int slash = content.Find('/');
        if (slash >= 0) {
            tag.option = content.Mid(slash);
            content = content.Left(slash);
        }
        tag.name = content;
        tags_.push_back(std::move(tag));
        offset = close;
    }
    return static_cast<int>(tags_.size());
}

int CTemplateTagParser::ReplaceTags(CString& text, CorrespondenceArray* array,
                                    std::vector<CString>* names, bool useValue) {
    names->clear();
    int count = ParseTags(text);
    if (count <= 0) return count;
    if (count > kMaxCorrespondenceEntries) return kTemplateTooManyTags;
    // The tag offsets refer to the text as parsed, so the new text grows in a separate string and
    // replaces the old one after the last tag.
    CString result;
    int from = 0;
    for (int i = 0; i < count; ++i) {
        const TemplateTag& tag = tags_[static_cast<size_t>(i)];
        result += text.Mid(from, tag.start - from);
        names->push_back(tag.name);
        CorrespondenceEntry& entry = array->entries[i];
        entry.first = 0;
        // The position counts in the new text, not the old. With values used, "ab<$x=cd>e" becomes
        // "abcde" and its entry is {0, 2, 3}. Positions are kept in 16 bits, so they reach 32767
        // at most.
        entry.second = static_cast<int16_t>(result.GetLength());
        const CString& replacement = useValue ? tag.value : tag.option;
        result += replacement;
        entry.third = replacement.IsEmpty() ? -1 : static_cast<int16_t>(result.GetLength() - 1);
        from = tag.end + 1;
    }
    result += text.Mid(from);
    text = result;
    array->count = static_cast<int16_t>(count);
    return count;
}

int CTemplateTagParser::CollectTagNames(const char* text, CString* currentName,
                                        std::vector<CString>* list) {
    list->clear();
    // A broken tag makes the count negative; the loop then does not run and the last line hands
    // the failure on.
    int count = ParseTags(text);
    if (count > kMaxTemplateTags) return kTemplateTooManyTags;
    const CString all(text);
    for (int i = 0; i < count; ++i) {
        const TemplateTag& tag = tags_[static_cast<size_t>(i)];
        if (i > 0) {
            int gapStart = tags_[static_cast<size_t>(i - 1)].end + 1;
            CString gap = all.Mid(gapStart, tag.start - gapStart);
            // Tags that touch, as in "<$a><$b>", have an empty gap, which counts as blank too. The
            // test runs before currentName is set, so after this failure it still holds the name
            // of the earlier tag.
            if (IsBlankGap(gap)) return kTemplateBlankGap;
        }
        *currentName = tag.name;
        if (tag.name.GetLength() >= kMaxTemplateNameBytes) return kTemplateNameTooLong;
        if (Contains(*list, tag.name)) return kTemplateDuplicateName;
        list->push_back(tag.name);
    }
    return count;
}

int CTemplateTagParser::CheckTagNames(const char* source, const char* translation, CString* work) {
    std::vector<CString> sourceNames;
    std::vector<CString> translationNames;
    int sourceCount = CollectTagNames(source, work, &sourceNames);
    if (sourceCount < 0) return sourceCount;
    int translationCount = CollectTagNames(translation, work, &translationNames);
    if (translationCount < 0) return translationCount;
    if (sourceCount != translationCount) return kTemplateCountMismatch;
    // Looking from the source's side is enough: both lists have the same length and hold no name
    // twice, so if each source name is found, no translation name is left over.
    for (const CString& name : sourceNames) {
        if (!Contains(translationNames, name)) return kTemplateNoPartner;
    }
    return 0;
}

int CTemplateTagParser::MatchTemplateTags(CString& source, CString& translation,
                                          CorrespondenceArray* sourceArray,
                                          CorrespondenceArray* translationArray,
                                          std::vector<CString>* names) {
    CString work;
    int check = CheckTagNames(source, translation, &work);
    if (check < 0 && check != kTemplateBlankGap) return check;
    // A blank gap in the source ends the checks early, so the translation's number of
    // tags was never looked at: refuse a text with more tags than the tables hold.
    if (check == kTemplateBlankGap) {
        if (ParseTags(source) > kMaxTemplateTags || ParseTags(translation) > kMaxTemplateTags)
            return kTemplateTooManyTags;
    }
    names->clear();
    std::vector<CString> sourceNames;
    std::vector<CString> translationNames;
    CorrespondenceArray working;
    int sourceCount = ReplaceTags(source, sourceArray, &sourceNames, true);
    int translationCount = ReplaceTags(translation, &working, &translationNames, false);
    if (sourceCount != translationCount) {
        names->clear();
        return 0;
    }
    if (sourceCount <= 0) {
        translationArray->count = 0;
        return 0;
    }
    // Keeps a translation tag from serving two source tags. Repeated names can get here after a
    // tolerated blank gap, since that ended the checks: "$a", "$a" against "$a", "$a" pairs first
    // with first and second with second.
    std::vector<bool> paired(static_cast<size_t>(translationCount), false);
    int written = 0;
    for (int i = 0; i < sourceCount; ++i) {
        int partner = -1;
        for (int j = 0; j < translationCount; ++j) {
            if (!paired[static_cast<size_t>(j)] &&
                sourceNames[static_cast<size_t>(i)].CompareNoCase(
                    translationNames[static_cast<size_t>(j)]) == 0) {
                partner = j;
                break;
            }
        }
        if (partner >= 0) {
            paired[static_cast<size_t>(partner)] = true;
            names->push_back(translationNames[static_cast<size_t>(partner)]);
            // Entry i must belong to source tag i. With source tags $a, $b and translation tags
            // $b, $a, entry 0 is taken from working entry 1 and entry 1 from working entry 0.
            translationArray->entries[i] = working.entries[partner];
        } else {
            names->push_back(sourceNames[static_cast<size_t>(i)]);
            translationArray->entries[i] = CorrespondenceEntry{0, -1, -1};
        }
        written = i + 1;
    }
    // Translation tags without a partner follow the source's entries, marked {0, -1, -1}, so the
    // result can exceed the number of source tags.
    for (int j = 0; j < translationCount; ++j) {
        if (paired[static_cast<size_t>(j)]) continue;
        names->push_back(translationNames[static_cast<size_t>(j)]);
        translationArray->entries[written++] = CorrespondenceEntry{0, -1, -1};
    }
    translationArray->count = static_cast<int16_t>(written);
    return written;
}

int CTemplateTagParser::IsBlankGap(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        if (IsSingleByteBlank(*p)) {
            // Looking at p[1] stays inside the text, because p[0] is not the terminator and p[1]
            // is at worst that terminator.
            ++p;
        } else if (p[0] == 0x81 && p[1] == 0x40) {
            p += 2;
        } else {
            return 0;
        }
    }
    return 1;
}

}  // namespace tq::imports
