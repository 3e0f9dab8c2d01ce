// The Japanese ending rules: from the last characters of a Japanese headword, the parts
// of speech and conjugation types it can have. 48 rules searched in order; "？" in an
// ending stands for any one character.
#pragma once

#include <cstdint>

namespace tq {

struct EndingRule {
    const char* ending;  // Shift-JIS
    int16_t pos;
    int16_t conj;
    int16_t group;  // trailing characters that the stem of the headword leaves out
};

int EndingRuleCount();
const EndingRule& EndingRuleAt(int row);

struct EndingRuleIter {
    int row = 0;  // next row to try; EndingRuleCount() at the end
    int16_t pos = 0;
    int16_t conj = 0;
    int16_t group = 0;
    bool hasPos = false;
    bool hasConj = false;
    bool hasGroup = false;
};

void EndingRuleIterInit(EndingRuleIter& iter);
void EndingRuleIterSetPos(EndingRuleIter& iter, int16_t pos);
// 0 means OO.
void EndingRuleIterSetClass(EndingRuleIter& iter, int16_t conj);
void EndingRuleIterSetGroup(EndingRuleIter& iter, int16_t group);
// 1 at the next rule whose ending matches the end of the word and whose values pass the
// filters (the values are stored in the iterator), 0 at the end.
int EndingRuleIterNext(const char* word, int length, EndingRuleIter& iter);
int16_t EndingRuleIterGetPos(const EndingRuleIter& iter);
int16_t EndingRuleIterGetClass(const EndingRuleIter& iter);
int16_t EndingRuleIterGetGroup(const EndingRuleIter& iter);

}  // namespace tq
