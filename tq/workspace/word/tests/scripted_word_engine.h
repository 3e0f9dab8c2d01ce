// An engine of the word commands that knows a few sentences word by word and answers
// as the stand-in engine servers do: a sentence is current once SetInfo gave it back
// with the record GetInfo made for it; positions and spans are bytes of its texts;
// candidate lists carry a two-character id before each text. Calls the real client
// would not make (a record length other than 44, a word or candidate out of range, a
// buffer size other than the client's) are refused and counted.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "tq/workspace/word/word_engine.h"

namespace tq_testing {

// Answers the word commands from a table of sentences that a test fills through Know. SetInfo
// selects the sentence the word queries then work on; without one they are refused or find no
// word. ChangeWordTranslation alters that sentence and has Compose rebuild its translation and
// byte spans, so later queries, and the translation SetInfo expects, follow the change. Learning
// calls and part of speech changes are merely recorded for the test to compare.
struct ScriptedWord {
    std::string source;                   // Shift-JIS
    std::vector<std::string> candidates;  // coded entries: two-character id + text; the first is chosen
    std::vector<std::string> parts;       // parts of speech (Shift-JIS)
};

class ScriptedWordEngine : public tq::WordEngine {
  public:
    // True joins English source words with blanks and Japanese translations without; false does
    // the reverse.
    explicit ScriptedWordEngine(bool englishToJapanese) : ej_(englishToJapanese) {}

    // A sentence of words; the translation is their texts joined (with blanks for
    // English).
    void Know(std::vector<ScriptedWord> words) {
        Sentence s;
        for (auto& w : words) {
            // Cuts the two-character id, so "01kitten" gives "kitten"; a candidate therefore needs
            // at least two bytes. A word without candidates stands as its own translation.
            s.chosen.push_back(w.candidates.empty() ? w.source : w.candidates.front().substr(2));
            s.words.push_back(w);
        }
        Compose(s);
        // Knowing the same source again overwrites the stored sentence, including changes made to
        // its translation.
        sentences_[s.source] = s;
    }
    std::string TranslationOf(const std::string& source) { return sentences_.at(source).translation; }
    // Depends on the source alone, so a record stays valid after a word's translation was changed.
    std::string RecordOf(const std::string& source) { return "REC:" + source; }

    int32_t SetInfo(const char* source, const char* translation, int32_t recordLength, uint8_t* record,
                    const tq::CorrespondenceArray*, tq::CorrespondenceArray*) override {
        // Counted before the checks, so refused calls are included.
        ++setInfos;
        auto it = sentences_.find(source ? source : "");
        // The length is checked before the record is read as that many bytes.
        if (it == sentences_.end() || recordLength <= 0) return Refuse(-4003);
        if (std::string(reinterpret_cast<char*>(record), static_cast<size_t>(recordLength)) != RecordOf(it->first))
            return Refuse(-4003);
        // Has to equal the translation as it stands now, with earlier word changes in it. The
        // separate code tells a differing translation from an unknown sentence or record.
        if (it->second.translation != translation) return Refuse(-4002);
        // Refusals return before this line, so a failed call leaves the earlier sentence current.
        current_ = &it->second;
        return 0;
    }
    int32_t GetInfo(int32_t* length, uint8_t* record, tq::CorrespondenceArray*, tq::CorrespondenceArray*) override {
        if (!current_) return Refuse(-1001);
        const std::string r = RecordOf(current_->source);
        // The length is the buffer's capacity on entry and the bytes written on return.
        if (*length < static_cast<int32_t>(r.size())) return Refuse(-1000);
        std::memcpy(record, r.data(), r.size());
        *length = static_cast<int32_t>(r.size());
        return 0;
    }
    int32_t GetEquiv(int32_t side, int32_t position, int32_t* length, uint8_t* record) override {
        if (*length != 44) return Refuse(-1001);
        // Noted even when no word is found, so a test can see which positions were asked for.
        queries.push_back({side, position});
        // Not passed through Refuse: asking where no word lies is a legitimate question, here and
        // at the end of the method, and must not raise the counter.
        if (!current_) return -1012;
        for (size_t k = 0; k < current_->words.size(); ++k) {
            const Span& s = current_->spans[k];
            const int start = side == 0 ? s.srcStart : s.dstStart;
            const int len = side == 0 ? s.srcLen : s.dstLen;
            // Spans are half-open. In "big cat" the words cover 0..3 and 4..7, so position 3, the
            // blank, belongs to neither.
            if (position < start || position >= start + len) continue;
            platform::ByteWriter w;
            // Twelve bytes in six 16-bit numbers. For "cat" in "big cat" with 大きい猫 they are 1, 1,
            // 4, 3, 6, 2: source start 4 and length 3, translation start 6 and length 2, as 大きい
            // takes six bytes. The second number is 0 for an empty translation.
            w.I16(1);
            w.I16(s.dstLen > 0 ? 1 : 0);
            w.I16(static_cast<int16_t>(s.srcStart));
            w.I16(static_cast<int16_t>(s.srcLen));
            w.I16(static_cast<int16_t>(s.dstStart));
            w.I16(static_cast<int16_t>(s.dstLen));
            const auto bytes = w.Take();
            std::memcpy(record, bytes.data(), bytes.size());
            *length = static_cast<int32_t>(bytes.size());
            return static_cast<int32_t>(k);
        }
        return -1012;
    }
    int32_t GetTranInfo(int32_t* length, char* text) override {
        if (*length != 2048 || !current_) return Refuse(-1001);
        // No terminating zero is written; the caller has to go by the returned length.
        std::memcpy(text, current_->translation.data(), current_->translation.size());
        *length = static_cast<int32_t>(current_->translation.size());
        return 0;
    }
    int32_t GetWordAlternatives(int32_t word, int32_t* length, char* list, int32_t flag) override {
        if (*length != 10240 || (flag != 0 && flag != 1) || !Valid(word)) return Refuse(-1001);
        // The flag is recorded but does not alter the answer: both modes get the same candidates.
        listModes.push_back(flag);
        return List(current_->words[static_cast<size_t>(word)].candidates, length, list);
    }
    int32_t ChangeWordTranslation(int32_t word, int32_t candidate) override {
        if (!Valid(word)) return Refuse(-1001);
        ScriptedWord& w = current_->words[static_cast<size_t>(word)];
        // The number counts the coded candidates from 0, including those whose id the client
        // cannot decode.
        if (candidate < 0 || candidate >= static_cast<int32_t>(w.candidates.size())) return Refuse(-1001);
        changes.push_back({word, candidate});
        current_->chosen[static_cast<size_t>(word)] = w.candidates[static_cast<size_t>(candidate)].substr(2);
        // Shifts the spans of the words behind the changed one. The source is rebuilt to the same
        // text, so the map key still fits.
        Compose(*current_);
        return 0;
    }
    int32_t GetPosAlternatives(int32_t word, int32_t* length, char* list) override {
        if (*length != 1024 || !Valid(word)) return Refuse(-1001);
        std::vector<std::string> coded;
        // Parts are given without an id, so one is put in front to match the shape of the
        // candidate lists.
        for (const auto& p : current_->words[static_cast<size_t>(word)].parts) coded.push_back("00" + p);
        return List(coded, length, list);
    }
    int32_t ChangeWordPos(int32_t word, int32_t part) override {
        if (!Valid(word) || part < 0) return Refuse(-1001);
        // Recorded only; the sentence and its spans stay as they were.
        posChanges.push_back({word, part});
        return 0;
    }
    int32_t GetLearnState() override { return learnState; }
    int32_t SetLearn(int32_t on) override {
        if (on != 0 && on != 1) return Refuse(-1001);
        // Does not touch learnState, which keeps the value the test gave it.
        learnCalls.push_back(on);
        return 0;
    }
    int32_t ResetLearning(const char* word) override {
        resets.push_back(word ? word : "<none>");
        return 0;
    }

    int refused = 0;
    int setInfos = 0;
    int32_t learnState = 1;
    std::vector<std::pair<int32_t, int32_t>> queries;
    std::vector<std::pair<int32_t, int32_t>> changes;
    std::vector<std::pair<int32_t, int32_t>> posChanges;
    std::vector<int32_t> learnCalls;
    std::vector<int32_t> listModes;
    std::vector<std::string> resets;

  private:
    struct Span {
        int srcStart, srcLen, dstStart, dstLen;
    };
    struct Sentence {
        std::string source;
        std::string translation;
        std::vector<ScriptedWord> words;
        // Runs parallel to `words`, with the same index in both.
        std::vector<std::string> chosen;  // each word's translation
        std::vector<Span> spans;
    };
    void Compose(Sentence& s) {
        s.source.clear();
        s.translation.clear();
        s.spans.clear();
        for (size_t k = 0; k < s.words.size(); ++k) {
            const ScriptedWord& w = s.words[k];
            const std::string& chosen = s.chosen[k];
            Span span{};
            if (!s.source.empty() && !ej_) {
                // Japanese source: no blanks.
            } else if (!s.source.empty()) {
                s.source += ' ';
            }
            // Taken after the blank was added, so the blank lies outside both neighbouring spans.
            span.srcStart = static_cast<int>(s.source.size());
            s.source += w.source;
            span.srcLen = static_cast<int>(w.source.size());
            // Tests the text built so far and not the index, so empty translations at the front
            // cause no leading blank.
            if (!s.translation.empty() && !ej_) s.translation += ' ';
            span.dstStart = static_cast<int>(s.translation.size());
            s.translation += chosen;
            span.dstLen = static_cast<int>(chosen.size());
            s.spans.push_back(span);
        }
    }
    bool Valid(int32_t word) const {
        return current_ && word >= 0 && word < static_cast<int32_t>(current_->words.size());
    }
    int32_t List(const std::vector<std::string>& items, int32_t* length, char* list) {
        std::string bytes;
        // Each entry ends with a zero byte, which counts towards the size: "01kitten" takes nine
        // bytes.
        for (const auto& item : items) bytes += item + '\0';
        if (static_cast<int32_t>(bytes.size()) > *length) return Refuse(-1002);
        std::memcpy(list, bytes.data(), bytes.size());
        *length = static_cast<int32_t>(bytes.size());
        return static_cast<int32_t>(items.size());
    }
    // Hands the code back, so a caller can count and return in one statement.
    int32_t Refuse(int32_t code) {
        ++refused;
        return code;
    }

    bool ej_;
    std::map<std::string, Sentence> sentences_;
    // Points into the map, whose elements do not move when Know adds further sentences.
    Sentence* current_ = nullptr;
};

}  // namespace tq_testing
