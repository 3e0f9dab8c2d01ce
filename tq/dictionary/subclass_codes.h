// Sub-class codes and code letters of user-dictionary translations.
//
// Every translation of a user dictionary carries a sub-class code: a marker ('+', or 'X'
// for codes the generator takes from its tables) and a name of the rules table of up to
// four characters ("+cif ", "Xnous"). When a record line names none, the generator
// yields the codes that fit the headword, its part of speech, its inflection and its
// slot groups, and registration adds the line once per code.
//
// Code letters are the one-letter flags of a line's flags field. Upper-case letters and
// a few signs set bits of a flag word or of a second set; one lower-case letter of
// "ctpueabrhqlnkyo" sets the flag 0x20000 and a position 1-15. A translation item keeps
// them as two values: the flag word, with the position in its bits 0-2 and 0x400 (which
// no letter uses), and a byte with the second set, whose D (0x10000) is kept in bit 0.
#pragma once

#include <cstdint>
#include <string>

#include "tq/dictionary/user_dic_line.h"

namespace tq {

constexpr int kErrSlotAutomaton = -10003;
constexpr uint32_t kCodeLetterPositionFlag = 0x20000;
constexpr uint32_t kCodeLetterDSecond = 0x10000;

// The generator's state; registration keeps it with its work tables.
struct SubclassGeneratorState {
    int index = 0;
    int entryType = 0;
    std::string automatonCode;  // the code the slot automaton gave, or empty
};
SubclassGeneratorState& SubclassGeneratorStateOf();

// 1 with the next code (at most five characters) in `out`, 0 when there are no more
// (the state is reset), or an error of the tag look-up, the inflection or -10003.
int SubclassGenerator(const char* headword, const char* posName, const char* inflection,
                      const char* irregularForms, const char* flags, std::string& out);
// 1 with a code from the slot groups of the last line parsed, 0 without. For entry
// types 9-11 with 'P' in the flags the passive-verb code.
int SlotAutomatonCode(int entryType, const char* flags, std::string& out);
int PassiveVerbCode(std::string& out);

// Null when every character was understood, else the first one that was not (the rest
// is still read).
const char* CodeLetterParse(const char* text, uint32_t& flagWord, int& position, uint32_t& secondSet);
// The letters of the set flags in table order, then the position's lower-case letter
// when the flag word has 0x20000 and the position is 1-15.
void CodeLetterFormat(uint32_t flagWord, int position, uint32_t secondSet, std::string& out);

// The two stored values of parsed code letters, and back.
void PackCodeLetters(uint32_t flagWord, int position, uint32_t secondSet, uint32_t& first, uint8_t& second);
void UnpackCodeLetters(uint32_t first, uint8_t second, uint32_t& flagWord, int& position, uint32_t& secondSet);

}  // namespace tq
