// The grammar-correction library's C interface, shared by the library and the program
// that loads it with dlopen. Records that once held 32-bit pointers hold real pointers
// here; every field keeps the role the interface gives it. Commands, indexes and rule
// codes are bytes; every entry point returns a signed 32-bit status.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kGcsMaxWords = 110,
    kGcsMaxErrors = 25,
    kGcsMaxAlternatives = 36,
    kGcsWordText = 41,
    kGcsPathSize = 261,
    kGcsUserSignature = 173,
};

// Ginit commands and results.
enum { GINIT_START = 1, GINIT_RESTART = 2 };
enum {
    GINIT_OK = 0,
    GINIT_READY = -63,
    GINIT_BAD_USER_RULES = -37,
    GINIT_ALREADY = -12,
    GINIT_IN_USE = -15,
    GINIT_NO_MEMORY = -20,
    GINIT_BAD_DATABASE = -21,
    GINIT_CANNOT_OPEN = -30,
    GINIT_SEEK = -40,
    GINIT_READ = -41,
    GINIT_BAD_PARAMETERS = -54,
    GINIT_NO_FAILING_FILE = 1000,
};

// GCS modes and results.
enum {
    GCS_MODE_GRAMMAR = 1,      // spelling and grammar
    GCS_MODE_SPELLING = 4,     // spelling only
    GCS_MODE_FIRST = 64,       // first sentence of a text
    GCS_MODE_RECHECK = 128,    // an edited sentence checked again
};
enum {
    GCS_PROCESSED = 0,
    GCS_NOTHING = 1,
    GCS_TOO_MANY_ERRORS = 2,
    GCS_PROCESSED_NO_POS = 3,
    GCS_END_OF_TEXT = 4,       // the front end's own: nothing left to check
    GSKIPSENT = -50,
    GSPELLONLY = -51,
    GNEEDMEM = -52,
    GCS_NOT_STARTED = -60,
};

enum { GMESSAGE_FETCH = 1, GMESSAGE_RELEASE = 2 };
enum { GMSG_READING = 2, GMSG_LONG = 4, GMSG_ERROR_BOX = 6, GMSG_EXPLANATION = 8 };

enum { GPROFILE_READ = 1, GPROFILE_SET_CURRENT = 16, GPROFILE_SET_LASTING = 32 };
// Bits of the state word Gprofile reads: a rule reports when the low byte is 0 or
// GPROFILE_LASTING_OFF (off from the next start on, still on now).
enum { GPROFILE_CURRENT_OFF = 1, GPROFILE_LASTING_OFF = 16 };

enum { GDESC_FETCH = 1, GDESC_RELEASE = 2, GDESC_SUCCESS = -72 };
enum { GSTATS_RESET = 1, GSTATS_ADD = 2, GSTATS_FINISH = 3, GSTATS_SUCCESS = -16 };

enum { GSPELL_MAIN = 0, GSPELL_PERSONAL = 1, GSPELL_FINISH = 2 };
enum { GSPELL_MORE = 703, GSPELL_NO_MORE = 704, GSPELL_END_OFFSET = 1000 };
enum { kGspellTextSize = 1024, kGspellMaxOffsets = 32 };

enum { GPDICT_OPEN = 1, GPDICT_ADD = 2 };
enum { GPDICT_NO_MEMORY = 1, GPDICT_NOT_IMPLEMENTED = -16, GPDICT_FAILED = -1 };

// GcsError.flags
enum { GCS_FLAG_SPELL_ALTERNATIVES = 1, GCS_FLAG_PERSONAL_DICT = 2 };
// GcsError.action, written by the front end.
enum { GCS_ACTION_REPLACED = 1, GCS_ACTION_SKIPPED = 2, GCS_ACTION_EDITED = 3 };

typedef struct GcsWord {
    int32_t start;                 // byte offset in the sentence
    int32_t length;
    char text[kGcsWordText];
    uint8_t partOfSpeech[3];       // up to three tag codes, 0 ends
    uint8_t spare[12];
} GcsWord;

typedef struct GcsError {
    int32_t wordIndex;
    uint8_t ruleNumber;
    uint8_t ruleType;
    uint8_t flags;
    uint8_t ruleFile;
    uint8_t hasExplanation;
    int32_t andLink;               // next error joined with "and", -1 none
    int32_t orLink;                // next error that is another reading, -1 none
    uint8_t wholeSentence;
    int32_t spanStart;
    int32_t spanLength;
    uint8_t deletionProposed;
    int32_t deleteStart;
    int32_t deleteLength;
    const char* alternatives;      // the alternatives, each ended by a zero byte
    uint8_t alternativeCount;
    int32_t alternativeOffsets[kGcsMaxAlternatives];
    uint8_t action;
} GcsError;

typedef struct GcsMessage {
    uint8_t kind;
    const char* shortMessage;
    const char* longMessage;
    const char* explanation;
} GcsMessage;

typedef struct GinitBlock {
    char* profilePath;
    char* mainDatabasePaths[kGcsMaxErrors];  // ended by a null entry
    uint8_t strictness;            // 3 casual, 2 standard, 1 formal
    int32_t failingFile;           // index into mainDatabasePaths, 1000 = none
    uint8_t options;
} GinitBlock;

typedef struct PersonalDictRequest {
    char* path;                    // 256 bytes; empty: the user's own word list
    uint8_t cleared;
    int16_t version;
    uint8_t signature;
    char separator;
    char* word;                    // 46 bytes: the word to add
} PersonalDictRequest;

// A rule file's description table: entries ended by code 0.
typedef struct GcsCategory {
    uint8_t code;
    const char* name;
} GcsCategory;

typedef struct GcsRuleDescription {
    uint8_t code[2];
    const char* name;
} GcsRuleDescription;

struct GcsSession;

typedef struct GcsUser {
    uint8_t signature;             // kGcsUserSignature
    uint8_t reserved[2];
    int32_t tableSize;             // 128 after a successful Ginit
    int32_t options[12];           // the caller's fixed option values
    uint8_t sentenceFlag;
    uint8_t previousSentenceClean; // set by the front end between sentences
    GcsWord words[kGcsMaxWords];
    GcsError* errors[kGcsMaxErrors + 1];  // ended by a null pointer
    int32_t instance;
    struct GcsSession* session;    // the library's own
} GcsUser;

int32_t Ginit(uint8_t command, GinitBlock* block, GcsUser* user);
int32_t GCS(const char* text, int32_t length, int32_t mode, int32_t position, int32_t* consumed,
            GcsUser* user);
int32_t Gmessage(uint8_t command, GcsError* error, GcsMessage* message, GcsUser* user);
int32_t Gterm(int32_t command, int32_t zero, int32_t* scratch, GcsUser* user);
int32_t Gprofile(uint8_t ruleType, uint8_t ruleNumber, uint8_t command, int32_t* state,
                 uint8_t ruleFile, GcsUser* user);
int32_t Gdesc(uint8_t command, uint8_t ruleType, uint8_t ruleNumber, uint8_t scope,
              void** description, int32_t* word, uint8_t ruleFile, GcsUser* user);
int32_t Gstats(uint8_t command, GcsUser* user);
int32_t Gspell(const char* word, char* text, int16_t* offsets, int16_t* count, uint8_t command,
               int32_t zero, GcsUser* user);
int32_t Gpdict(uint8_t command, PersonalDictRequest* request, GcsUser* user);

#ifdef __cplusplus
}
#endif
