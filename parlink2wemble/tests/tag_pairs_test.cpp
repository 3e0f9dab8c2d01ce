// The inline tags of a sentence lifted, normalised and put back in one pass each, checked
// against the one-at-a-time forms they replace (each tag cut or inserted in turn, every
// other place moved after it) on random sentences of tags, strays, double-byte characters
// and references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/html_tag_tokenizer.h"
#include "parlink2wemble/tag_pairs.h"
#include "parlink2wemble/tests/plk_fixture.h"

namespace plk_testing {
namespace {

using plk::TagPair;

// The one-at-a-time forms: quadratic, kept here as the meaning of the fast ones.
namespace one_at_a_time {

// Checks three operations on a sentence's inline tags: lifting them out into TagPair records,
// normalising those records, and inserting the tags into a translation. The one_at_a_time
// functions do each edit separately and move all other positions after it, which makes them slow
// but easy to follow. The random tests give the same input to them and to the plk functions and
// require equal results; a last test uses hand-written cases. Positions are byte offsets into
// Shift-JIS text, so insertion has to avoid landing inside a two-byte character or a character
// reference.
size_t CharStartAt(std::string_view text, size_t at) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i + plk::CharLengthAt(text, i);
        if (next > at) return i;
        i = next;
    }
    return text.size();
}

// The bytes that may stand between the ampersand and the semicolon of a reference, named or
// numeric.
bool IsReferenceChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#';
}

// Moves a wanted place back to the start of its character, and then to the ampersand if it lies
// inside a reference. In "x&amp;y" a wanted 3 walks back to the ampersand at 1, finds the
// semicolon at 5 and gives 1. A wanted 6, just after the semicolon, stays 6.
size_t InsertionPoint(std::string_view text, int64_t wanted) {
    // Clamping first lets callers pass places before the start or past the end; the text's size
    // itself comes back unchanged.
    size_t at = CharStartAt(text, static_cast<size_t>(std::clamp<int64_t>(wanted, 0, text.size())));
    size_t back = at;
    while (back > 0 && at - back < 32 && IsReferenceChar(text[back - 1])) --back;
    // The walk back covers at most 32 bytes. If it does not stop right after an ampersand, the
    // place is in ordinary text and stands.
    if (back == 0 || text[back - 1] != '&') return at;
    size_t forward = at;
    while (forward < text.size() && IsReferenceChar(text[forward])) ++forward;
    // An ampersand without a closing semicolon is plain text, so the place may stay behind it.
    return forward < text.size() && text[forward] == ';' ? back - 1 : at;
}

// Works in two passes: the tags the tokenizer reports are cut together, then any markup left over
// is cut piece by piece as strays. For "a<b>c</b>" the cuts are 3 bytes at 1 and 4 bytes at 5,
// leaving "ac" with the opening place at 1 and the closing place at 5 - 3 = 2.
void LiftInlineTags(std::string& text, std::vector<TagPair>& pairs, const plk::TagTablePair& tables) {
    pairs.clear();
    if (text.empty()) return;
    plk::HtmlTagTokenizer tokenizer;
    tokenizer.SetText(text);
    tokenizer.SetTagTables(&tables);
    tokenizer.Tokenize(true);
    const int64_t end = static_cast<int64_t>(text.size());
    std::vector<std::pair<int64_t, uint32_t>> cuts;
    for (const plk::TagItem& item : tokenizer.items()) {
        TagPair pair;
        if (!item.startTag.empty()) {
            pair.openPos = item.startTag.start;
            pair.openLen = item.startTag.length;
            pair.openText = text.substr(item.startTag.start, item.startTag.length);
            cuts.emplace_back(pair.openPos, pair.openLen);
        }
        if (!item.endTag.empty()) {
            pair.closePos = item.endTag.start;
            pair.closeLen = item.endTag.length;
            pair.closeText = text.substr(item.endTag.start, item.endTag.length);
            cuts.emplace_back(pair.closePos, pair.closeLen);
        } else {
            // A tag without an end tag reaches to the end of the text. This is the old end; the
            // adjustment below turns it into the end of the bare text.
            pair.closePos = end;
        }
        pairs.push_back(std::move(pair));
    }
    std::sort(cuts.begin(), cuts.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Two items may name a tag at the same start. It must count once, or the places after it would
    // move back twice.
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](auto& a, auto& b) { return a.first == b.first; }),
               cuts.end());
    // Sums the cuts that start strictly before a position, so a tag does not move its own place.
    // The early break relies on the cuts being sorted.
    auto cutBefore = [&cuts](int64_t position) {
        int64_t total = 0;
        for (auto& c : cuts) {
            if (c.first >= position) break;
            total += c.second;
        }
        return total;
    };
    std::string bare;
    int64_t copied = 0;
    for (auto& c : cuts) {
        // A cut that starts inside a stretch already removed is skipped; otherwise the length
        // passed to append would be negative.
        if (c.first < copied) continue;
        bare.append(text, copied, c.first - copied);
        copied = c.first + c.second;
    }
    if (copied < end) bare.append(text, copied, std::string::npos);
    for (TagPair& pair : pairs) {
        pair.openPos -= cutBefore(pair.openPos);
        pair.closePos -= cutBefore(pair.closePos);
    }
    text = std::move(bare);
    // Second pass, over the bare text. The search position never moves back, so a "<" once taken
    // as text stays text, even if a later cut puts a letter right after it.
    for (size_t from = 0;;) {
        size_t s = text.find('<', from);
        if (s == std::string::npos) break;
        const char next = s + 1 < text.size() ? text[s + 1] : '\0';
        if (!std::isalpha(static_cast<unsigned char>(next)) && next != '/' && next != '!' && next != '?') {
            from = s + 1;  // text, not markup
            continue;
        }
        size_t close = text.find('>', s);
        // A tag that never closes takes the rest of the text with it.
        size_t e = close == std::string::npos ? text.size() : close + 1;
        int64_t length = static_cast<int64_t>(e - s);
        TagPair stray;
        stray.openPos = static_cast<int64_t>(s);
        stray.openText = text.substr(s, e - s);
        stray.openLen = static_cast<uint32_t>(length);
        text.erase(s, e - s);
        for (TagPair& pair : pairs) {
            for (int64_t* p : {&pair.openPos, &pair.closePos}) {
                // A place at or after the removed stretch moves back by its length; one strictly
                // inside falls to where the stretch began. This applies to strays lifted earlier
                // as well, so their closing places keep to the shrinking end.
                if (*p >= static_cast<int64_t>(e)) {
                    *p -= length;
                } else if (*p > static_cast<int64_t>(s)) {
                    *p = static_cast<int64_t>(s);
                }
            }
        }
        // Taken after the erase, so that it is the end of the shortened text.
        stray.closePos = static_cast<int64_t>(text.size());
        pairs.push_back(std::move(stray));
        // The text after the stray has moved down to s, so the search goes on from there and not
        // from e.
        from = s;
    }
}

// Inserts the pairs in list order, opening tag before closing tag, and keeps the places of all
// pairs current after each insertion. A later pair can therefore read its own places directly from
// the changed text.
void ApplyTagInsertions(std::string& text, std::vector<TagPair>& pairs) {
    for (TagPair& pair : pairs) {
        // If either place is missing, the tags can't enclose anything, so they are joined into one
        // text and put at the start.
        if (pair.openPos == -1 || pair.closePos == -1) {
            pair.openText += pair.closeText;
            pair.closeText.clear();
            pair.openPos = pair.closePos = 0;
        }
        // Lengths are taken afresh from the texts, as the joining above may have changed them and
        // the shifts below depend on them.
        pair.openLen = static_cast<uint32_t>(pair.openText.size());
        pair.closeLen = static_cast<uint32_t>(pair.closeText.size());
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        TagPair& pair = pairs[i];
        if (!pair.openText.empty()) {
            int64_t at = static_cast<int64_t>(InsertionPoint(text, pair.openPos));
            text.insert(static_cast<size_t>(at), pair.openText);
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (k == i) continue;
                // Strictly greater, so a pair opening at the same place stays put and its tag
                // later lands in front of this one. With the closing test below using >=, two
                // pairs over all of "ab", first b and then i, give "<i><b>ab</b></i>": later pairs
                // wrap earlier ones.
                if (pairs[k].openPos > at) pairs[k].openPos += pair.openLen;
                if (pairs[k].closePos > at) pairs[k].closePos += pair.openLen;
            }
            // The pair's own closing place moves even when it equals the opening place, so the
            // closing tag follows the opening one.
            pair.closePos += pair.openLen;
        }
        if (!pair.closeText.empty()) {
            int64_t at = static_cast<int64_t>(InsertionPoint(text, pair.closePos));
            text.insert(static_cast<size_t>(at), pair.closeText);
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (k == i) continue;
                // Here equal places do move, so another pair that ends or starts at this point
                // goes after the closing tag.
                if (pairs[k].openPos >= at) pairs[k].openPos += pair.closeLen;
                if (pairs[k].closePos >= at) pairs[k].closePos += pair.closeLen;
            }
        }
    }
}

// Writes empty elements into the sentence as text, merges pairs that cover the same range, and
// sorts what is left. The order matters: the insertions move places, so ranges can be compared
// only after them.
void NormaliseTagPairs(std::string& sentence, std::vector<TagPair>& pairs) {
    for (size_t i = 0; i < pairs.size(); ++i) {
        TagPair& pair = pairs[i];
        if (pair.openPos != pair.closePos) continue;
        // Without any tag text there is nothing to write, so the pair keeps its empty range.
        if (pair.openText.empty() && pair.closeText.empty()) continue;
        const int64_t at = std::clamp<int64_t>(pair.openPos, 0, sentence.size());
        std::string inserted = pair.openText + pair.closeText;
        sentence.insert(static_cast<size_t>(at), inserted);
        const int64_t moved = static_cast<int64_t>(inserted.size());
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (k == i) continue;
            // Places at the insertion point move too, so a range starting there begins after the
            // inserted tag, and a later empty element at the same place follows this one.
            if (pairs[k].openPos >= at) pairs[k].openPos += moved;
            if (pairs[k].closePos >= at) pairs[k].closePos += moved;
        }
        // The pair now spans the inserted text and carries no tags. A "<br>" at 1 in "ab" gives
        // "a<br>b" with the range 1 to 5, and its texts are cleared so that it can't be inserted a
        // second time.
        pair.openPos = at;
        pair.closePos = at + moved;
        pair.openText.clear();
        pair.closeText.clear();
        pair.openLen = pair.closeLen = 0;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The index advances only when nothing is erased, since erasing brings the next pair into
        // slot k.
        for (size_t k = i + 1; k < pairs.size();) {
            if (pairs[k].openPos != pairs[i].openPos || pairs[k].closePos != pairs[i].closePos) {
                ++k;
                continue;
            }
            pairs[i].openText += pairs[k].openText;
            // Opening texts are appended and closing texts prepended, so the merged tags still
            // nest: "<b>" and "<i>" become "<b><i>" and "</i></b>".
            pairs[i].closeText = pairs[k].closeText + pairs[i].closeText;
            pairs[i].openLen += pairs[k].openLen;
            pairs[i].closeLen += pairs[k].closeLen;
            pairs.erase(pairs.begin() + static_cast<ptrdiff_t>(k));
        }
    }
    // Orders by opening place, with the longer range first when two open together, so an enclosing
    // pair comes before the one inside it.
    std::stable_sort(pairs.begin(), pairs.end(), [](const TagPair& a, const TagPair& b) {
        if (a.openPos != b.openPos) return a.openPos < b.openPos;
        return a.closePos > b.closePos;
    });
}

}  // namespace one_at_a_time

// Turns the text, place and length of both tags into one string, so that a single comparison
// covers every field and a failure prints them: "[<b>@0/3 </b>@2/4]".
std::string Shown(const std::vector<TagPair>& pairs) {
    std::string out;
    for (const TagPair& p : pairs) {
        out += "[" + p.openText + "@" + std::to_string(p.openPos) + "/" + std::to_string(p.openLen) + " " +
               p.closeText + "@" + std::to_string(p.closePos) + "/" + std::to_string(p.closeLen) + "]";
    }
    return out;
}

class TagPairsTest : public PlkFixture {
  protected:
    TagPairsTest() : tables_((DataFolder() + "htmltran.tbl").c_str(), nullptr) {}

    template <class Pick>
    std::string Joined(int pieces, Pick pick) {
        std::string text;
        for (int i = 0; i < pieces; ++i) text += pick();
        return text;
    }
    std::string Any(const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    }
    int64_t Between(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }

    plk::TagTablePair tables_;
    // The seed is constant and each test gets a new fixture, so a failing round comes up again on
    // the next run with the same library.
    std::mt19937 random_{26};
    // Words, blanks, a double-byte character, references, and tags the table lists
    // (paired and not), does not list, or that never close.
    const std::vector<std::string> textPieces_ = {
        "cat", " ", "big", Sjis("猫"), Sjis("大きい"), "&amp;", "&#233;", "&", ";", "x"};
    const std::vector<std::string> tagPieces_ = {
        "<b>", "</b>", "<a href=\"c.html\">", "</a>", "<br>", "<i>", "</i>", "<custom x=1>",
        "<", ">", "< b", "</span>", "<span class=q>", "<open"};
    // The empty string yields pairs lacking one tag or both. Opening and closing texts are drawn
    // separately and need not match.
    const std::vector<std::string> tags_ = {"<b>", "</b>", "<a href=z>", "</a>", "<br>", "", "<i>", "</i>"};
};

TEST_F(TagPairsTest, LiftingMatchesTheOneAtATimeForm) {
    for (int round = 0; round < 3000; ++round) {
        const std::string sentence = Joined(static_cast<int>(Between(0, 24)), [&] {
            // About one piece in three is a tag, which leaves enough text between tags for the
            // places to differ.
            return Between(0, 2) == 0 ? Any(tagPieces_) : Any(textPieces_);
        });
        std::string fast = sentence, reference = sentence;
        std::vector<TagPair> fastPairs, referencePairs;
        plk::LiftInlineTags(fast, fastPairs, false, tables_);
        one_at_a_time::LiftInlineTags(reference, referencePairs, tables_);
        ASSERT_EQ(fast, reference) << sentence;
        ASSERT_EQ(Shown(fastPairs), Shown(referencePairs)) << sentence;
    }
}

TEST_F(TagPairsTest, NormalisingMatchesTheOneAtATimeForm) {
    for (int round = 0; round < 3000; ++round) {
        const std::string sentence = Joined(static_cast<int>(Between(0, 12)), [&] { return Any(textPieces_); });
        const int64_t size = static_cast<int64_t>(sentence.size());
        std::vector<TagPair> pairs;
        for (int64_t n = Between(0, 9); n > 0; --n) {
            TagPair pair;
            pair.openPos = Between(0, size + 2);
            // Empty elements, and pairs sharing their places, often.
            pair.closePos = Between(0, 2) == 0 ? pair.openPos : Between(pair.openPos, size + 2);
            // One time in four the pair takes the places of the one before it, as equal ranges are
            // what the merge step works on.
            if (!pairs.empty() && Between(0, 3) == 0) {
                pair.openPos = pairs.back().openPos;
                pair.closePos = pairs.back().closePos;
            }
            pair.openText = Any(tags_);
            pair.closeText = Any(tags_);
            pair.openLen = static_cast<uint32_t>(pair.openText.size());
            pair.closeLen = static_cast<uint32_t>(pair.closeText.size());
            pairs.push_back(pair);
        }
        std::string fast = sentence, reference = sentence;
        std::vector<TagPair> fastPairs = pairs, referencePairs = pairs;
        plk::NormaliseTagPairs(fast, fastPairs);
        one_at_a_time::NormaliseTagPairs(reference, referencePairs);
        ASSERT_EQ(fast, reference) << Shown(pairs);
        ASSERT_EQ(Shown(fastPairs), Shown(referencePairs)) << Shown(pairs);
    }
}

TEST_F(TagPairsTest, PuttingBackMatchesTheOneAtATimeForm) {
    for (int round = 0; round < 5000; ++round) {
        const std::string translation = Joined(static_cast<int>(Between(0, 12)), [&] { return Any(textPieces_); });
        const int64_t size = static_cast<int64_t>(translation.size());
        std::vector<TagPair> pairs;
        for (int64_t n = Between(0, 9); n > 0; --n) {
            TagPair pair;
            // Places inside characters and references, beyond the end, and none at all.
            pair.openPos = Between(0, 9) == 0 ? -1 : Between(0, size + 3);
            pair.closePos = Between(0, 9) == 0 ? -1 : Between(0, 2) == 0 ? pair.openPos : Between(pair.openPos, size + 3);
            // With no opening place, the draw above may start from -1, so a closing place that is
            // present is drawn again from within the text.
            if (pair.openPos == -1 && pair.closePos != -1) pair.closePos = Between(0, size);
            pair.openText = Any(tags_);
            pair.closeText = Any(tags_);
            pairs.push_back(pair);
        }
        std::string fast = translation, reference = translation;
        std::vector<TagPair> fastPairs = pairs, referencePairs = pairs;
        plk::ApplyTagInsertions(fast, fastPairs);
        one_at_a_time::ApplyTagInsertions(reference, referencePairs);
        // Only the text is compared: the places left in the pairs after insertion are not part of
        // what must match.
        ASSERT_EQ(fast, reference) << translation << " " << Shown(pairs);
    }
}

// Covers inputs the random rounds never draw: a closing place before the opening one, and negative
// places other than -1. The expected texts are written out by hand and only the plk function runs.
TEST_F(TagPairsTest, PlacesOutOfOrderOrOutsideTheTextStillLandWhole) {
    struct Case {
        std::string text;
        // The pairs are filled in field order with lengths of 0, yet whole tags are expected, so
        // the result must follow the texts and not the lengths passed in.
        std::vector<TagPair> pairs;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // A closing place before the opening one is taken as the opening one.
        {"abcd", {{3, 0, "<b>", 1, 0, "</b>"}}, "abc<b></b>d"},
        // Any negative place is no place: both tags go to the start.
        {"abcd", {{-7, 0, "<i>", 2, 0, "</i>"}}, "<i></i>abcd"},
        // Beyond the end is the end, in list order.
        {"ab", {{9, 0, "<br>", 9, 0, ""}, {5, 0, "<i>", 6, 0, "</i>"}}, "ab<br><i></i>"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::vector<TagPair> pairs = c.pairs;
        plk::ApplyTagInsertions(text, pairs);
        EXPECT_EQ(text, c.expected) << Shown(c.pairs);
    }
}

}  // namespace
}  // namespace plk_testing
