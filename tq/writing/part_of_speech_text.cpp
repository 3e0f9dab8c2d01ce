/*
 * Turns a checked sentence into two-line blocks, words above and their part-of-speech tags below.
 * BuildPartOfSpeechText walks the word records up to the first empty one, has PartOfSpeechTag
 * spell each record's codes through the name table, and pads word and tag to one width so the
 * columns line up. A full block is flushed to the output, which is cut at a fixed byte limit.
 */
#include "tq/writing/part_of_speech_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engines/grammar/gcs_api.h"
#include "tq/writing/grammar_check.h"

namespace tq {

const char* PartOfSpeechName(uint8_t code) {
    // The code is the index, so an entry added or dropped in the middle renames the codes after
    // it.
    static const std::array<const char*, 69> kNames = {
        "", "punct", "art", "det", "det,conj", "adj", "adj,comp", "adj,sup", "n,sg",
        "n,sg-pos", "n,pl", "n,pl-pos", "n,inv", "n,sg,prop", "n,sg-pos,prop", "n,pl,prop",
        "n,pl-pos,prop", "pro", "pos-pro", "pos_adj", "pro,sg-refl", "pro,pl-refl", "pro,obj",
        "pro,3sg-nom", "pro,nom", "be,inf", "be,1sg-pres", "be,pres", "be,3sg-pres",
        "be,sg_past", "be,pl_past", "be,past-part", "be,pres-part", "do,inf", "do,pres",
        "do,3sg-pres", "do,sim-past", "do,past-part", "do,pres-part", "have,inf", "have,pres",
        "have,3sg-pres", "have,sim-past", "have,past-part", "have,pres-part", "v,inf", "v,pres",
        "v,3sg-pres", "v,sim-past", "v,past-part", "v,pres-part", "modal-aux", "inf_to", "adv",
        "adv,comp", "adv,sup", "prep", "c-conj", "s-conj", "card-num", "ord-num", "w-det",
        "w-pos", "w-obj", "w-nom", "w_adv", "not", "excl", "phrase"};
    return code < kNames.size() ? kNames[code] : "";
}

std::string PartOfSpeechTag(const uint8_t codes[3]) {
    std::string tag = "(";
    tag += PartOfSpeechName(codes[0]);
    // A zero code ends the list, so {5, 0, 53} gives "(adj)"; a zero in first place gives "()".
    for (int i = 1; i < 3 && codes[i] != 0; ++i) {
        tag += " + ";
        tag += PartOfSpeechName(codes[i]);
    }
    return tag + ")";
}

std::string BuildPartOfSpeechText(const GcsUser& user) {
    std::string out;
    std::string wordLine, tagLine;
    auto append = [&out](const std::string& text) {
        // The inner min keeps the subtraction from wrapping below zero once the output is full;
        // room is then 0 and nothing more is added.
        size_t room = kPartOfSpeechBytes - 1 - std::min<size_t>(out.size(), kPartOfSpeechBytes - 1);
        out += text.substr(0, room);
    };
    for (int i = 0; i < kGcsMaxWords && user.words[i].text[0] != '\0'; ++i) {
        // strnlen bounds the read for a word that fills its field with no terminating zero.
        std::string word(user.words[i].text, strnlen(user.words[i].text, kGcsWordText));
        std::string tag = PartOfSpeechTag(user.words[i].partOfSpeech);
        size_t width = std::max(word.size(), tag.size());
        auto centre = [width](const std::string& text) {
            // An odd blank goes to the right: "is" over the 13 bytes of "(be,3sg-pres)" has pad
            // 11, so 5 blanks before and 6 after, then the column's separating blank.
            size_t pad = width - text.size();
            return std::string(pad / 2, ' ') + text + std::string(pad - pad / 2, ' ') + " ";
        };
        // The trailing blank of the new column is not counted, hence the + 1 on both sides. The
        // empty test keeps a wide first word from flushing an empty block.
        if (!wordLine.empty() && wordLine.size() + width + 1 > kPartOfSpeechLineWidth + 1) {
            append(wordLine + "\n" + tagLine + "\n\n");
            wordLine = " ";
            tagLine = " ";
        }
        wordLine += centre(word);
        tagLine += centre(tag);
    }
    append(wordLine + "\n" + tagLine);
    return out;
}

}  // namespace tq
