// The thesaurus access layer: one open database per process, the meanings of the last
// look-up and the related words of the selected meaning. Every function answers
// kThesaurusOk or kThesaurusFailed, the engine's own convention.
#pragma once

#include <string>

namespace thesaurus {

inline constexpr int kThesaurusOk = 0;
inline constexpr int kThesaurusFailed = 8;
// Buffers of related words and their notes.
inline constexpr int kSynonymBufferSize = 256;

// Folder (with its separator) and file name at the last "/" or "\".
void SplitPathFolderFile(const std::string& path, std::string* folder, std::string* fileName);

int ThesaurusOpen(const char* path);
int ThesaurusClose();
int ThesaurusLookup(const char* word);
int ThesaurusMeaningCount();
int ThesaurusGetMeaning(int index, char* buffer, int size);
int ThesaurusGetMeaningLabel(int index, char* buffer, int size);
int ThesaurusSelectMeaning(int index);
int ThesaurusSynonymCount();
int ThesaurusGetSynonym(int index, char* buffer);
int ThesaurusGetSynonymNote(int index, char* buffer);
void ThesaurusDeselectMeaning();
void ThesaurusFreeResults();

}  // namespace thesaurus
