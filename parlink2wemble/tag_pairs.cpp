#include "parlink2wemble/tag_pairs.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/html_tag_tokenizer.h"
#include "parlink2wemble/text_functions.h"
#include "platform/le_bytes.h"

namespace plk {

namespace {

bool IsLinkOrBreak(const TagPair& pair) {
    const std::string& open = pair.openText;
    const std::string& close = pair.closeText;
    if (open.size() >= 3 && (EqualsNoCase(open, "<a>") || StartsWithNoCase(open, "<a ") ||
                             EqualsNoCase(open, "<br>") || StartsWithNoCase(open, "<br ") ||
                             EqualsNoCase(open, "<br/>")))
        return true;
    return close.size() >= 4 && (EqualsNoCase(close, "</a>") || StartsWithNoCase(close, "</a "));
}

bool IsReferenceChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#';
}

// Longest reference name looked at on either side of a place.
constexpr size_t kReferenceReach = 32;

// Where a tag may go at or before a wanted place of a text: never inside a double-byte
// character, nor inside a character reference ("&amp;"), whose meaning a tag would
// break. The characters are walked once for the whole text.
class InsertionPoints {
  public:
    explicit InsertionPoints(std::string_view text) : text_(text), charStart_(text.size() + 1) {
        for (size_t i = 0; i < text.size();) {
            const size_t next = i + CharLengthAt(text, i);
            for (size_t k = i; k < next; ++k) charStart_[k] = i;
            i = next;
        }
        charStart_[text.size()] = text.size();
    }

    // The place, clamped to the text.
    int64_t At(int64_t wanted) const {
        const size_t at = charStart_[static_cast<size_t>(std::clamp<int64_t>(wanted, 0, text_.size()))];
        size_t back = at;
        while (back > 0 && at - back < kReferenceReach && IsReferenceChar(text_[back - 1])) --back;
        if (back == 0 || text_[back - 1] != '&') return static_cast<int64_t>(at);
        size_t forward = at;
        while (forward < text_.size() && forward - at < kReferenceReach && IsReferenceChar(text_[forward]))
            ++forward;
        return static_cast<int64_t>(forward < text_.size() && text_[forward] == ';' ? back - 1 : at);
    }

  private:
    std::string_view text_;
    std::vector<size_t> charStart_;
};

// Whether the "<" at `at` begins markup as a browser reads it: a tag ("<" and a letter),
// an end tag, a declaration or comment, or a processing instruction. Any other "<" (as in
// "a < b" or "3<4") is text, which the sentence keeps and the engine translates.
bool BeginsMarkup(std::string_view text, size_t at) {
    if (at + 1 >= text.size()) return false;
    const char c = text[at + 1];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == '!' || c == '?';
}

// Any "<" left that begins markup starts a stray tag up to the next ">" (or the end),
// each search going on behind the stray before. The strays are cut out together: a place
// inside one moves to where it began, a place behind it back by its length; each is
// recorded as a pair whose closing place is the end of the bare text.
void LiftStrayTags(std::string& text, std::vector<TagPair>& pairs) {
    struct Stray {
        int64_t start;
        int64_t end;
        int64_t cutBefore;  // bytes of the strays before this one
    };
    std::vector<Stray> strays;
    int64_t cut = 0;
    for (size_t from = 0;;) {
        const size_t s = text.find('<', from);
        if (s == std::string::npos) break;
        if (!BeginsMarkup(text, s)) {
            from = s + 1;
            continue;
        }
        const size_t close = text.find('>', s);
        const size_t e = close == std::string::npos ? text.size() : close + 1;
        strays.push_back({static_cast<int64_t>(s), static_cast<int64_t>(e), cut});
        cut += static_cast<int64_t>(e - s);
        from = e;
    }
    if (strays.empty()) return;

    std::string bare;
    bare.reserve(text.size() - static_cast<size_t>(cut));
    int64_t copied = 0;
    for (const Stray& s : strays) {
        bare.append(text, static_cast<size_t>(copied), static_cast<size_t>(s.start - copied));
        copied = s.end;
    }
    bare.append(text, static_cast<size_t>(copied), std::string::npos);

    auto moved = [&](int64_t place) {
        // The first stray that ends behind the place.
        auto next = std::upper_bound(strays.begin(), strays.end(), place,
                                     [](int64_t p, const Stray& s) { return p < s.end; });
        if (next == strays.end()) return place - cut;
        if (next->start < place) return next->start - next->cutBefore;
        return place - next->cutBefore;
    };
    for (TagPair& pair : pairs) {
        pair.openPos = moved(pair.openPos);
        pair.closePos = moved(pair.closePos);
    }
    const int64_t end = static_cast<int64_t>(bare.size());
    for (const Stray& s : strays) {
        TagPair stray;
        stray.openPos = s.start - s.cutBefore;
        stray.openText = text.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.end - s.start));
        stray.openLen = static_cast<uint32_t>(stray.openText.size());
        stray.closePos = end;
        pairs.push_back(std::move(stray));
    }
    text = std::move(bare);
}

}  // namespace

void LiftInlineTags(std::string& text, std::vector<TagPair>& pairs, bool displayBoth, const TagTablePair& tables) {
    pairs.clear();
    if (text.empty()) return;
    HtmlTagTokenizer tokenizer;
    tokenizer.SetText(text);
    tokenizer.SetTagTables(&tables);
    tokenizer.Tokenize(true);
    const int64_t end = static_cast<int64_t>(text.size());
    struct Cut {
        int64_t at;
        uint32_t length;
    };
    std::vector<Cut> cuts;
    for (const TagItem& item : tokenizer.items()) {
        TagPair pair;
        if (!item.startTag.empty()) {
            pair.openPos = item.startTag.start;
            pair.openLen = item.startTag.length;
            pair.openText = text.substr(item.startTag.start, item.startTag.length);
            cuts.push_back({pair.openPos, pair.openLen});
        }
        if (!item.endTag.empty()) {
            pair.closePos = item.endTag.start;
            pair.closeLen = item.endTag.length;
            pair.closeText = text.substr(item.endTag.start, item.endTag.length);
            cuts.push_back({pair.closePos, pair.closeLen});
        } else {
            pair.closePos = end;
        }
        pairs.push_back(std::move(pair));
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at == b.at; }),
               cuts.end());
    // Bytes cut before each cut, so that a place finds how far it moves with one search.
    std::vector<int64_t> cutBefore(cuts.size() + 1, 0);
    for (size_t k = 0; k < cuts.size(); ++k) cutBefore[k + 1] = cutBefore[k] + cuts[k].length;
    auto moved = [&](int64_t place) {
        auto first = std::lower_bound(cuts.begin(), cuts.end(), place,
                                      [](const Cut& c, int64_t p) { return c.at < p; });
        return place - cutBefore[static_cast<size_t>(first - cuts.begin())];
    };
    std::string bare;
    bare.reserve(text.size());
    int64_t copied = 0;
    for (const Cut& c : cuts) {
        if (c.at < copied) continue;
        bare.append(text, static_cast<size_t>(copied), static_cast<size_t>(c.at - copied));
        copied = c.at + c.length;
    }
    if (copied < end) bare.append(text, static_cast<size_t>(copied), std::string::npos);
    for (TagPair& pair : pairs) {
        pair.openPos = moved(pair.openPos);
        pair.closePos = moved(pair.closePos);
    }
    text = std::move(bare);

    LiftStrayTags(text, pairs);

    if (displayBoth) std::erase_if(pairs, [](const TagPair& p) { return !IsLinkOrBreak(p); });
}

void ApplyTagInsertions(std::string& text, std::vector<TagPair>& pairs) {
    if (pairs.empty()) return;
    for (TagPair& pair : pairs) {
        if (pair.openPos < 0 || pair.closePos < 0) {
            pair.openText += pair.closeText;
            pair.closeText.clear();
            pair.openPos = 0;
            pair.closePos = 0;
        } else if (pair.closePos < pair.openPos) {
            pair.closePos = pair.openPos;
        }
        pair.openLen = static_cast<uint32_t>(pair.openText.size());
        pair.closeLen = static_cast<uint32_t>(pair.closeText.size());
    }
    // Inserting the tags one after the other moves the places of the tags still to come;
    // instead each tag is given the gap of the text it lands in (the bytes before which it
    // goes) and its order within that gap, and the text is written once. Within a gap, the
    // places of the tags still to come are one common place, and a tag lands:
    // - a closing tag at that place: behind the closing tags put there before, and the
    //   common place follows it;
    // - an opening tag at that place: before the opening tags put there before (the common
    //   place stays before it), its own closing tag right behind it when that goes to the
    //   same place;
    // - a tag moved back into the gap (out of a character, a reference, or beyond the
    //   end): behind everything there, or at the common place while nothing lies behind it.
    enum Rank { kClosing = 0, kOpening = 1, kMovedBack = 2 };
    struct Piece {
        int64_t gap;
        int rank;
        int64_t order;
        const std::string* text;
    };
    const InsertionPoints points(text);
    const int64_t size = static_cast<int64_t>(text.size());
    std::vector<bool> anythingBehind(static_cast<size_t>(size) + 1, false);
    std::vector<Piece> pieces;
    pieces.reserve(pairs.size() * 2);
    int64_t sequence = 0;
    auto land = [&](int64_t wanted, bool opening, const std::string* tag) {
        const int64_t gap = points.At(wanted);
        const bool movedBack = gap != wanted;
        const bool behindTaken = movedBack && anythingBehind[static_cast<size_t>(gap)];
        if (behindTaken) {
            pieces.push_back({gap, kMovedBack, ++sequence, tag});
        } else if (opening) {
            pieces.push_back({gap, kOpening, -2 * ++sequence, tag});
        } else {
            pieces.push_back({gap, kClosing, ++sequence, tag});
        }
        if (opening || behindTaken) anythingBehind[static_cast<size_t>(gap)] = true;
        return movedBack;
    };
    for (const TagPair& pair : pairs) {
        bool openingMovedBack = false;
        if (!pair.openText.empty()) openingMovedBack = land(pair.openPos, true, &pair.openText);
        if (pair.closeText.empty()) continue;
        if (!pair.openText.empty() && !openingMovedBack && pair.closePos == pair.openPos) {
            const Piece& opening = pieces.back();
            pieces.push_back({opening.gap, kOpening, opening.order + 1, &pair.closeText});
        } else {
            land(pair.closePos, false, &pair.closeText);
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (a.gap != b.gap) return a.gap < b.gap;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.order < b.order;
    });
    size_t added = 0;
    for (const Piece& piece : pieces) added += piece.text->size();
    std::string out;
    out.reserve(text.size() + added);
    int64_t copied = 0;
    for (const Piece& piece : pieces) {
        out.append(text, static_cast<size_t>(copied), static_cast<size_t>(piece.gap - copied));
        copied = piece.gap;
        out += *piece.text;
    }
    out.append(text, static_cast<size_t>(copied), std::string::npos);
    text = std::move(out);
}

void NormaliseTagPairs(std::string& sentence, std::vector<TagPair>& pairs) {
    // An element with no text inside goes back into the sentence where it stands (several
    // at one place in list order), and every place at or after that moves by its length.
    struct Insertion {
        int64_t at;
        size_t pair;
        int64_t start = 0;   // where its text begins in the new sentence
        int64_t upTo = 0;    // bytes inserted by it and the insertions before it
    };
    const int64_t size = static_cast<int64_t>(sentence.size());
    std::vector<Insertion> insertions;
    std::vector<bool> inserted(pairs.size(), false);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const TagPair& pair = pairs[i];
        if (pair.openPos != pair.closePos || (pair.openText.empty() && pair.closeText.empty())) continue;
        insertions.push_back({std::clamp<int64_t>(pair.openPos, 0, size), i});
        inserted[i] = true;
    }
    if (!insertions.empty()) {
        std::stable_sort(insertions.begin(), insertions.end(),
                         [](const Insertion& a, const Insertion& b) { return a.at < b.at; });
        std::string out;
        int64_t copied = 0, total = 0;
        for (Insertion& insertion : insertions) {
            const TagPair& pair = pairs[insertion.pair];
            out.append(sentence, static_cast<size_t>(copied), static_cast<size_t>(insertion.at - copied));
            copied = insertion.at;
            insertion.start = static_cast<int64_t>(out.size());
            out += pair.openText;
            out += pair.closeText;
            total += static_cast<int64_t>(pair.openText.size() + pair.closeText.size());
            insertion.upTo = total;
        }
        out.append(sentence, static_cast<size_t>(copied), std::string::npos);
        auto moved = [&](int64_t place) {
            auto after = std::upper_bound(insertions.begin(), insertions.end(), place,
                                          [](int64_t p, const Insertion& s) { return p < s.at; });
            return after == insertions.begin() ? place : place + std::prev(after)->upTo;
        };
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (inserted[i]) continue;
            pairs[i].openPos = moved(pairs[i].openPos);
            pairs[i].closePos = moved(pairs[i].closePos);
        }
        for (const Insertion& insertion : insertions) {
            TagPair& pair = pairs[insertion.pair];
            pair.openPos = insertion.start;
            pair.closePos = moved(insertion.at);
            pair.openText.clear();
            pair.closeText.clear();
            pair.openLen = pair.closeLen = 0;
        }
        sentence = std::move(out);
    }

    // Pairs at the same two places merge into the first of them: the opening texts in list
    // order, the closing texts the other way round, so that they still nest.
    std::vector<size_t> order(pairs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&pairs](size_t a, size_t b) {
        if (pairs[a].openPos != pairs[b].openPos) return pairs[a].openPos < pairs[b].openPos;
        return pairs[a].closePos < pairs[b].closePos;
    });
    std::vector<bool> merged(pairs.size(), false);
    for (size_t g = 0; g < order.size();) {
        size_t h = g + 1;
        while (h < order.size() && pairs[order[h]].openPos == pairs[order[g]].openPos &&
               pairs[order[h]].closePos == pairs[order[g]].closePos)
            ++h;
        if (h - g > 1) {
            TagPair& first = pairs[order[g]];
            std::string closing;
            for (size_t k = h; k-- > g + 1;) closing += pairs[order[k]].closeText;
            closing += first.closeText;
            first.closeText = std::move(closing);
            for (size_t k = g + 1; k < h; ++k) {
                TagPair& later = pairs[order[k]];
                first.openText += later.openText;
                first.openLen += later.openLen;
                first.closeLen += later.closeLen;
                merged[order[k]] = true;
            }
        }
        g = h;
    }
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (merged[i]) continue;
        if (kept != i) pairs[kept] = std::move(pairs[i]);
        ++kept;
    }
    pairs.resize(kept);
    std::stable_sort(pairs.begin(), pairs.end(), [](const TagPair& a, const TagPair& b) {
        if (a.openPos != b.openPos) return a.openPos < b.openPos;
        return a.closePos > b.closePos;
    });
}

std::string PackTagPairs(const std::vector<TagPair>& pairs, bool japaneseSource) {
    platform::ByteWriter w;
    const size_t n = std::min<size_t>(pairs.size(), kMaxCarriedTags + 1);
    w.I16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const TagPair& p = pairs[i];
        bool empty = p.openText.empty() && p.closeText.empty();
        int16_t kind = japaneseSource ? (empty ? 12 : 0) : (empty ? 4 : 5);
        int64_t end = p.closePos > p.openPos ? p.closePos - 1 : p.closePos;
        w.I16(kind);
        w.I16(static_cast<int16_t>(std::clamp<int64_t>(p.openPos, INT16_MIN, INT16_MAX)));
        w.I16(static_cast<int16_t>(std::clamp<int64_t>(end, INT16_MIN, INT16_MAX)));
    }
    std::vector<uint8_t> bytes = w.Take();
    return std::string(bytes.begin(), bytes.end());
}

bool UnpackTagPairs(std::string_view answer, std::vector<TagPair>& pairs) {
    platform::ByteReader r(answer.data(), answer.size());
    int32_t count = r.I16();
    if (!r.ok() || count < 0 || static_cast<size_t>(count) != pairs.size()) return false;
    std::vector<std::pair<int64_t, int64_t>> places;
    for (int32_t i = 0; i < count; ++i) {
        r.I16();  // kind
        int64_t start = r.I16();
        int64_t end = r.I16();
        if (!r.ok()) return false;
        places.emplace_back(start, end > start ? end + 1 : end);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].openPos = places[i].first < 0 ? -1 : places[i].first;
        pairs[i].closePos = places[i].second < 0 ? -1 : places[i].second;
    }
    return true;
}

void UnplaceTagPairs(std::vector<TagPair>& pairs) {
    for (TagPair& pair : pairs) pair.openPos = pair.closePos = -1;
}

}  // namespace plk
