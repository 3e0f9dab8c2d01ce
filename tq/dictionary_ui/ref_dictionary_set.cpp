/*
 * Opens a folder's reference dictionaries on two sides, English-Japanese and Japanese-English, and
 * turns a searched word into the lines held in output_. A search picks the side from its mode,
 * splits a list of alternatives or takes off a dictionary suffix, and asks the dictionaries of
 * that side for the word; the entries found are then read and added as lines. Loading has to come
 * first, since a side without dictionaries makes a search fail. The last search leaves its place
 * in state_ and current_, and the steps to the previous or next headword start from these and from
 * lastMode_.
 */
#include "tq/dictionary_ui/ref_dictionary_set.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "tq/dictionary_ui/detail/sjis_literal.h"

namespace tq {
namespace {

using detail::Sj;

constexpr size_t kMaxWord = 1023;
constexpr size_t kWorkArea = 10240;

// Kinds 50 and 55 trade their marks between the two sides, and a kind outside the table gets two
// blanks.
const char* LinePrefix(int side, int kind) {
    // English-Japanese, Japanese-English.
    switch (kind) {
        case 30: return side == 0 ? "  " : "  -";
        case 50: return side == 0 ? Sj("  ・") : "   =";
        case 55: return side == 0 ? "   =" : Sj("  ・");
        case 65: return side == 0 ? "   =" : "  ";
        case 80: return Sj("  ★");
        case 20: return "";
        default: return "  ";
    }
}

// Gives a dictionary's index as a single digit, since a side holds at most 16 (0 to 15): 10
// becomes "A" in titles and "a" in the stored headword.
std::string Hex(int n, bool upper) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, upper ? "%X" : "%x", n);
    return buffer;
}

}  // namespace

// A text of 10,240 bytes or more is cut to 10,239; shorter ones are kept whole.
void RefDicOutputList::Add(int kind, std::string text) {
    // The work area a line is built in bounds it.
    if (text.size() >= kWorkArea) text.resize(kWorkArea - 1);
    lines_.push_back({kind, std::move(text)});
}

std::vector<std::string> FindDictionaryFiles(const std::string& folder, const char* extension, const char* baseName,
                                             int max) {
    // Place 0 is held for the base name from the start, so it counts against `max` even before the
    // file is met: with 16, at most 15 other names are taken.
    std::vector<std::string> names(1);
    bool hasBase = false;
    // With an error code the iterator reports a missing or unreadable folder by ending the loop
    // instead of throwing; the result is then empty unless the base file had been met.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (strcasecmp(p.extension().string().c_str(), extension) != 0 || !it->is_regular_file(ec)) continue;
        const std::string stem = p.stem().string();
        // The stem has to match the base name exactly, letter case included, while the extension
        // above is compared without regard to case.
        if (stem == baseName) {
            hasBase = true;
        } else if (static_cast<int>(names.size()) < max) {
            names.push_back(stem);
        }
        // A full list alone doesn't end the loop, because the folder's order is not fixed and the
        // base file may still come later.
        if (hasBase && static_cast<int>(names.size()) >= max) break;
    }
    if (!hasBase) return {};
    names[0] = baseName;
    return names;
}

// Reopens both sides from nothing. The result is worked out from how many dictionaries did open,
// not from how many files were found.
int CRefDictionarySet::LoadReferenceDictionaries(const std::string& folder) {
    CloseAll();
    struct SideFiles {
        const char* extension;
        const char* base;
    };
    const SideFiles sides[2] = {{".ewd", "eiwa"}, {".wed", "waei"}};
    for (int side = 0; side < 2; ++side) {
        const std::vector<std::string> names =
            FindDictionaryFiles(folder, sides[side].extension, sides[side].base, kMaxPerSide);
        for (size_t place = 0; place < names.size(); ++place) {
            std::unique_ptr<CRefDictionary> dic;
            if (side == kEJ) {
                dic = std::make_unique<CRefDictionaryEJ>();
            } else {
                dic = std::make_unique<CRefDictionaryJE>();
            }
            // The path is folder and name joined as they are, without the extension, so the folder
            // must already end with its separator.
            if (dic->OpenForReading(folder + names[place]) != 0) {
                dic->Close();
                // A base dictionary that doesn't open leaves its whole side empty. Another one
                // that fails is passed over, and those after it move up, so an index counts opened
                // dictionaries, not files.
                if (place == 0) break;
                continue;
            }
            slots_[static_cast<size_t>(side)].push_back(std::move(dic));
        }
    }
    if (GetCount(kEJ) == 0) return GetCount(kJE) == 0 ? -31 : -21;
    return GetCount(kJE) == 0 ? -11 : 0;
}

// Sets flags_ from the counts after loading; Search consults them to refuse a side that has no
// dictionary. The finer codes of LoadReferenceDictionaries are not passed on.
int CRefDictionarySet::LoadAll(const std::string& folder) {
    flags_ = 0;
    const int r = LoadReferenceDictionaries(folder);
    if (GetCount(kJE) == 0) flags_ |= kNoJE;
    if (GetCount(kEJ) == 0) flags_ |= kNoEJ;
    (void)r;
    if (flags_ == (kNoJE | kNoEJ)) return -12;
    if (flags_ & kNoEJ) return -11;
    if (flags_ & kNoJE) return -10;
    return 0;
}

// Also forgets the place of the last search, as state_ would otherwise name a dictionary that no
// longer exists; PrevWord and NextWord then return -1 until a new search succeeds. The output
// lines and flags_ stay.
void CRefDictionarySet::CloseAll() {
    for (auto& side : slots_) {
        for (auto& dic : side) dic->Close();
        side.clear();
    }
    state_ = -1;
    current_.clear();
}

// The first byte is the separator if it is ASCII punctuation and also ends the word.
// "/apple/pear/" gives "apple" and "pear" and returns 2; "///" has no piece and returns -1.
int CRefDictionarySet::CountAlternatives(const std::string& word, std::vector<std::string>& pieces) {
    pieces.clear();
    if (word.size() < 3) return -1;
    const unsigned char mark = static_cast<unsigned char>(word.front());
    // Bytes from 0x80 up can begin a double-byte character, so they are ruled out before ispunct
    // sees them.
    if (mark >= 0x80 || !std::ispunct(mark) || word.back() != static_cast<char>(mark)) return -1;
    size_t i = 0;
    while (i < word.size()) {
        while (i < word.size() && word[i] == static_cast<char>(mark)) ++i;
        // Runs of separators are skipped as one, so "/apple//pear/" gives no empty piece.
        const size_t start = i;
        while (i < word.size() && word[i] != static_cast<char>(mark)) ++i;
        if (i > start) pieces.push_back(word.substr(start, i - start));
    }
    return pieces.empty() ? -1 : static_cast<int>(pieces.size());
}

// "apple:1" returns 1 and leaves "apple", provided the side has at least two dictionaries. If the
// digit names none, the word keeps its suffix and is searched as typed. At least one byte must
// stand before the colon.
int CRefDictionarySet::ParseDictionarySuffix(int side, std::string& word) const {
    if (word.size() < 3 || word[word.size() - 2] != ':') return -1;
    const char c = word.back();
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= GetCount(side)) return -1;
    word.resize(word.size() - 2);
    return digit;
}

int CRefDictionarySet::Search(int mode, const char* text) {
    if (!text) return -1;
    std::string word(text);
    if (word.size() > kMaxWord) word.resize(kMaxWord);
    // Kept for StepWord, which takes the side from the low four bits: 1025 gives 1 and 1026 gives
    // 2.
    lastMode_ = mode;
    if (word == ":?") return ShowInfo();
    // Bit 2 is clear in 1025 (0x401) and set in 1026 (0x402).
    const int side = (mode & 2) ? kJE : kEJ;
    if ((flags_ & (side == kJE ? kNoJE : kNoEJ)) || GetCount(side) == 0) return -1;
    std::vector<std::string> pieces;
    const auto first = static_cast<unsigned char>(word.empty() ? 0 : word.front());
    const bool alternatives = word.size() >= 3 && first < 0x80 && std::ispunct(first) && word.back() == word.front();
    if (alternatives) {
        if (CountAlternatives(word, pieces) < 0) return -1;
        int result = -1;
        // The first piece uses output mode 0, which starts a new output; later ones use 2, which
        // appends under a new title. The result and the place kept for stepping are those of the
        // last piece.
        for (size_t i = 0; i < pieces.size(); ++i) result = SearchAll(side, pieces[i], -1, i == 0 ? 0 : 2);
        return result;
    }
    const int dictionary = ParseDictionarySuffix(side, word);
    return SearchAll(side, word, dictionary, 0);
}

// Builds the form current_ has after a search limited to one dictionary, such as a headword
// followed by ":1"; StepWord cuts the suffix off again at the last colon.
std::string CRefDictionarySet::LimitedText(const std::string& navigation, int dictionary) const {
    return navigation + ":" + Hex(dictionary, false);
}

// With several dictionaries and none named, the first pass only asks each for the word, then the
// matches are shown in index order. A count below 0 is a failure, 0 means the dictionary stands at
// a following headword, and 1 or more is the number of entries. A named dictionary, or the sole
// one of a side, takes the short path at the end.
int CRefDictionarySet::SearchAll(int side, const std::string& word, int dictionary, int outputMode) {
    state_ = -1;
    current_.clear();
    const int count = GetCount(side);
    if (dictionary < 0 && count > 1) {
        std::vector<int> counts(static_cast<size_t>(count), 0);
        std::vector<std::string> texts(static_cast<size_t>(count));
        bool found = false;
        for (int i = 0; i < count; ++i) {
            CRefDictionary& dic = Dic(side, i);
            const int n = dic.FindHeadword(word);
            counts[static_cast<size_t>(i)] = n;
            if (n < 0) continue;
            texts[static_cast<size_t>(i)] = dic.GetCurrentHeadword();
            // The first dictionary with a match fixes the place for stepping; later matches are
            // shown but don't move it.
            if (n >= 1 && !found) {
                found = true;
                state_ = i;
                current_ = texts[static_cast<size_t>(i)];
            } else if (n == 0 && !found && current_.empty()) {
                // A near word is only provisional: a real match in a later dictionary replaces it,
                // and without a match the smallest one does.
                current_ = texts[static_cast<size_t>(i)];
            }
        }
        if (current_.empty()) return -1;
        if (!found) {
            // The nearest following headword, from every dictionary that has it.
            std::string smallest;
            for (int i = 0; i < count; ++i) {
                const std::string& t = texts[static_cast<size_t>(i)];
                if (counts[static_cast<size_t>(i)] < 0 || t.empty()) continue;
                if (smallest.empty() || Dic(side, i).CompareHeadwords(t, smallest) <= 0) smallest = t;
            }
            for (int i = 0; i < count; ++i) {
                const std::string& t = texts[static_cast<size_t>(i)];
                if (counts[static_cast<size_t>(i)] < 0 || t.empty()) continue;
                if (Dic(side, i).CompareHeadwords(t, smallest) == 0) {
                    // Counting the near word as one entry lets the loop below show it. If two
                    // dictionaries offer "apple" and "apply" for a missing word, the smaller
                    // "apple" wins and the other dictionary stays out.
                    counts[static_cast<size_t>(i)] = 1;
                    state_ = i;
                }
            }
            current_ = smallest;
        }
        int result = -1;
        bool first = true;
        for (int i = 0; i < count; ++i) {
            if (counts[static_cast<size_t>(i)] < 1 || texts[static_cast<size_t>(i)].empty()) continue;
            // Only the first dictionary shown may clear the output; mode 2 for the rest keeps what
            // is already there and adds a title.
            result = ShowHeadword(side, i, word, first ? outputMode : 2);
            first = false;
            if (result < 0) break;
        }
        return result;
    }
    const int d = dictionary < 0 ? 0 : dictionary;
    CRefDictionary& dic = Dic(side, d);
    if (dic.FindHeadword(word) < 0) return -1;
    // Read before ShowHeadword, which may move the dictionary on through several entries and so
    // change its current headword.
    const std::string navigation = dic.GetCurrentHeadword();
    const int result = ShowHeadword(side, d, word, outputMode);
    // The 0x100 bit tells StepWord to stay within one dictionary, whose index is in the low byte.
    state_ = 0x100 + d;
    current_ = LimitedText(navigation, d);
    return result;
}

// Looks the word up again, which puts the dictionary back at its first entry, then reads on with
// Next for the others. Without a match the near entry is shown and 0 returned; otherwise the
// number of matches, even if Next ended the loop early.
int CRefDictionarySet::ShowHeadword(int side, int dictionary, const std::string& word, int outputMode) {
    dictionary &= 0x0F;
    if (dictionary >= GetCount(side)) return -1;
    CRefDictionary& dic = Dic(side, dictionary);
    const int n = dic.FindHeadword(word);
    if (n < 0) return n;
    if (n == 0) {
        const int r = ShowEntry(side, dictionary, outputMode);
        return r < 0 ? r : 0;
    }
    for (int k = 0; k < n; ++k) {
        if (k > 0 && dic.Next() != 1) break;
        if (const int r = ShowEntry(side, dictionary, k == 0 ? outputMode : 1); r < 0) return r;
    }
    return n;
}

// Output mode 0 clears the output and writes a title, 2 writes a title without clearing, and 1
// adds just the entry. A failed read returns before the output is touched.
int CRefDictionarySet::ShowEntry(int side, int dictionary, int outputMode) {
    CRefDictionary& dic = Dic(side, dictionary);
    std::unique_ptr<RefDicResult> entry = dic.ReadEntry();
    if (!entry) return -1;
    if (outputMode == 0) output_.Clear();
    if (outputMode == 0 || outputMode == 2) {
        const std::string name = dic.GetName();
        // With several dictionaries the title carries the digit that a ":x" suffix accepts.
        output_.Add(kRefLineTitle, GetCount(side) == 1 ? std::string(Sj("『")) + name + Sj("』")
                                                       : std::string(Sj("『")) + name + " :" + Hex(dictionary, true) +
                                                             Sj("』"));
        output_.Add(kRefLineEmpty, "");
    }
    output_.Add(kRefLineHeadword, std::string(side == kEJ ? Sj("◆ ") : Sj("● ")) + entry->GetJoinedText());
    for (const RefDicResult::Line& line : entry->Translations())
        output_.Add(line.kind, std::string(LinePrefix(side, line.kind)) + line.text);
    output_.Add(kRefLineEmpty, "");
    return 0;
}

int CRefDictionarySet::PrevWord() { return StepWord(false); }
int CRefDictionarySet::NextWord() { return StepWord(true); }

// Repeats the lookup of the stored headword to place the dictionaries, moves from there and shows
// what it reaches. It needs an earlier search that left a place, and a stored headword of at least
// two bytes, because the first byte is cut off before the lookup.
int CRefDictionarySet::StepWord(bool next) {
    if (state_ == -1) return -1;
    const int low = lastMode_ & 0x0F;
    if (low != 1 && low != 2) return -1;
    const int side = low == 2 ? kJE : kEJ;
    if (GetCount(side) == 0 || current_.size() < 2) return -1;
    std::string present = current_.substr(1);
    if (state_ & 0x100) {
        const int d = state_ & 0xFF;
        const size_t colon = present.rfind(':');
        if (colon != std::string::npos) present.resize(colon);
        CRefDictionary& dic = Dic(side, d);
        const int n = dic.FindHeadword(present);
        if (n <= 0) return -1;
        int moved = 1;
        if (next) {
            // The lookup stands at the first of n entries under the same headword, so n steps are
            // needed to get past them: with 3 entries, the third step reaches the next word. Going
            // back takes one step.
            for (int k = 0; k < n && moved == 1; ++k) moved = dic.Next();
        } else {
            moved = dic.Prev();
        }
        if (moved != 1) return -1;
        const std::string navigation = dic.GetCurrentHeadword();
        if (navigation.size() < 2) return -1;
        const int r = ShowHeadword(side, d, navigation.substr(1), 0);
        state_ = 0x100 + d;
        current_ = LimitedText(navigation, d);
        return r;
    }
    current_.clear();
    std::string winner;
    for (int i = 0; i < GetCount(side); ++i) {
        CRefDictionary& dic = Dic(side, i);
        const int n = dic.FindHeadword(present);
        if (n < 0) continue;
        int moved = 1;
        if (next) {
            // When n is 0 no step is made, because the dictionary already stands at a word after
            // the present one.
            for (int k = 0; k < n && moved == 1; ++k) moved = dic.Next();
        } else if (!dic.GetCurrentHeadword().empty()) {
            moved = dic.Prev();
        } else {
            // An empty current headword means there is nothing after the present word here, so the
            // previous one is the dictionary's last.
            moved = dic.Last();
        }
        if (moved != 1) continue;
        const std::string offer = dic.GetCurrentHeadword();
        if (offer.size() < 2) continue;
        if (winner.empty()) {
            winner = offer;
        } else {
            const int order = dic.CompareHeadwords(offer, winner);
            // The nearest offer wins, the smallest going forward and the largest going back, so no
            // dictionary's headword is jumped over.
            if ((next && order < 0) || (!next && order > 0)) winner = offer;
        }
    }
    if (winner.empty()) return -1;
    // The winner is searched in all dictionaries of the side, so others holding the same word are
    // shown too.
    return SearchAll(side, winner.substr(1), -1, 0);
}

void CRefDictionarySet::ReferenceDictionaryInfo() {
    const char* titles[2] = {Sj("▼ 使用中の英和辞書情報"), Sj("▼ 使用中の和英辞書情報")};
    for (int side = 0; side < 2; ++side) {
        output_.Add(kRefLineInfoTitle, titles[side]);
        output_.Add(kRefLineEmpty, "");
        for (int i = 0; i < GetCount(side); ++i) {
            CRefDictionary& dic = Dic(side, i);
            char version[32];
            // The version is held in hundredths: 123 is shown as 1.23.
            std::snprintf(version, sizeof version, "%1.2f", dic.GetVersion() / 100.0);
            output_.Add(kRefLineInfo, std::string(" ") + Sj("『") + dic.GetName() + " :" + Hex(i, true) + Sj("』") +
                                          "  Ver = " + version);
        }
        output_.Add(kRefLineEmpty, "");
    }
}

// Replaces the output but leaves state_ and current_ alone.
int CRefDictionarySet::ShowInfo() {
    output_.Clear();
    output_.Add(kRefLineEmpty, "");
    ReferenceDictionaryInfo();
    return 1;
}

}  // namespace tq
