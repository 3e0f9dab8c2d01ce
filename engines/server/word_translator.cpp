/*
 * Turns a source text into a list of pieces, each with a source span, candidates and a chosen
 * translation, and lays the choices out as one text. Translate runs the whole path: TranslateWords
 * cuts and translates the source by direction, GroupPieces merges pieces when there are too many,
 * Compose builds the text, and Fit shortens it. The pieces are the master data and the text is
 * derived from them, so a changed piece translation calls for Compose before the text or the
 * destination spans are read. Text is Shift-JIS, so characters are stepped over by lead byte.
 */
#include "engines/server/word_translator.h"

#include <algorithm>
#include <cctype>

#include "engines/server/gloss_remarks.h"
#include "platform/cstring.h"

namespace engines {

namespace {

// The apostrophe keeps "don't" in one piece. The argument is unsigned because std::isalnum is
// undefined for negative values.
bool IsWordByte(unsigned char c) {
    return std::isalnum(c) || c == '\'';
}
// std::isalnum follows the C locale and may accept high bytes, so those are ruled out first.
bool IsAsciiAlnum(unsigned char c) {
    return c < 0x80 && std::isalnum(c);
}

// Japanese sentence punctuation becomes its English counterpart.
std::string PunctuationToEnglish(std::string_view sjis) {
    // Whole characters are compared, both bytes at once; an empty result tells the caller that the
    // character is none of these.
    if (sjis == "\x81\x42") return ".";  // 。
    if (sjis == "\x81\x41") return ",";  // 、
    if (sjis == "\x81\x48") return "?";  // ？
    if (sjis == "\x81\x49") return "!";  // ！
    return {};
}

// "Japanese (language)" reads "Japanese" in a sentence; a gloss that is all remark stays.
std::string GlossForSentence(const std::string& gloss) {
    std::string plain = WithoutRemarks(gloss);
    return plain.empty() ? gloss : plain;
}

// Whether a text ends in a double-byte character, and its last byte otherwise: a
// trail byte may look like an ASCII letter.
bool EndsDoubleByte(std::string_view text, unsigned char& lastSingle) {
    // For the bytes 83 41 the result is true, although 41 alone would read as "A". On true,
    // lastSingle may still hold an earlier single byte, so callers test the result first. Empty
    // text gives false and 0.
    bool doubleByte = false;
    lastSingle = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no trail byte and counts as a single byte.
        if (platform::IsMbcsLeadByte(c) && i + 1 < text.size()) {
            doubleByte = true;
            i += 2;
        } else {
            doubleByte = false;
            lastSingle = c;
            ++i;
        }
    }
    return doubleByte;
}

// One "prt" tag is enough, whatever other tags the entry has. Words from the user's dictionaries
// carry no tags on the Japanese path, so they are not silenced as particles.
bool IsParticle(const std::vector<std::string>& tags) {
    for (const auto& t : tags)
        if (t == "prt") return true;
    return false;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
    std::string r(text);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// False means the work was stopped; out then has no composed text and perhaps only some of the
// pieces. The order matters: GroupPieces replaces the pieces by runs without destination spans,
// Compose fills those in, and Fit measures the composed text.
bool WordTranslator::Translate(std::string_view source, const LearnedWords& learned,
                               Translation& out, const std::atomic<bool>* interrupt,
                               const UserWords* user) const {
    if (!TranslateWords(source, learned, out, interrupt, user)) return false;
    GroupPieces(out);
    Compose(out);
    Fit(out, kMaxTranslationBytes);
    return true;
}

bool WordTranslator::TranslateWords(std::string_view source, const LearnedWords& learned, Translation& out,
                                    const std::atomic<bool>* interrupt, const UserWords* user) const {
    // joinKatakana is a setting the caller passes in through out, so it has to survive the reset.
    const bool joinKatakana = out.joinKatakana;
    out = Translation{};
    out.joinKatakana = joinKatakana;
    // The reset above has already dropped the old contents of out, so source must not be a view
    // into them.
    out.source = std::string(source);
    bool stopped = false;
    if (ej_) {
        TranslateEnglish(source, learned, out, interrupt, user, stopped);
    } else {
        TranslateJapanese(source, learned, out, interrupt, user, stopped);
    }
    if (stopped) return false;
    Compose(out);
    return true;
}

void WordTranslator::GroupPieces(Translation& translation) const {
    const size_t count = translation.pieces.size();
    if (count <= kMaxPieces) return;
    // The run's translation is what its words make in the text laid out as it is.
    Compose(translation);
    // Rounded up, so that the runs never exceed the limit: with a limit of 100, 250 pieces give 3
    // per run and 84 runs, the last one holding a single piece.
    const size_t perRun = (count + kMaxPieces - 1) / kMaxPieces;
    std::vector<WordPiece> runs;
    for (size_t first = 0; first < count; first += perRun) {
        const size_t end = std::min(count, first + perRun);
        const WordPiece& head = translation.pieces[first];
        const WordPiece& tail = translation.pieces[end - 1];
        WordPiece run;
        run.srcStart = head.srcStart;
        // The span reaches from the first piece to the end of the last, including the blanks
        // between them.
        run.srcLen = tail.srcStart + tail.srcLen - head.srcStart;
        int from = -1, to = -1;
        for (size_t k = first; k < end; ++k) {
            const WordPiece& p = translation.pieces[k];
            run.known = run.known || p.known;
            // Pieces without output, such as particles, must not set the ends of the range.
            if (p.dstLen == 0) continue;
            if (from < 0) from = p.dstStart;
            to = p.dstStart + p.dstLen;
        }
        if (from >= 0)
            run.translation = translation.text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        // A run offers its own text as its one candidate; the candidates and tags of its pieces
        // are not carried over.
        if (run.known) run.candidates.push_back(run.translation);
        runs.push_back(std::move(run));
    }
    translation.pieces = std::move(runs);
}

// Puts source text back in place of translations, from the last piece towards the first, until the
// text fits. The result is false when every piece holds its source text and the whole is still
// over the limit.
bool WordTranslator::Fit(Translation& translation, size_t limit) const {
    for (size_t k = translation.pieces.size(); translation.text.size() > limit && k-- > 0;) {
        WordPiece& p = translation.pieces[k];
        std::string source = translation.source.substr(static_cast<size_t>(p.srcStart), static_cast<size_t>(p.srcLen));
        if (p.translation == source) continue;
        p.translation = std::move(source);
        // The loop condition reads the text size, so the text is rebuilt after each replacement.
        Compose(translation);
    }
    return translation.text.size() <= limit;
}

void WordTranslator::TranslateEnglish(std::string_view source, const LearnedWords& learned,
                                      Translation& out, const std::atomic<bool>* interrupt,
                                      const UserWords* user, bool& stopped) const {
    // Words (with their apostrophes), and every other character on its own.
    std::vector<std::pair<int, int>> spans;
    // "don't go." gives the spans (0,5), (6,2) and (8,1); blanks yield none.
    for (size_t pos = 0; pos < source.size();) {
        unsigned char c = static_cast<unsigned char>(source[pos]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        size_t end = pos;
        if (IsWordByte(c)) {
            while (end < source.size() && IsWordByte(static_cast<unsigned char>(source[end]))) ++end;
        } else {
            end = pos + ((platform::IsMbcsLeadByte(c) && pos + 1 < source.size()) ? 2 : 1);
        }
        spans.emplace_back(static_cast<int>(pos), static_cast<int>(end - pos));
        pos = end;
    }
    // All words are chosen in one call that sees the whole sentence, and the results are matched
    // to the spans by index.
    const std::vector<EnglishGloss> glosses = glosser_.Choose(source, spans, interrupt);
    for (size_t k = 0; k < spans.size(); ++k) {
        // A result of another size cannot be indexed by span and is treated like an interruption.
        if ((interrupt && interrupt->load()) || glosses.size() != spans.size()) {
            stopped = true;
            return;
        }
        const EnglishGloss& gloss = glosses[k];
        WordPiece piece;
        piece.srcStart = spans[k].first;
        piece.srcLen = spans[k].second;
        const std::string word(source.substr(static_cast<size_t>(piece.srcStart), static_cast<size_t>(piece.srcLen)));
        const std::string key = LowerAscii(word);
        if (gloss.word && user) {
            // The user's own words come first.
            piece.candidates = user->English(word);
            piece.known = !piece.candidates.empty();
        }
        // Noted before the dictionary below can set known, since a user's word outranks it in the
        // choice of translation.
        const bool userWord = piece.known;
        // Skips empty and repeated candidates and keeps the order, so the user's words stay in
        // front.
        auto offer = [&](const std::string& candidate) {
            if (!candidate.empty() &&
                std::find(piece.candidates.begin(), piece.candidates.end(), candidate) == piece.candidates.end())
                piece.candidates.push_back(candidate);
        };
        if (gloss.fixed) {
            offer(gloss.text);
            piece.known = true;
        } else if (!gloss.matches.empty()) {
            for (const EnglishMatch& m : gloss.matches) offer(std::string(dictionary_.Written(m.entry)));
            // The tags come from the first match alone, even when several matches offer
            // candidates.
            piece.parts = dictionary_.Tags(gloss.matches.front().entry);
            piece.known = true;
        }
        // A learned translation wins over user and dictionary words, but does not join the
        // candidates. The key is in lower case here, so "Go" and "go" share one entry.
        if (auto l = learned.find(key); l != learned.end()) {
            piece.translation = l->second;
        } else if (userWord) {
            piece.translation = piece.candidates.front();
        } else if (gloss.fixed) {
            // Read from the gloss itself, because an empty fixed text is not offered and may leave
            // no candidates.
            piece.translation = gloss.text;
        } else if (piece.known) {
            piece.translation = piece.candidates.front();
        } else {
            piece.translation = word;
        }
        out.pieces.push_back(std::move(piece));
    }
}

void WordTranslator::TranslateJapanese(std::string_view source, const LearnedWords& learned,
                                       Translation& out, const std::atomic<bool>* interrupt,
                                       const UserWords* user, bool& stopped) const {
    size_t pos = 0;
    while (pos < source.size()) {
        if (interrupt && interrupt->load()) {
            stopped = true;
            return;
        }
        unsigned char c = static_cast<unsigned char>(source[pos]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        WordPiece piece;
        piece.srcStart = static_cast<int>(pos);
        size_t entryIndex = 0;
        std::vector<std::string> userTranslations;
        // A user match is taken even where the system dictionary would match a longer word. It
        // must come with at least one translation, since the first is used below.
        size_t length = (c >= 0x80 && user) ? user->Japanese(source, pos, userTranslations) : 0;
        if (length > 0) {
            // A word of the user's own dictionaries.
            piece.known = true;
            piece.candidates = std::move(userTranslations);
        } else if (c >= 0x80 && (length = dictionary_.LongestMatch(source, pos, &entryIndex)) > 0) {
            const auto& entry = dictionary_.entry(entryIndex);
            piece.known = true;
            piece.candidates = entry.glosses;
            if (piece.candidates.size() > 10) piece.candidates.resize(10);
            // Verbs read as "to hold" in the dictionary; in a sentence the bare verb reads better.
            for (auto& candidate : piece.candidates) {
                // "to hold" becomes "hold"; the size test keeps a gloss of just "to " from
                // becoming empty.
                if (candidate.size() > 3 && candidate.compare(0, 3, "to ") == 0)
                    candidate.erase(0, 3);
                candidate = GlossForSentence(candidate);
            }
            piece.parts = entry.tags;
        } else if (c < 0x80) {
            // An ASCII run passes through as one word.
            length = 1;
            // The run ends at a blank or a high byte, so punctuation stays inside it: "v2.0," is
            // one piece.
            while (pos + length < source.size()) {
                unsigned char n = static_cast<unsigned char>(source[pos + length]);
                if (n >= 0x80 || n == ' ' || n == '\t' || n == '\r' || n == '\n') break;
                ++length;
            }
        } else {
            // An unmatched character is taken whole, and at least one byte is consumed, so the
            // scan always advances.
            length = (platform::IsMbcsLeadByte(c) && pos + 1 < source.size()) ? 2 : 1;
        }
        piece.srcLen = static_cast<int>(length);
        std::string word(source.substr(pos, length));
        // Learned words are looked up as written here, without lowering: a trail byte may look
        // like a capital letter.
        if (auto l = learned.find(word); l != learned.end()) {
            piece.translation = l->second;
        } else if (piece.known && IsParticle(piece.parts)) {
            // Particles mark grammar; word by word they have no English of their own.
            piece.translation.clear();
        } else if (piece.known) {
            piece.translation = piece.candidates.front();
        } else if (std::string p = PunctuationToEnglish(word); !p.empty()) {
            piece.translation = p;
        } else {
            piece.translation = word;
        }
        out.pieces.push_back(std::move(piece));
        pos += length;
    }
}

// Rebuilds the text and every destination span from the piece translations, so it can be repeated
// after any change to them.
void WordTranslator::Compose(Translation& translation) const {
    std::string text;
    // How the text so far ends: in a double-byte character, or in this single byte.
    bool endsDouble = false;
    unsigned char lastSingle = 0;
    bool endsKatakanaWord = false;
    auto japanese = [](unsigned char c) { return c >= 0x80; };  // a lead byte or a half-width kana
    for (auto& piece : translation.pieces) {
        const std::string& t = piece.translation;
        bool punctuation = t.size() == 1 && std::ispunct(static_cast<unsigned char>(t[0]));
        bool space = false;
        bool nakaguro = false;
        if (!text.empty() && !t.empty()) {
            const auto first = static_cast<unsigned char>(t[0]);
            if (ej_) {
                // Japanese needs no blanks, except between words left in English.
                space = !endsDouble && IsAsciiAlnum(lastSingle) && IsAsciiAlnum(first);
                nakaguro = translation.joinKatakana && endsKatakanaWord && IsKatakanaWord(t);
            } else {
                // English words are set apart, but not from Japanese left as it was.
                space = !punctuation && !endsDouble && !japanese(lastSingle) && !japanese(first);
            }
        }
        if (space) text += ' ';
        if (nakaguro) text += "\x81\x45";  // ・
        piece.dstStart = static_cast<int>(text.size());
        piece.dstLen = static_cast<int>(t.size());
        text += t;
        // An empty piece leaves the state alone, so the next one is spaced against the last
        // visible text.
        if (!t.empty()) {
            endsDouble = EndsDoubleByte(t, lastSingle);
            endsKatakanaWord = IsKatakanaWord(t);
        }
    }
    translation.text = std::move(text);
}

}  // namespace engines
