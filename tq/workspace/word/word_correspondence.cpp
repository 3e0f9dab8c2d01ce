/*
 * Shows which words of a sentence's Japanese, English and output texts belong to the word at the
 * caret, and names its part of speech. The command picks a mode (0 English to output, 1 Japanese
 * to English, 2 both), gives the saved analysis back to the engine when the sentence changed, and
 * queries by position. In mode 2 two queries run in turn, and the English words found by the first
 * are the place where the second asks. The mode is a global that a failing step lowers to a single
 * direction, so later steps must read it afresh.
 */
#include "tq/workspace/word/word_correspondence.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/le_bytes.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_types.h"
#include "tq/document/editor/nedit2.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/word/word_command_host.h"
#include "tq/workspace/word/word_command_texts.h"
#include "tq/workspace/word/word_engine.h"

namespace tq {

namespace {

// The one engine result that makes the second query try again from later letters of the English
// word.
constexpr int32_t kErrNoCorrespondence = -1012;
// Selects the status part of the sentence flags. Values 0 and 0x100 allow an engine query; 0x200,
// 0x300 and 0x400 are answered with the database-match text.
constexpr uint16_t kStatusMask = 0xF00;
// While this bit is set, mode 2 is lowered to mode 1, and the mode 1 message that names a part of
// speech also asks for a new translation.
constexpr uint16_t kFlagBackOutOfDate = 0x20;

// One row ties the beginning of a part-of-speech name to a class number. The numbers are read per
// stage: 5 is 前置詞 in the English table but 格助詞 in the Japanese one.
struct PosRow {
    const char* utf8;
    int16_t posClass;
};

// The first row that is a prefix of the name wins, so order matters: 前置詞句 (4) has to stand before
// 前置詞 (5), or it would get class 5.
constexpr PosRow kEnglishPos[] = {
    {"名詞", 0},     {"自動詞", 1},   {"他動詞", 1},   {"動詞(原形)", 1}, {"動詞", 1},
    {"動名詞", 1},   {"過去分詞", 1}, {"現在分詞", 1}, {"形容詞", 2},     {"副詞", 4},
    {"副詞句", 4},   {"前置詞句", 4}, {"従属接続詞", 4}, {"前置詞", 5},   {"単位", 6},
};
constexpr PosRow kJapanesePos[] = {
    {"名詞", 0}, {"動詞", 1},   {"形容詞", 2},   {"形容動詞", 3},
    {"副詞", 4}, {"格助詞", 5}, {"連体助詞", 6},
};

// English is the link between the stages: it is the source of stage 0 and the target of stage 1.
int16_t SourceKind(int stage) {
    return stage == 0 ? kKindEnglish : kKindJapanese;
}
int16_t TargetKind(int stage) {
    return stage == 0 ? kKindOutput : kKindEnglish;
}
// The constructor sizes the two analysis buffers with the same limits, so they must stay in step.
int32_t AnalysisMax(int stage) {
    return stage == 0 ? kEjAnalysisMax : kJeAnalysisMax;
}

// Whether the word at a character position may have its translation changed: not
// inside an alignment span of the second class (type 16 and above) whose type carries
// bit 0x20. The position comes back as a character count.
int16_t IsPositionChangeable(BilingualDocument& doc, int32_t sentence, int32_t* position,
                             int16_t side, int16_t mode) {
    const int16_t* alignment = doc.GetAlignment(sentence, side, mode);
    if (!alignment) return 1;
    const int32_t count = std::clamp<int32_t>(alignment[0], 0, kMaxAlignmentEntries);
    // The spans are compared in bytes, so the character position is converted first.
    const int32_t byte = doc.CharToByteOffset(sentence, side, *position, mode, 0);
    for (int32_t i = 0; i < count; ++i) {
        // After the count word come entries of five words, so entry 2 begins at index 11. Words 1
        // and 2 are the first and last byte, both inclusive.
        const int16_t* e = alignment + 1 + 5 * i;
        const int16_t type = e[0];
        // Type 0x30 passes this test and can block the change, while 0x10 lacks the bit and is
        // skipped.
        if (type < 16 || !(type & 0x20)) continue;
        if (byte >= e[1] && byte <= e[2]) return 0;
    }
    return 1;
}

}  // namespace

// ---- the record ---------------------------------------------------------------------

EquivRecord EquivRecord::Parse(const uint8_t* bytes, int32_t length) {
    // Reads two counts and then pairs of start and length. Fewer than four bytes cannot hold the
    // counts, and the record is returned as constructed.
    EquivRecord r;
    if (!bytes || length < 4) return r;
    platform::ByteReader in(std::span<const uint8_t>(bytes, static_cast<size_t>(std::min(length, kBytes))));
    int16_t source = in.I16();
    int16_t target = in.I16();
    source = std::clamp<int16_t>(source, 0, kSpans);
    // The target count gets only the room the sources leave, so both together stay within the
    // array. With ten spans, counts of 7 and 6 become 7 and 3.
    target = std::clamp<int16_t>(target, 0, static_cast<int16_t>(kSpans - source));
    for (int i = 0; i < kSpans && in.remaining() >= 4; ++i) {
        r.spans[i][0] = in.I16();
        r.spans[i][1] = in.I16();
    }
    // Spans the engine did not fill are not counted.
    const int filled = static_cast<int>((std::min(length, kBytes) - 4) / 4);
    // Twelve bytes hold the counts and two spans, so counts of 1 and 3 end as 1 and 1.
    source = static_cast<int16_t>(std::min<int>(source, filled));
    target = static_cast<int16_t>(std::min<int>(target, filled - source));
    r.sourceCount = source;
    r.targetCount = target;
    return r;
}

// Source spans come first and target spans follow directly, so the first target is at index
// sourceCount. On false the outputs are left untouched; either pointer may be null.
bool EquivRecord::First(int side, int16_t* start, int16_t* length) const {
    const int16_t count = side == 0 ? sourceCount : targetCount;
    if (count <= 0) return false;
    const auto& span = spans[side == 0 ? 0 : sourceCount];
    if (start) *start = span[0];
    if (length) *length = span[1];
    return true;
}

// Pair 0 carries the two counts, which moves each span up by one place.
AlignmentSpans EquivRecord::ToAlignmentSpans() const {
    AlignmentSpans out{};
    out.pairs[0] = {sourceCount, targetCount};
    for (int i = 0; i < kSpans; ++i) out.pairs[i + 1] = {spans[i][0], spans[i][1]};
    return out;
}

// The three outputs are written even when the result is false, which means the caret is on a side
// that is none of the three texts.
bool ReadTextCaret(NEdit2& editor, int32_t* sentence, int32_t* position, int16_t* side) {
    editor.GetCaretEnd(sentence, position, side);
    return *side == kKindJapanese || *side == kKindEnglish || *side == kKindOutput;
}

// The name is compared as Shift-JIS, so each UTF-8 row is converted before the match. Null, empty
// or unknown names give -1.
int16_t PartOfSpeechClass(int stage, const char* text) {
    if (!text) return -1;
    const std::string pos(text);
    auto match = [&](const PosRow* rows, size_t n) -> int16_t {
        for (size_t i = 0; i < n; ++i) {
            const std::string prefix = platform::Utf8ToSjis(rows[i].utf8);
            if (pos.compare(0, prefix.size(), prefix) == 0) return rows[i].posClass;
        }
        return -1;
    };
    return stage == 0 ? match(kEnglishPos, std::size(kEnglishPos))
                      : match(kJapanesePos, std::size(kJapanesePos));
}

// ---- the command --------------------------------------------------------------------

WordCorrespondence::WordCorrespondence(WordCommandHost& host)
    : host_(host), ejAnalysis_(kEjAnalysisMax), jeAnalysis_(kJeAnalysisMax), posBuffer_(kPosListBytes + 1, 0) {}

// Disabled without an editor, during a translation run, and while whole sentences are selected.
bool WordCorrespondence::OnUpdateShowCorrespondence() {
    NEdit2* editor = host_.Editor();
    if (!editor || host_.RunActive()) return false;
    return (editor->GetSelectionType() & kSelSentences) == 0;
}

// Chooses the mode from the program's direction, the texts present and the saved records, then
// runs one query or two. Where no correspondence can be asked for, the word at the caret is just
// selected.
void WordCorrespondence::OnShowCorrespondence() {
    EnsureWordCommandTexts();
    NEdit2* editor = host_.Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    int32_t sentence = 0;
    int32_t position = 0;
    int16_t side = 0;
    if (!ReadTextCaret(*editor, &sentence, &position, &side)) return;
    const int16_t mode = editor->GetAddressMode();
    const auto flags = static_cast<uint16_t>(editor->GetSentenceFlags(sentence));
    const uint16_t status = flags & kStatusMask;
    if (status == 0x200 || status == 0x300 || status == 0x400) {
        ShowStatusText("%s", SjisText("対訳ﾃﾞｰﾀﾍﾞｰｽにﾏｯﾁしました。"));
        SelectWordAtCaret();
        return;
    }
    const int16_t type = VisibleCharsIn(mode);
    const int32_t j = doc.GetCharCount(sentence, kKindJapanese, type, kWithoutLineEnds);
    const int32_t e = doc.GetCharCount(sentence, kKindEnglish, type, kWithoutLineEnds);
    const int32_t o = doc.GetCharCount(sentence, kKindOutput, type, kWithoutLineEnds);

    const int direction = host_.TranslationDirection();
    g_CorrespondenceMode = direction;
    // Only the two-way direction may be lowered here. A missing Japanese text leaves 0 and a
    // missing output leaves 1; lengths of exactly 1 match no branch and keep 2.
    if (direction == 2) {
        if (j > 1 && e > 1 && o > 1) {
            g_CorrespondenceMode = 2;
        } else if (j < 1 && e > 1 && o > 1) {
            g_CorrespondenceMode = 0;
        } else if (j > 1 && e > 1 && o < 1) {
            g_CorrespondenceMode = 1;
        }
        // The records have the last word over the text lengths. If both are missing the mode ends
        // as 1, and ShowWordCorrespondence then reports that there is no translation information.
        if (doc.GetWorkRecordOffset(sentence, mode, 1) < 0) g_CorrespondenceMode = 0;
        if (doc.GetWorkRecordOffset(sentence, mode, 0) < 0 ||
            (g_CorrespondenceMode == 2 && (flags & kFlagBackOutOfDate)))
            g_CorrespondenceMode = 1;
    }
    bool textOk = false;
    switch (direction) {
        // English is needed in each direction because both stages touch it; the two-way case
        // accepts either of the other texts beside it.
        case 2: textOk = e >= 1 && (j >= 1 || o >= 1); break;
        case 1: textOk = j >= 1 && e >= 1; break;
        default: textOk = e >= 1 && o >= 1; break;
    }
    if (!textOk) {
        ShowStatusMessage(kMsgNoCorrespondingWord);
        SelectWordAtCaret();
        return;
    }
    // Indexed by the mode, so the order must stay 0, 1, 2.
    static constexpr unsigned kBusy[] = {kMsgCorrespondingEJ, kMsgCorrespondingJE, kMsgCorrespondingJEJ};
    ShowStatusMessage(kBusy[g_CorrespondenceMode]);

    arrayQ_.count = arrayP_.count = arrayR_.count = 0;
    CString firstPos;
    EquivRecord carried{};
    if (g_CorrespondenceMode == 2) {
        // The first query must use a stage that contains the caret's side. Output belongs to stage
        // 0 alone; Japanese and English are both in stage 1. The mode is tested again because the
        // first call may have lowered it.
        if (side == kKindOutput) {
            ShowWordCorrespondence(carried, status, firstPos, 0, 0);
            if (g_CorrespondenceMode == 2) ShowWordCorrespondence(carried, status, firstPos, 1, 1);
        } else {
            ShowWordCorrespondence(carried, status, firstPos, 1, 0);
            if (g_CorrespondenceMode == 2) ShowWordCorrespondence(carried, status, firstPos, 0, 1);
        }
    } else {
        // With -1 the stage is taken from the mode, which is 0 or 1 here.
        ShowWordCorrespondence(carried, status, firstPos, -1, 0);
    }
}

// Hands the saved analysis of a sentence back to the engine of a stage, with both texts and the
// word spans, so that it can answer queries without translating again. False means that the user
// has already been told.
bool WordCorrespondence::Restore(int stage, int32_t sentence, int16_t mode, int16_t jePass) {
    NEdit2* editor = host_.Editor();
    BilingualDocument& doc = *editor->document();
    WordEngine* engine = host_.Engine(stage);
    std::string source(kPlainTextBytes, '\0');
    std::string translation(kPlainTextBytes, '\0');
    auto fail = [&](std::initializer_list<unsigned> ids) {
        host_.Beep();
        for (unsigned id : ids) ShowStatusMessage(id);
        return false;
    };
    if (doc.GetPlainText(sentence, SourceKind(stage), source.data(), kPlainTextBytes, mode) < 0 ||
        doc.GetPlainText(sentence, TargetKind(stage), translation.data(), kPlainTextBytes, mode) < 0)
        return fail({kMsgNoRelatedInfo});
    SpanWords sourceWords{};
    SpanWords targetWords{};
    std::vector<uint8_t>& buffer = analysis(stage);
    int32_t length = 0;
    if (doc.LoadAnalysisRecord(sentence, mode, &length, buffer.data(), static_cast<int32_t>(buffer.size()),
                               sourceWords.data(), targetWords.data(), jePass) < 0)
        return fail({kMsgNoRelatedInfo});
    // An empty record, an oversized one and a bad span count get different first messages, each
    // followed by the general one.
    if (length <= 0) return fail({kMsgNoTranslationInfo, kMsgNoRelatedInfo});
    if (length > AnalysisMax(stage)) return fail({kMsgInfoMismatch, kMsgNoRelatedInfo});
    if (sourceWords[0] < 0 || sourceWords[0] > kMaxCorrespondenceEntries)
        return fail({kMsgPhraseMismatch, kMsgNoRelatedInfo});
    // The middle array holds the English spans for both stages: source for stage 0, target for
    // stage 1.
    CorrespondenceArray& sourceArray = stage == 0 ? arrayP_ : arrayQ_;
    CorrespondenceArray& targetArray = stage == 0 ? arrayR_ : arrayP_;
    FromSpanWords(sourceWords.data(), &sourceArray);
    FromSpanWords(targetWords.data(), &targetArray);
    // A missing engine is treated as error -1 and reported in the same way as a refusal by the
    // engine.
    const int32_t rc = engine ? engine->SetInfo(source.c_str(), translation.c_str(), length, buffer.data(),
                                                &sourceArray, &targetArray)
                              : -1;
    if (rc < 0) {
        ShowEngineError(rc);
        return false;
    }
    return true;
}

// Side 0 asks by a position in the stage's source text, side 1 in its target text. The result is a
// word index, or negative on failure, in which case the output record is not written.
int32_t WordCorrespondence::QueryEquiv(int stage, int32_t, int16_t, int32_t side, int32_t position,
                                       EquivRecord* out) {
    // The editor counts a side's visible text as the engines count the text they were
    // given: byte by byte, both bytes of a double-byte character.
    WordEngine* engine = host_.Engine(stage);
    if (!engine) return -1;
    uint8_t bytes[EquivRecord::kBytes] = {};
    int32_t length = EquivRecord::kBytes;
    const int32_t r = engine->GetEquiv(side, position, &length, bytes);
    if (r >= 0) *out = EquivRecord::Parse(bytes, length);
    return r;
}

void WordCorrespondence::ShowEngineError(int32_t code) {
    int16_t severity = 0;
    const uint16_t id = ErrorCodeToMessage(code, &severity);
    // Severity is tested before the id, so an argument mismatch of error severity is still shown
    // as an error and not as the softer status text.
    if (id != 0 && severity == kSeverityError) {
        ShowErrorMessage(id);
    } else if (id == kMsgArgumentMismatch) {
        ShowStatusText("%s", SjisText("対訳情報が取得できません"));
    } else if (id != 0) {
        ShowStatusMessage(id);
    } else {
        ShowStatusMessage(kMsgOtherError);
    }
}

// Displays a single record; the two-stage display is made directly in ShowWordCorrespondence.
void WordCorrespondence::ShowResult(int32_t sentence, int16_t caretSide, const EquivRecord& result) {
    g_CorrespondencePair = g_CorrespondenceMode == 2 ? 2 : g_CorrespondenceMode;
    const AlignmentSpans spans = result.ToAlignmentSpans();
    host_.Editor()->ShowAlignment(sentence, &spans, caretSide, nullptr, nullptr);
}

// Runs one query for stage b. With c 0 it starts from the caret and, in mode 2, leaves its result
// in carried; with c 1 it starts from the English span in carried and shows both results together.
void WordCorrespondence::ShowWordCorrespondence(EquivRecord& carried, uint16_t status,
                                                CString& firstPos, int b, int c) {
    NEdit2* editor = host_.Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    if (b == -1) b = g_CorrespondenceMode;
    if (b != 0 && b != 1) {
        SelectWordAtCaret();
        return;
    }
    const int direction = host_.TranslationDirection();
    // Record 0 is used only by the English-to-output half of the two-way direction; a one-way
    // direction reads record 1, whichever stage it is.
    const int16_t jePass = (direction == 2 && b == 0) ? 0 : 1;
    const int16_t mode = editor->GetAddressMode();
    int32_t sentence = 0;
    int32_t position = 0;
    int16_t side = 0;
    editor->GetCaretEnd(&sentence, &position, &side);
    if (doc.GetWorkRecordOffset(sentence, mode, jePass) < 0 || (status != 0 && status != 0x100)) {
        ShowStatusMessage(kMsgNoTranslationInfo);
        SelectWordAtCaret();
        return;
    }
    const int16_t changeable = IsPositionChangeable(doc, sentence, &position, side, mode);
    WordEngine* engine = host_.Engine(b);
    const uint16_t flags = static_cast<uint16_t>(editor->GetSentenceFlags(sentence));

    // The key is taken once, before the first query marks the sentence as current. Reading it
    // again for the second query would make the sentence look loaded, and the second engine would
    // be asked without its analysis.
    if (c == 0) restoreKey_ = editor->GetCurrentSentence();
    if (sentence != restoreKey_ || restorePending_) {
        if (!Restore(b, sentence, mode, jePass)) {
            if (g_CorrespondenceMode != 2) return;
            if (c == 0) {
                // Lowering the mode stops the caller from making the second query, and the pending
                // mark forces a restore next time even in the same sentence. If stage 0 fails
                // instead, the mode stays 2 and stage 1 is still tried.
                if (b == 1) {
                    restorePending_ = true;
                    g_CorrespondenceMode = 0;
                }
                return;
            }
            // The second engine cannot answer: the first query's result stands alone.
            if (b == 0) editor->SetCurrentSentence(-1);
            b = 1 - b;
            g_CorrespondenceMode = b;
            ShowResult(sentence, side, carried);
            LookUpPartOfSpeech(b, 0, flags, firstPos);
            return;
        }
        editor->SetCurrentSentence(sentence);
        // The pending mark is lifted only once stage 1 has been restored as the first query of a
        // two-way display.
        if (g_CorrespondenceMode == 2 && c == 0 && b == 1) restorePending_ = false;
    }
    CorrespondenceState& st = state(b);
    // Values of an earlier word are cleared before the query, so a failed one leaves none of them
    // behind.
    st.posCount = 0;
    st.posClass = -1;
    st.listMode = changeable ? 0 : -1;

    int32_t queryPosition = position;
    int32_t querySide = 0;
    int16_t spanLength = 0;
    if (c == 0) {
        querySide = side == SourceKind(b) ? 0 : 1;
    } else if (b == 0) {
        int16_t start = 0;
        querySide = 0;
        // The English side is the target of stage 1 and now becomes the source of stage 0. Without
        // such a span the caret position serves only if the caret is itself in English.
        if (carried.First(1, &start, &spanLength)) {
            queryPosition = start;
        } else if (side != kKindEnglish) {
            queryPosition = -1;
        }
    } else {
        int16_t start = 0;
        querySide = 1;
        // Here the English span comes from the source side of stage 0 and is looked up as the
        // target of stage 1.
        queryPosition = carried.First(0, &start, nullptr) ? start : -1;
    }
    (void)engine;
    EquivRecord result{};
    int32_t r = QueryEquiv(b, sentence, mode, querySide, queryPosition, &result);
    // Keeps the output word under the caret, which the second query passes on to ShowAlignment.
    if (g_CorrespondenceMode == 2 && c == 0 && b == 0 && side == kKindOutput && r >= 0) {
        int16_t start = 0;
        int16_t len = 0;
        caretWordSpan_ = result.First(1, &start, &len) ? std::array<int16_t, 2>{start, len}
                                                       : std::array<int16_t, 2>{0, 0};
    }
    haveLead_ = false;
    if (r == kErrNoCorrespondence && c == 1 && b == 0 && queryPosition >= 0) {
        // Only the end of the English word may correspond: try from its later letters.
        for (int16_t i = 1; i < spanLength; ++i) {
            r = QueryEquiv(0, sentence, mode, 0, queryPosition + i, &result);
            if (r >= 0) {
                lead_ = EquivRecord{};
                lead_.sourceCount = 1;
                lead_.spans[0] = {static_cast<int16_t>(queryPosition), i};
                haveLead_ = true;
                break;
            }
        }
    }
    if (r >= 0 && c == 1 && g_CorrespondenceMode == 2) {
        // The stage 0 record is the one rebuilt word by word, whichever query produced it; the
        // stage 1 record supplies the English region.
        EquivRecord& a = b == 0 ? result : carried;
        const EquivRecord& bRecord = b == 0 ? carried : result;
        MergeWords(sentence, mode, a, bRecord);
    } else if (r < 0 && c == 1 && carried.HasBothSides()) {
        b = 1 - b;
        g_CorrespondenceMode = b;
        result = carried;
        r = state(b).wordIndex;
    }
    if (r < 0) {
        state(b).wordIndex = -1;
        ShowEngineError(r);
        return;
    }
    // LookUpPartOfSpeech reads the index from the state, so it must be stored before that call.
    state(b).wordIndex = static_cast<int16_t>(r);

    if (g_CorrespondenceMode == 2 && c == 0) {
        carried = result;
    } else if (g_CorrespondenceMode == 2) {
        // The Japanese-to-English spans are always passed first, regardless of which stage was
        // queried first.
        const EquivRecord& stage1 = b == 1 ? result : carried;
        const EquivRecord& stage0 = b == 0 ? result : carried;
        g_CorrespondencePair = 2;
        const AlignmentSpans first = stage1.ToAlignmentSpans();
        const AlignmentSpans second = stage0.ToAlignmentSpans();
        editor->ShowAlignment(sentence, &first, side, &second, caretWordSpan_.data());
    } else {
        ShowResult(sentence, side, result);
    }
    LookUpPartOfSpeech(b, c, flags, firstPos);
}

// Asks the engine for the parts of speech of the stored word and words the message by mode. In
// mode 2 the text is left to ShowCorrespondenceInfo, which needs the results of both queries.
void WordCorrespondence::LookUpPartOfSpeech(int b, int c, uint16_t flags, CString& firstPos) {
    WordEngine* engine = host_.Engine(b);
    CorrespondenceState& st = state(b);
    std::fill(posBuffer_.begin(), posBuffer_.end(), 0);
    int32_t length = kPosListBytes;
    const int32_t n = engine ? engine->GetPosAlternatives(st.wordIndex, &length, posBuffer_.data()) : -1;
    st.posCount = static_cast<int16_t>(n);
    // The buffer has one byte more than the list may fill, so the terminator fits even at full
    // length.
    posBuffer_[std::clamp<int32_t>(length, 0, kPosListBytes)] = 0;
    // Text begins at byte 2, so a length of 2 or less, or a zero there, means that no name came
    // back.
    const bool empty = n <= 0 || length <= 2 || posBuffer_[2] == 0;
    if (empty) {
        posBuffer_[2] = 0;
        if (g_CorrespondenceMode == 0) {
            ShowStatusMessage(kMsgCorrespondedEJ);
        } else if (g_CorrespondenceMode == 1) {
            ShowStatusMessage(kMsgCorrespondedJE);
        } else {
            ShowCorrespondenceInfo(b, c, firstPos);
        }
        return;
    }
    const char* pos = posText();
    st.posClass = PartOfSpeechClass(b, pos);
    if (g_CorrespondenceMode == 0) {
        ShowStatusMessage(kMsgCorrespondedEJPos, pos);
    } else if (g_CorrespondenceMode == 1) {
        CString text = LoadMessageText(kMsgCorrespondedJEPos, {pos});
        if (flags & kFlagBackOutOfDate) text += SjisText("英日対応のためには再翻訳してください。");
        ShowStatusText("%s", text);
    } else {
        ShowCorrespondenceInfo(b, c, firstPos);
    }
}

// The first query only stores its name in firstPos; the second compares it with its own. Equal
// names give one short message, different ones a list labelled by direction.
void WordCorrespondence::ShowCorrespondenceInfo(int stage, int second, CString& firstPos) {
    const CString pos(posText());
    if (second == 0 && !pos.IsEmpty()) {
        firstPos = pos;
        return;
    }
    if (strcasecmp(firstPos, pos) == 0) {
        ShowStatusMessage(kMsgCorrespondedJEJPos, pos);
        return;
    }
    auto label = [](int s) { return SjisText(s == 1 ? "日英" : "英日"); };
    // "%s: %s で" of a stage's label and its part of speech.
    auto part = [&](int s, const CString& text) {
        return text.IsEmpty() ? CString() : label(s) + ": " + text + SjisText(" で");
    };
    // The stored name belongs to the other stage, hence 1 - stage.
    const CString s1 = part(1 - stage, firstPos);
    const CString s2 = part(stage, pos);
    // Each part ends in で and this supplies the rest, so the last part of the list reads です。
    const CString ending = SjisText("す。");
    CString text;
    if (s1.IsEmpty()) {
        text = s2 + ending;
    } else {
        const CString separator = s2.IsEmpty() ? CString() : SjisText("、");
        const CString english = SjisText("英");
        // Puts the Japanese-to-English part in front. If stage 0 was asked first, s1 starts with 英
        // and the two are swapped: "日英: 動詞 で、英日: 名詞 です。"
        if (std::strncmp(s1, english, english.GetLength()) == 0) {
            text = s2 + separator + s1 + ending;
        } else {
            text = s1 + separator + s2 + ending;
        }
    }
    ShowStatusMessage(kMsgCorrespondedJEJParts, text);
}

// Replaces the stage 0 record by one source and target pair for each English word in the region
// that stage 1 found, so that a phrase is shown in full. The record stays as it was when the
// engine, the text or the pairs are missing.
void WordCorrespondence::MergeWords(int32_t sentence, int16_t mode, EquivRecord& a, const EquivRecord& b) {
    NEdit2* editor = host_.Editor();
    WordEngine* ej = host_.Engine(0);
    if (!ej) return;
    std::string english(kPlainTextBytes, '\0');
    const int32_t bytes = editor->document()->GetPlainText(sentence, kKindEnglish, english.data(),
                                                           kPlainTextBytes, mode);
    if (bytes < 0) return;
    english.resize(static_cast<size_t>(bytes));
    int16_t start = 0;
    if (!b.First(1, &start, nullptr)) return;
    int32_t total = 0;
    for (int i = 0; i < b.targetCount; ++i) total += std::max<int16_t>(b.spans[b.sourceCount + i][1], 0);
    std::vector<EquivRecord> words;
    // The region is cut at the end of the text, so the indexing below cannot run past it.
    const int32_t end = std::min<int32_t>(start + total, static_cast<int32_t>(english.size()));
    for (int32_t at = start; at < end && static_cast<int>(words.size()) < kMaxMergedPairs; ++at) {
        // Only the region's start and letters after a space begin a word; other positions would
        // ask for the same word again.
        if (at != start && english[static_cast<size_t>(at - 1)] != ' ') continue;
        if (english[static_cast<size_t>(at)] == ' ') continue;
        EquivRecord word{};
        if (QueryEquiv(0, sentence, mode, 0, at, &word) < 0) word = EquivRecord{};
        if (word.HasBothSides()) {
            words.push_back(word);
        } else if (at == start && haveLead_) {
            words.push_back(lead_);
        }
    }
    if (words.empty()) return;
    // Ten spans hold five pairs: the first five words of the region enter.
    const auto k = static_cast<int16_t>(words.size());
    EquivRecord merged{};
    merged.sourceCount = merged.targetCount = k;
    for (int16_t i = 0; i < k; ++i) {
        // Sources fill places 0 to k-1 and targets k to 2k-1. With three words, word 1 has its
        // source at 1 and its target at 4; a lead has no target and gets an empty span.
        merged.spans[i] = words[i].spans[0];
        int16_t s = 0;
        int16_t l = 0;
        merged.spans[k + i] = words[i].First(1, &s, &l) ? std::array<int16_t, 2>{s, l}
                                                          : std::array<int16_t, 2>{0, 0};
    }
    a = merged;
}

// Selects the word under the caret when no correspondence can be shown, so the command still gives
// a visible result. An empty text leaves the selection alone.
void WordCorrespondence::SelectWordAtCaret() {
    NEdit2* editor = host_.Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    int32_t sentence = 0;
    int32_t position = 0;
    int16_t side = 0;
    editor->GetCaretEnd(&sentence, &position, &side);
    const int16_t mode = editor->GetAddressMode();
    const char* text = doc.GetText(sentence, side, mode);
    if (!text || !*text) return;
    const int16_t variant = editor->Variant();
    int32_t offset = position;
    // Word bounds are found by offset in the raw text, so the sentence table's character position
    // is converted first.
    if (variant == kLayoutSentenceTable) offset = doc.CharToByteOffset(sentence, side, position, mode, 0);
    int start = 0;
    int end = 0;
    GetWordBounds(text, offset, &start, &end);
    // Outside the running text the selection is given in characters, so the byte bounds are
    // converted back.
    if (variant != kLayoutRunningText) {
        start = doc.ByteToCharOffset(sentence, side, start, mode);
        end = doc.ByteToCharOffset(sentence, side, end, mode);
    }
    editor->SetSelection(sentence, start, side, sentence, end, side, 0, mode);
}

}  // namespace tq
