// Registration of Japanese headwords: the entry of the headword looked up last is edited
// in the shared entry cursor (a block per part of speech and conjugation class, patterns,
// translations) and every change is written to the user dictionary through the
// Japanese-to-English engine as one entry image. Results: 1 or 0 done, -1 failed after
// the message was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

class Transrv;
class CDictEntryCursor;

// Selects (0) or creates (1) the block of the headword with that part of speech and
// class in the cursor's record; -1 after a message.
int BuildDictSourceLine(const char* headword, int posCode, int subCode);
// The part of speech a headword's ending suggests ("V", "N" ...), cut to 5 bytes.
std::string GuessPosName(const char* headword);

// A pattern line rewritten in the record library's normal form; 1, or -1 after a message.
int NormalisePattern(std::string& pattern);
// Selects the block's pattern of that normal text (0) or adds it at `position` (1).
int FindOrAddPattern(const char* headword, std::string& pattern, int position, Transrv* client);
int AddToEntry(const char* headword, int posCode, int subCode, std::string pattern, std::string translation,
               int position, Transrv* client);
// 0 same as the selected pattern, 1 another, -1 error.
int PatternChanged(std::string pattern);
int ReplaceTranslationLine(const char* headword, int posCode, int subCode, std::string pattern,
                           std::string translation, int position, Transrv* client);
int DeleteSelectedTranslation(const char* headword, Transrv* client);
int PruneEntry(const char* headword, Transrv* client);
// Stores the cursor's record, or deletes the headword when no pattern is left. With
// `written`, that buffer carries the image (its capacity kept from one write to the next)
// and holds what the dictionary now has for the headword: the image, or nothing.
int WriteEntry(const char* headword, Transrv* client, std::vector<uint8_t>* written = nullptr);

// The cursor these functions edit (the program's one unless a test sets its own).
CDictEntryCursor& RegistrationCursor();
void SetRegistrationCursor(CDictEntryCursor* cursor);

}  // namespace tq
