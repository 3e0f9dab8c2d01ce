// The inline tags of one sentence of an HTML page: lifted out before the sentence goes
// to the engine, normalised and packed into the correspondence array the engine carries
// them in, and put back into the translation. Every operation is linear in the text and
// the tags (up to sorting), so a sentence of many thousands of tags costs no more than
// its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parlink2wemble/tag_tables.h"

namespace plk {

// One inline tag (or pair of tags) of a sentence; positions are byte offsets, -1 when the
// engine reported no place for it.
struct TagPair {
    int64_t openPos = 0;
    uint32_t openLen = 0;
    std::string openText;
    int64_t closePos = 0;
    uint32_t closeLen = 0;
    std::string closeText;
};

// Lifts the inline tags the tag table names (and any stray "<...>") out of the sentence,
// leaving the bare text; positions refer to it. In display-both mode only links and line
// breaks are kept.
void LiftInlineTags(std::string& text, std::vector<TagPair>& pairs, bool displayBoth, const TagTablePair& tables);
// Puts the tags back into a text (the translation), one after the other in list order, as
// if each insertion moved the places of the tags still to come; pairs without a place (a
// negative position) go to its start, places beyond the end are its end, and a closing
// place before the opening one is the opening one. A tag never splits a character or a
// character reference.
void ApplyTagInsertions(std::string& text, std::vector<TagPair>& pairs);

// Most pairs the engine's correspondence array carries.
inline constexpr size_t kMaxCarriedTags = 32;
// Before packing: empty elements go back into the sentence, pairs at the same places
// merge, the rest sorted outer before inner.
void NormaliseTagPairs(std::string& sentence, std::vector<TagPair>& pairs);
// The packed correspondence array of the pairs (count, then kind, start, end per pair).
std::string PackTagPairs(const std::vector<TagPair>& pairs, bool japaneseSource);
// Takes the new places from the engine's answer; false (nothing changed) when it does
// not hold one entry per pair.
bool UnpackTagPairs(std::string_view answer, std::vector<TagPair>& pairs);
// Marks every pair as having no place, so that its tags go to the start of the translation.
void UnplaceTagPairs(std::vector<TagPair>& pairs);

}  // namespace plk
