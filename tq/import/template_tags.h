// Template tags: the open places of a prepared translation. A tag is "<$name>", with
// an optional "/option" and "=value" before the ">". In the source a tag carries the
// words to translate as its value; in the prepared translation the tag of the same name
// marks where the translated words go. Before a Japanese-to-English step the translation
// run converts both texts and gets back where each tag's words stand on either side.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/correspondence.h"

namespace tq::imports {

struct TemplateTag {
    CString name;    // with its leading "$"
    CString option;  // from the first "/" of the name part, the "/" included
    CString value;   // after the first "="
    int32_t start = -1;  // byte position of "<"
    int32_t end = -1;    // byte position of ">"
};

// Results of the checks, and the message each one shows.
inline constexpr int kTemplateCountMismatch = -1;
inline constexpr int kTemplateDuplicateName = -2;
inline constexpr int kTemplateBlankGap = -3;
inline constexpr int kTemplateNoPartner = -4;
inline constexpr int kTemplateNameTooLong = -5;
inline constexpr int kTemplateBrokenTag = -6;
inline constexpr int kTemplateTooManyTags = -7;
// A text holds at most this many tags; names are shorter than this many bytes.
inline constexpr int kMaxTemplateTags = 10;
inline constexpr int kMaxTemplateNameBytes = 64;

// The message id of a negative result of MatchTemplateTags (0 for other values).
unsigned TemplateTagMessageId(int result);

class CTemplateTagParser {
  public:
    // Number of tags (the tag array is refilled), or -6 when "<$" opens inside a tag. A
    // "<$" without a ">" after it ends the parse; the tags before it stand.
    int ParseTags(const char* text);
    // Replaces each tag by its value (useValue) or its option; entry i of `array` is
    // {0, first byte, last byte} of what replaced tag i (last -1 when nothing did).
    // Number of tags; the parse's result when it is 0 or less (text and array untouched);
    // -7 for more tags than the array holds.
    int ReplaceTags(CString& text, CorrespondenceArray* array, std::vector<CString>* names,
                    bool useValue);
    // The names of the tags in order: -7 more than 10 tags, -6 a broken tag, -3 only
    // blanks between two tags, -5 a name of 64 bytes or more, -2 a name twice.
    int CollectTagNames(const char* text, CString* currentName, std::vector<CString>* list);
    // 0, or -1 different numbers of tags, -4 a source name missing in the translation,
    // or the first failure of CollectTagNames (source first).
    int CheckTagNames(const char* source, const char* translation, CString* work);
    // Converts both texts (the source's tags by their values, the translation's by their
    // options) and pairs the tags by name. The number of entries in the translation
    // array; 0 when nothing was converted; a negative check result (-3 is tolerated).
    int MatchTemplateTags(CString& source, CString& translation, CorrespondenceArray* sourceArray,
                          CorrespondenceArray* translationArray, std::vector<CString>* names);
    // 1 when the text holds nothing but blanks and full-width spaces.
    static int IsBlankGap(const char* text);

    const std::vector<TemplateTag>& tags() const { return tags_; }

  private:
    std::vector<TemplateTag> tags_;
};

}  // namespace tq::imports
