/*
 * Keeps one thesaurus session for the whole process and hands out its contents through plain
 * functions with caller-owned buffers. A session goes from opening to look-up, to selecting a
 * meaning, to reading its related words, and each step works on what the step before left in the
 * shared state. Opening drops the previous session, and a look-up drops the previous results and
 * selection, even when it then fails. Getters that fail leave an empty string in a usable buffer.
 */
#include "engines/thesaurus/thesaurus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engines/thesaurus/thesaurus_engine.h"

namespace thesaurus {

namespace {

struct ThesaurusState {
    // Null unless the last open succeeded; look-ups test it before anything else.
    std::unique_ptr<ThesaurusEngine> engine;
    // Sized to the path: an installation folder of any length opens.
    std::string folder;
    std::string fileName;
    std::vector<Meaning> meanings;
    // Set only by a successful look-up, and the meaning count stays 0 without it.
    bool looked = false;
    // -1 for none, otherwise an index into `meanings`; it has to be reset before that list is
    // cleared or replaced.
    int selected = -1;
};

ThesaurusState& State() {
    static ThesaurusState state;
    return state;
}

// Copies at most size - 1 bytes and always terminates a usable buffer; a cut text still counts as
// success. The size is checked first because size - 1 is converted to an unsigned type.
int CopyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return kThesaurusFailed;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return kThesaurusOk;
}

// Empties the buffer so that a caller who ignores the result does not read the text of an earlier
// call.
int Fail(char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    return kThesaurusFailed;
}

bool InRange(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

// The separator stays with the folder, so folder + fileName gives the path back. In
// "/opt/tq/SYS/RENTF330.DAT" the last one is at index 11, so the folder is the first 12
// characters.
void SplitPathFolderFile(const std::string& path, std::string* folder, std::string* fileName) {
    size_t cut = path.find_last_of("/\\");
    *folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    *fileName = cut == std::string::npos ? path : path.substr(cut + 1);
}

int ThesaurusOpen(const char* path) {
    // Runs before the path is checked, so a failed open also leaves no database open.
    ThesaurusClose();
    if (!path || !*path) return kThesaurusFailed;
    ThesaurusState& state = State();
    SplitPathFolderFile(path, &state.folder, &state.fileName);
    // Built aside and moved into the state only once it has opened, which keeps a half-opened
    // engine out of reach.
    auto engine = std::make_unique<ThesaurusEngine>();
    if (!engine->Open(state.folder, state.fileName)) return kThesaurusFailed;
    state.engine = std::move(engine);
    return kThesaurusOk;
}

int ThesaurusClose() {
    ThesaurusState& state = State();
    // The selection goes before the results, since the related-word getters use it as an unchecked
    // index into them.
    ThesaurusDeselectMeaning();
    ThesaurusFreeResults();
    state.engine.reset();
    state.folder.clear();
    state.fileName.clear();
    return kThesaurusOk;
}

int ThesaurusLookup(const char* word) {
    ThesaurusDeselectMeaning();
    ThesaurusFreeResults();
    ThesaurusState& state = State();
    if (!state.engine || !word) return kThesaurusFailed;
    if (!state.engine->Lookup(word, &state.meanings)) return kThesaurusFailed;
    state.looked = true;
    return kThesaurusOk;
}

int ThesaurusMeaningCount() {
    return State().looked ? static_cast<int>(State().meanings.size()) : 0;
}

// An empty text is answered as a failure, the same as an index out of range.
int ThesaurusGetMeaning(int index, char* buffer, int size) {
    const auto& meanings = State().meanings;
    if (!InRange(index, meanings.size()) || meanings[index].text.empty()) return Fail(buffer, size);
    return CopyOut(meanings[index].text, buffer, size);
}

// Fails for a meaning whose definition carried no label, so a failure here does not prove that the
// index is wrong.
int ThesaurusGetMeaningLabel(int index, char* buffer, int size) {
    const auto& meanings = State().meanings;
    if (!InRange(index, meanings.size()) || meanings[index].label.empty()) return Fail(buffer, size);
    return CopyOut(meanings[index].label, buffer, size);
}

int ThesaurusSelectMeaning(int index) {
    ThesaurusState& state = State();
    // A bad index leaves the present selection as it was.
    if (!InRange(index, state.meanings.size())) return kThesaurusFailed;
    if (state.selected == index) return kThesaurusOk;
    ThesaurusDeselectMeaning();
    state.selected = index;
    return kThesaurusOk;
}

int ThesaurusSynonymCount() {
    const ThesaurusState& state = State();
    return state.selected < 0 ? 0 : static_cast<int>(state.meanings[state.selected].related.size());
}

// The buffer must hold kSynonymBufferSize bytes, as no size is passed; a longer word is cut to
// 255.
int ThesaurusGetSynonym(int index, char* buffer) {
    const ThesaurusState& state = State();
    if (state.selected < 0) return Fail(buffer, kSynonymBufferSize);
    const auto& related = state.meanings[state.selected].related;
    if (!InRange(index, related.size())) return Fail(buffer, kSynonymBufferSize);
    return CopyOut(related[index].word, buffer, kSynonymBufferSize);
}

// A related word without a note succeeds with an empty string, unlike a meaning without a label.
int ThesaurusGetSynonymNote(int index, char* buffer) {
    const ThesaurusState& state = State();
    if (state.selected < 0) return Fail(buffer, kSynonymBufferSize);
    const auto& related = state.meanings[state.selected].related;
    if (!InRange(index, related.size())) return Fail(buffer, kSynonymBufferSize);
    return CopyOut(related[index].note, buffer, kSynonymBufferSize);
}

void ThesaurusDeselectMeaning() {
    State().selected = -1;
}

void ThesaurusFreeResults() {
    State().meanings.clear();
    State().looked = false;
}

}  // namespace thesaurus
