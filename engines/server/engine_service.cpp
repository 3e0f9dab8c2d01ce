/*
 * Answers the automation calls of translation clients. Handle checks a call's arguments against
 * the method's signature, waits for the dictionary where the call needs it, and runs Dispatch
 * under mutex_. kInit opens a context that later calls name by its id; it holds the client's mode,
 * dictionaries, learned words and current Job. A sentence is translated inside the call, or queued
 * for WorkerLoop, which works without the mutex and then posts a message to the client. Calls
 * about single words read or change the current Job, so a translation or a restored one has to
 * come first.
 */
#include "engines/server/engine_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <utility>

#include "engines/server/analysis_record_writer.h"
#include "engines/server/dictionary_files.h"
#include "platform/codepage.h"
#include "platform/cstring.h"
#include "platform/error_codes.h"
#include "platform/le_bytes.h"
#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/pos_tags.h"

namespace engines {

using platform::automation::BstrBytes;
using platform::automation::CallInfo;
using platform::automation::DispArg;
using platform::automation::DispatchFault;
using platform::automation::PostedMessage;

namespace {

using namespace platform::error_codes;

// These codes are negative because callers test `rc < 0` for failure, while several calls return a
// count or a word's index, from 0 up, as success.
constexpr int32_t kErrNotInitialised = -1004;
constexpr int32_t kErrInvalidClient = -1011;
constexpr int32_t kErrNoCorrespondence = -1012;
constexpr int32_t kErrResultMismatch = -4002;
constexpr int32_t kErrInfoMismatch = -4003;
// Sizes of what clients send, in Shift-JIS bytes: a sentence (the run breaks longer ones
// at 1,024 characters, which may all be double-byte) and its translation, a headword
// (100 characters in English, 50 in Japanese), an entry line, an entry image, an
// analysis record, a path, a mode string, a list of dictionaries in use.
constexpr size_t kMaxSentence = 2048;
constexpr size_t kMaxTranslation = kMaxTranslationBytes;
constexpr size_t kMaxHeadword = kMaxHeadwordBytes;
constexpr size_t kMaxEntryLine = 1023;
constexpr size_t kMaxEntryBytes = 48000;
constexpr size_t kMaxRecordBytes = 64000;
constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxOptions = 4096;
// Each item of a list is allowed 4 bytes beside the longest path, so the limit follows when either
// of the other two constants changes.
constexpr size_t kMaxDictList = kMaxDictListItems * (4 + kMaxPath);
constexpr int32_t kErrSentenceTooLong = -4000;

int32_t& I(std::vector<DispArg>& args, size_t k) {
    return std::get<int32_t>(args[k]);
}
BstrBytes& B(std::vector<DispArg>& args, size_t k) {
    return std::get<BstrBytes>(args[k]);
}

// Too long is kept apart from invalid because several calls answer the two with different error
// codes.
enum class TextResult { Ok, Invalid, TooLong };

// A text argument as Shift-JIS, of at most `limit` bytes. The size is checked before
// anything is converted: a text of `limit` Shift-JIS bytes has at most `limit` UTF-16
// units, so a longer BSTR (beyond a terminator) is refused at once, whatever it holds.
TextResult ReadText(std::vector<DispArg>& args, size_t k, std::string& out, size_t limit) {
    out.clear();
    const auto& bytes = B(args, k);
    // With a limit of 2,048 the largest BSTR let through is 4,098 bytes: 2,048 UTF-16 units and
    // one terminator.
    if (bytes.size() > 2 * (limit + 1)) return TextResult::TooLong;
    if (bytes.size() % 2 != 0) return TextResult::Invalid;
    std::u16string wide = platform::automation::Utf16FromBstr(bytes);
    // A BSTR may carry its own terminator.
    while (!wide.empty() && wide.back() == u'\0') wide.pop_back();
    // The conversion can fail, and text that cannot be written in Shift-JIS is refused as a whole
    // instead of being passed on with characters missing.
    if (!platform::TryUtf16ToSjis(wide, out)) return TextResult::Invalid;
    // The size is tested again because one UTF-16 unit may become two bytes: 2,048 kanji pass the
    // first test but make 4,096 bytes in Shift-JIS.
    return out.size() > limit ? TextResult::TooLong : TextResult::Ok;
}

// For arguments whose caller gives one error whether the text is malformed or too long.
bool Text(std::vector<DispArg>& args, size_t k, std::string& out, size_t limit) {
    return ReadText(args, k, out, limit) == TextResult::Ok;
}

// The result of a text argument that is not Ok: `tooLong` for one over its limit.
int32_t TextError(TextResult result, int32_t tooLong) {
    return result == TextResult::TooLong ? tooLong : kErrInvalidArgument;
}

BstrBytes BytesOf(std::string_view s) {
    return BstrBytes(s.begin(), s.end());
}

// Writes a byte result under the caller's capacity.
int32_t Answer(std::vector<DispArg>& args, size_t lengthIndex, size_t bufferIndex,
               const BstrBytes& bytes) {
    // The length argument works both ways: the capacity comes in and the size written goes out.
    // Ten bytes for a capacity of 8 set the length to 0, leave the buffer argument as it was and
    // give kErrTooSmall; a capacity of 10 is enough, since no terminator is added or counted.
    int32_t capacity = I(args, lengthIndex);
    if (capacity < 0) return kErrInvalidArgument;
    if (bytes.size() > static_cast<size_t>(capacity)) {
        I(args, lengthIndex) = 0;
        return kErrTooSmall;
    }
    B(args, bufferIndex) = bytes;
    I(args, lengthIndex) = static_cast<int32_t>(bytes.size());
    return 0;
}

// A packed array as sent: a count word and entries of three words. Only what is really
// there (and at most 32 entries) is kept.
BstrBytes PackedArray(const BstrBytes& bytes) {
    // Fewer than two bytes hold no count word, so the answer is an empty array. This also keeps
    // the subtraction below from wrapping around.
    if (bytes.size() < 2) return {0, 0};
    // The count is a little-endian signed word; a negative one is taken as 0 below.
    int count = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
    size_t available = (bytes.size() - 2) / 6;
    if (count < 0) count = 0;
    // The smallest of the three wins. A count of 5 in 20 bytes leaves (20 - 2) / 6 = 3 whole
    // entries, so 3 are kept and the result is 2 + 3 * 6 = 20 bytes.
    size_t n = std::min<size_t>({static_cast<size_t>(count), available, 32});
    BstrBytes out(bytes.begin(), bytes.begin() + 2 + n * 6);
    // The count word is rewritten to match what was kept. It is at most 32, so the low byte holds
    // it and the high byte is 0.
    out[0] = static_cast<uint8_t>(n);
    out[1] = 0;
    return out;
}

// Every item ends with a zero byte, the last one too: "ab" and "c" make 5 bytes. An empty list
// makes no bytes at all.
BstrBytes NulList(const std::vector<std::string>& items) {
    BstrBytes out;
    for (const auto& item : items) {
        out.insert(out.end(), item.begin(), item.end());
        out.push_back(0);
    }
    return out;
}

// A candidate list as the clients read it: per entry the two-character id of where it
// comes from, then its zero-terminated text.
BstrBytes CodedList(const std::vector<Alternative>& items) {
    // Nothing separates the id from the text, so a reader depends on the id's fixed width: id "02"
    // with the text "cat" makes 6 bytes, the final zero included.
    BstrBytes out;
    for (const auto& item : items) {
        out.insert(out.end(), item.code.begin(), item.code.end());
        out.insert(out.end(), item.text.begin(), item.text.end());
        out.push_back(0);
    }
    return out;
}

// The Japanese name of the part of speech an EDICT tag gives; empty for a tag that
// names none. English words are verbs as written in the English direction.
std::string PosName(const std::string& tag, bool englishToJapanese) {
    // The tests run from the particular to the general: "vt" and "vi" must come before the test
    // for any tag starting with v, and "adj-na" before the one for "adj". The names are written
    // here in UTF-8 and returned in Shift-JIS, like the other text sent to clients.
    auto name = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
    if (tag == "n" || tag.rfind("n-", 0) == 0 || tag == "pn" || tag == "num" || tag == "exp") return name("名詞");
    if (tag == "vt") return name(englishToJapanese ? "他動詞" : "動詞");
    if (tag == "vi") return name(englishToJapanese ? "自動詞" : "動詞");
    // A tag such as "v5k" ends here, while "vs" is let past to the next line, which names it a
    // noun.
    if (tag.size() >= 2 && tag[0] == 'v' && tag != "vs") return name("動詞");
    if (tag == "vs") return name("名詞");
    if (tag == "adj-na") return name(englishToJapanese ? "形容詞" : "形容動詞");
    if (tag.rfind("adj", 0) == 0) return name("形容詞");
    if (tag.rfind("adv", 0) == 0) return name("副詞");
    if (tag == "prt") return name("格助詞");
    if (tag == "conj") return name("従属接続詞");
    if (tag == "ctr") return name("単位");
    // PartsOfSpeech leaves out a tag with an empty name, so an unlisted tag does not show up in
    // the client's list.
    return {};
}

// A phrase the client marked "do not translate" (kind 4 of an English source, 12 of a
// Japanese one; its first and last character) keeps the words it covers as written.
void KeepMarkedPhrases(const WordTranslator& translator, Translation& t, const BstrBytes& marks, bool ej) {
    if (marks.size() < 2) return;
    platform::ByteReader in(std::span<const uint8_t>(marks.data(), marks.size()));
    // A negative count is read as none. A count larger than the data is harmless too, because the
    // loop also stops when fewer than the 6 bytes of an entry remain.
    const int count = std::max<int>(in.I16(), 0);
    const int16_t keep = ej ? 4 : 12;
    // Marks count characters while pieces are placed by bytes, so positions are converted by
    // walking the Shift-JIS source. In "あbc" two characters end at byte 3. A count past the end
    // stops at the end, and a lead byte with nothing after it counts as one byte.
    auto byteOf = [&](int chars) {
        size_t at = 0;
        for (int n = 0; n < chars && at < t.source.size(); ++n)
            at += (platform::IsMbcsLeadByte(static_cast<unsigned char>(t.source[at])) && at + 1 < t.source.size()) ? 2 : 1;
        return static_cast<int>(at);
    };
    bool changed = false;
    for (int k = 0; k < count && in.remaining() >= 6; ++k) {
        const int16_t type = in.I16();
        const int16_t first = in.I16();
        const int16_t last = in.I16();
        // All three words have been read by now, so skipping an entry leaves the reader at the
        // start of the next one.
        if (type != keep || first < 0 || last < first) continue;
        const int from = byteOf(first);
        // The last character belongs to the phrase, so its end is where the following character
        // starts.
        const int to = byteOf(last + 1);
        for (WordPiece& p : t.pieces) {
            // Only a piece that lies wholly inside the phrase is kept as written; one that reaches
            // over either edge keeps its translation.
            if (p.srcStart < from || p.srcStart + p.srcLen > to) continue;
            p.translation = t.source.substr(static_cast<size_t>(p.srcStart), static_cast<size_t>(p.srcLen));
            changed = true;
        }
    }
    // The pieces' translations were replaced one by one, so the whole text has to be composed from
    // them again. Without a change the existing text still holds.
    if (changed) translator.Compose(t);
}

std::filesystem::path LocalPath(std::string sjis) {
    for (auto& c : sjis)
        if (c == '\\') c = '/';
    std::string utf8;
    if (!platform::TrySjisToUtf8(sjis, utf8)) utf8 = sjis;
    return std::filesystem::path(utf8);
}

}  // namespace

namespace {

// Option K of the EJ mode: neighbouring katakana words are joined with "・".
bool JoinsKatakana(bool ej, const std::string& mode) {
    return ej && mode.find('K') != std::string::npos;
}

}  // namespace

// One sentence and its translation. The client, the queue and the worker share it through
// shared_ptr, so it survives the removal of its client while the worker is busy with it. The
// inputs are set before it is queued and left alone afterwards, which lets the worker read them
// without the mutex; done, result and translation are written under it.
struct EngineService::Job {
    int32_t clientId = 0;
    std::string source;
    BstrBytes phraseMarks{0, 0};
    LearnedWords learned;
    int32_t command = 0;
    // The words in force when the job was made. A later change of mode or dictionary list gives
    // the client another pointer and leaves this one to the job.
    std::shared_ptr<const UserWords> words;
    // Atomic because the worker's translation looks at it without the mutex while another thread
    // may set it.
    std::atomic<bool> interrupt{false};
    bool done = false;
    // A negative value makes the translation unusable: Current then returns nullptr, and the calls
    // that fetch the result return this code.
    int32_t result = 0;
    // For a queued job only joinKatakana is set in advance. The worker copies that option and
    // fills the rest when it has finished.
    Translation translation;
};

// The state of one context. A connection may open several, each with its own id, and they share
// nothing here but the owner's name.
struct EngineService::Client {
    int32_t id = 0;
    std::string owner;
    std::filesystem::path home;
    std::chrono::milliseconds timeout{60000};
    int32_t window = 0;
    std::string mode;
    // Tells a client that has sent no mode from one whose mode lacks an option:
    // SmallLettersFindNames answers yes for the first and looks for the option in the second.
    bool modeSet = false;
    std::string dictList;
    int32_t dictKind = 0;
    bool learn = false;
    // Choices learned while the list names no learning dictionary: for this session.
    LearnedWords learned;
    std::shared_ptr<LearningDictionary> learning;
    // The word whose candidates were listed last (as learned choices are keyed).
    std::string listedWord;
    std::shared_ptr<Job> job;
    // Set once the client has been given the result of its job. An interrupt that comes later
    // leaves such a job alone, so its words can still be listed and changed.
    bool fetched = false;
    // Two zero bytes are an empty packed array, the same form PackedArray gives for no marks.
    BstrBytes resultMarks{0, 0};
    // The user dictionaries of the list in force; entries are registered in `writable`.
    std::vector<UserDictionaries::Ref> dictionaries;
    // The first item of letter W in the list. It is empty when the list has none, and registering
    // an entry is then refused with kErrOpen.
    UserDictionaries::Ref writable;
    std::shared_ptr<const UserWords> words;
    // The two-character ids of the list: of each user dictionary above, and of the
    // system dictionary ("00" when the list names none).
    std::vector<std::string> dictionaryIds;
    std::string basicId = "00";
};

EngineService::EngineService(const EdictDictionary& dictionary, bool englishToJapanese, Hooks hooks,
                             const std::filesystem::path& systemFolder)
    : dictionary_(dictionary),
      translator_(dictionary, englishToJapanese),
      ej_(englishToJapanese),
      hooks_(std::move(hooks)),
      userDictionaries_(englishToJapanese, systemFolder) {
    if (!systemFolder.empty()) {
        const std::filesystem::path sys = systemFolder.parent_path() / "sys";
        irregular_.SetIrregFiles((sys / "irreg.skx").string(), (sys / "irreg.skd").string());
        // Without the files (a bare engine folder) words are found by their keys alone.
        std::vector<tq::IrregRecord> records;
        // The records are read only for the English direction, but the file names set above stay
        // with irregular_, which the call for inflections asks later.
        if (ej_ && irregular_.ReadAllIrreg(records) == 0) userDictionaries_.SetIrregularForms(records);
    }
    // Started last, because the loop uses the translator, the hooks and the queue from its first
    // moment on.
    worker_ = std::thread([this] { WorkerLoop(); });
}

EngineService::~EngineService() {
    {
        // stopping_ is set under the mutex so that the worker either sees it before it goes to
        // sleep or is asleep when the notification comes. Set without it, the change could fall
        // between the worker's test and its wait, and join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& job : queue_) job->interrupt = true;
    }
    queued_.notify_all();
    // The members must outlive the thread that uses them. Jobs still queued are not started, but
    // one the worker has already taken ends before join returns.
    worker_.join();
}

// Runs on the worker thread and takes one job at a time, in the order they were queued. The mutex
// is held except while it waits, translates or posts.
void EngineService::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        // Translating without the mutex lets other calls be answered meanwhile, among them the
        // interrupt that is meant to stop this very job.
        lock.unlock();
        if (hooks_.waitForDictionary) hooks_.waitForDictionary();
        // The result is built in a local object and moved into the job under the mutex, so that no
        // other call sees a half-made translation.
        Translation translation;
        translation.joinKatakana = job->translation.joinKatakana;
        bool completed =
            translator_.Translate(job->source, job->learned, translation, &job->interrupt, job->words.get());
        if (completed) KeepMarkedPhrases(translator_, translation, job->phraseMarks, ej_);
        lock.lock();
        // The flag is looked at once more under the mutex: an interrupt may have arrived after
        // Translate had finished, and the client must then get kErrCancelled and no text.
        if (job->interrupt || !completed) {
            job->result = kErrCancelled;
        } else if (translation.pieces.size() > kMaxPieces || translation.text.size() > kMaxTranslation) {
            job->result = kErrTooLong;
        } else {
            job->translation = std::move(translation);
            job->result = 0;
        }
        job->done = true;
        std::string target;
        int32_t window = 0;
        // The client may have been removed during the translation, or hold another job by now. The
        // target then stays empty and no message is posted.
        if (Client* client = FindClient(job->clientId); client && client->job == job) {
            target = client->owner;
            window = client->window;
        }
        // One condition variable serves the waits of all clients, so all are woken and each tests
        // its own job.
        finished_.notify_all();
        // A cancelled or failed job is announced as well; the client learns the outcome when it
        // asks for the result. The hook is called without the mutex, so incoming calls need not
        // wait for it.
        if (!target.empty() && hooks_.post) {
            lock.unlock();
            hooks_.post(target,
                        PostedMessage{window, platform::automation::kWmCommand, job->command, 0});
            lock.lock();
        }
    }
}

EngineService::Client* EngineService::FindClient(int32_t id) {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second.get();
}

// Waits until the client's job is done, or for the client's timeout, and returns false in the
// second case. The wait gives up the mutex, which the worker needs to mark the job done. A client
// without a job has nothing to wait for.
bool EngineService::WaitForJob(Client& client, std::unique_lock<std::mutex>& lock) {
    std::shared_ptr<Job> job = client.job;
    if (!job) return true;
    return finished_.wait_for(lock, client.timeout, [&] { return job->done; });
}

// Translates a sentence within the call, with the mutex held, and makes it the client's current
// one. It counts as fetched at once, so an interrupt no longer affects it. A sentence with too
// many pieces is refused before the client's job is replaced, and the former sentence stays
// current.
int32_t EngineService::TranslateFetched(Client& client, const std::string& text,
                                        std::unique_lock<std::mutex>& lock,
                                        std::shared_ptr<Job>& job) {
    if (!WaitForJob(client, lock)) return kErrTooLong;
    job = std::make_shared<Job>();
    job->clientId = client.id;
    job->source = text;
    job->translation.joinKatakana = JoinsKatakana(ej_, client.mode);
    translator_.Translate(text, Learned(client), job->translation, nullptr, client.words.get());
    job->done = true;
    if (job->translation.pieces.size() > kMaxPieces) return kErrTooLong;
    client.job = job;
    client.fetched = true;
    return 0;
}

// Makes a translation the client kept earlier current again, from its sentence, text and record.
// The client's job is replaced only after all comparisons have succeeded, so a refused record
// leaves the former sentence in place.
int32_t EngineService::Restore(Client& client, const std::string& source,
                               const std::string& translation, int32_t recordLength,
                               const BstrBytes& record, std::unique_lock<std::mutex>& lock) {
    // The length is the client's own claim. It has to be positive before the cast to size_t and
    // must not reach past the bytes that came with it.
    if (recordLength <= 0 || static_cast<size_t>(recordLength) > record.size())
        return kErrInfoMismatch;
    std::span<const uint8_t> bytes(record.data(), static_cast<size_t>(recordLength));
    // Each direction has its own record format, the one kGetInfo writes for it.
    auto recorded = ej_ ? ReadTreeRecord(bytes) : ReadPackedList(bytes);
    if (!recorded || recorded->source != source) return kErrInfoMismatch;
    if (recorded->text != translation) return kErrResultMismatch;
    if (!WaitForJob(client, lock)) return kErrTooLong;
    // The words and their candidates come from the sentence; what was chosen for each,
    // and where it stands, from the record.
    auto job = std::make_shared<Job>();
    job->clientId = client.id;
    job->source = source;
    Translation& t = job->translation;
    t.joinKatakana = JoinsKatakana(ej_, client.mode);
    // No learned words are passed, since the record decides each word's translation below. What
    // this run supplies is the pieces with their candidates and parts of speech.
    translator_.Translate(source, {}, t, nullptr, client.words.get());
    // The dictionaries may differ from those in force when the record was made. If the sentence
    // now splits into other words, the record's choices would land on the wrong ones, so it is
    // refused.
    if (t.pieces.size() != recorded->words.size()) return kErrInfoMismatch;
    for (size_t k = 0; k < t.pieces.size(); ++k) {
        WordPiece& p = t.pieces[k];
        const auto& w = recorded->words[k];
        if (p.srcStart != w.srcStart || p.srcLen != w.srcLen) return kErrInfoMismatch;
        p.dstStart = w.dstStart;
        p.dstLen = w.dstLen;
        p.translation =
            translation.substr(static_cast<size_t>(w.dstStart), static_cast<size_t>(w.dstLen));
    }
    // The text is taken as it was sent and not composed again, because the positions copied from
    // the record refer to exactly this text.
    t.text = translation;
    job->done = true;
    client.job = job;
    client.fetched = true;
    return 0;
}

// Option C of the mode. It takes part in building the words of the user dictionaries, so a new
// mode means building them again.
bool EngineService::SmallLettersFindNames(const Client& client) {
    return !client.modeSet || client.mode.find('C') != std::string::npos;
}

// The learning dictionary takes the place of the session's own choices; the two are not merged.
// The result is a copy, which a job can keep while the client goes on learning.
LearnedWords EngineService::Learned(const Client& client) const {
    return client.learning ? client.learning->Words() : client.learned;
}

// nullptr when there is no job, when it is still running and when it failed or was cancelled.
// Calls about single words therefore fail instead of waiting.
Translation* EngineService::Current(Client& client) {
    if (!client.job || !client.job->done || client.job->result < 0) return nullptr;
    return &client.job->translation;
}

// The caller holds the mutex. The job is interrupted so that the worker does not finish a sentence
// nobody will fetch, and a lock the client held is released, as no one else could release it. An
// unknown id does nothing.
void EngineService::RemoveClient(int32_t id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    if (it->second->job) it->second->job->interrupt = true;
    if (lockHolder_ == id) lockHolder_ = 0;
    clients_.erase(it);
}

void EngineService::PeerGone(const std::string& sender) {
    bool empty;
    {
        std::lock_guard lock(mutex_);
        // The ids are collected first because RemoveClient erases from the map this loop walks
        // through.
        std::vector<int32_t> gone;
        for (auto& [id, client] : clients_)
            if (client->owner == sender) gone.push_back(id);
        for (int32_t id : gone) RemoveClient(id);
        empty = clients_.empty();
    }
    // A server lives while clients use it.
    if (empty && hooks_.idle) hooks_.idle();
}

bool EngineService::HasClients() {
    std::lock_guard lock(mutex_);
    return !clients_.empty();
}

std::string EngineService::VersionText() const {
    return ej_ ? "Orvanta EJ 6.0 (word by word)" : "Orvanta JE 6.0 (word by word)";
}

std::vector<uint8_t> EngineService::SystemEntryText(const std::string& headword) const {
    std::vector<size_t> found;
    if (ej_) {
        found = dictionary_.EntriesForEnglish(LowerAscii(headword), 10);
    } else {
        size_t index = 0;
        // The match must cover the whole headword: 4 matching bytes of 6 are the entry of a
        // shorter word. An empty headword would pass that comparison with 0 equal to 0, so it is
        // excluded separately.
        if (dictionary_.LongestMatch(headword, 0, &index) == headword.size() && !headword.empty())
            found.push_back(index);
    }
    std::string text;
    for (size_t index : found) {
        const auto& e = dictionary_.entry(index);
        // An entry becomes one line such as "犬 [いぬ] /dog/", with the brackets left out when there
        // is no reading and a slash after every gloss.
        text += e.headword;
        if (!e.reading.empty()) text += " [" + e.reading + "]";
        text += " /";
        for (const auto& g : e.glosses) text += g + "/";
        text += "\r\n";
    }
    return BytesOf(text);
}

// Tells whether a call can be answered without a long wait. It takes the mutex itself, so it must
// not be called with the mutex held. A method that is not listed counts as slow.
bool EngineService::IsQuick(int32_t dispid, const Args& args) {
    switch (dispid) {
        case kGetResult:
        case kGetInfo: {
            // Quick once the client's translation is done: only its own calls start one.
            if (args.empty() || !std::holds_alternative<int32_t>(args[0])) return true;
            std::lock_guard lock(mutex_);
            Client* client = FindClient(std::get<int32_t>(args[0]));
            // An unknown client or one without a job gets its error at once, which is quick as
            // well.
            return !client || !client->job || client->job->done;
        }
        case kLock:
        case kUnlock:
        case kEnd:
        case kInterrupt:
        case kIsBusy:
        case kSetClientWindow:
        case kGetVersion:
        case kGetEquiv:
        case kGetTranInfo:
        case kGetWordAlternatives:
        case kGetPosAlternatives:
        case kChangeWordPos:
        case kGetLearnState:
        case kSetLearn:
        case kSelectInterpretation:
        case kSetMode:
        case kApplySettings:
        case kSetYakuMode:
        case kCheckEntry:
        case kGetEntryInfo:
        case kGetInflections:
        case kGetEntry:      // reads one small file
        case kReadDictName:  // reads the head of one small file
            return true;
        default:
            return false;
    }
}

// Like IsQuick, for calls that translate a sentence or look for words in it. They are brief only
// if neither the dictionary nor a running translation of the same client would hold them up.
bool EngineService::IsBrief(int32_t dispid, const Args& args) {
    switch (dispid) {
        case kTranslateSimple:
        case kGetInterpretations:
        case kSetInfo:
        case kFindUnknownWord: {
            // Handle would block in waitForDictionary for these calls. If that hook is set, the
            // other one must be there too and report the dictionary as read.
            if (hooks_.waitForDictionary && !(hooks_.dictionaryRead && hooks_.dictionaryRead()))
                return false;
            // These wait for the client's translation under way, if any.
            if (args.empty() || !std::holds_alternative<int32_t>(args[0])) return true;
            std::lock_guard lock(mutex_);
            Client* client = FindClient(std::get<int32_t>(args[0]));
            return !client || !client->job || client->job->done;
        }
        default:
            return false;
    }
}

int32_t EngineService::Handle(const CallInfo& call, int32_t dispid, Args& args) {
    // One letter for each argument: 'i' and 'r' stand for integers, the others for bytes.
    const char* signature = platform::automation::WemblesvrArguments(dispid);
    if (!signature)
        throw DispatchFault(platform::automation::kErrorUnknownMember,
                            "unknown DISPID " + std::to_string(dispid));
    std::string_view shape = signature;
    if (args.size() != shape.size())
        throw DispatchFault(platform::automation::kErrorBadParamCount, "wrong argument count");
    for (size_t k = 0; k < shape.size(); ++k) {
        bool wantInt = shape[k] == 'i' || shape[k] == 'r';
        if (wantInt != std::holds_alternative<int32_t>(args[k]))
            throw DispatchFault(platform::automation::kErrorTypeMismatch,
                                "argument " + std::to_string(k + 1));
    }
    // The wait comes before the mutex is taken. Inside it, every other call would stand still
    // until the dictionary had been read.
    switch (dispid) {
        case kTranslateSimple:
        case kGetInterpretations:
        case kSetInfo:
        case kFindUnknownWord:
        case kReferDict:
        case kBrowseDict:
            if (hooks_.waitForDictionary) hooks_.waitForDictionary();
            break;
        default:
            break;
    }
    int32_t result;
    bool quit;
    {
        std::unique_lock lock(mutex_);
        result = Dispatch(call, dispid, args, lock);
        // The request is read and cleared in one step under the mutex, so just one call carries it
        // out.
        quit = std::exchange(quitRequested_, false);
    }
    if (quit && hooks_.quit) hooks_.quit();
    // What the client sent and the server only read goes back empty.
    for (size_t k = 0; k < shape.size(); ++k)
        if (shape[k] == 'B' || shape[k] == 'I') B(args, k).clear();
    return result;
}

// The first switch holds the calls that need no context. For all others argument 0 is a context
// id, and the second switch runs once that id has been checked. The lock is passed along because
// waiting for a job has to release it.
int32_t EngineService::Dispatch(const CallInfo& call, int32_t dispid, Args& args,
                                std::unique_lock<std::mutex>& lock) {
    std::string text;
    switch (dispid) {
        case kInit: {
            if (!Text(args, 0, text, kMaxPath) || text.empty()) return kErrInvalidArgument;
            auto client = std::make_unique<Client>();
            client->id = nextId_++;
            client->owner = call.sender;
            client->home = LocalPath(text);
            int32_t timeout = I(args, 1);
            // Zero or a negative value keeps the default of 60,000 ms, and 900,000 is cut to
            // 600,000, ten minutes.
            if (timeout > 0) client->timeout = std::chrono::milliseconds(std::min(timeout, 600000));
            I(args, 2) = client->id;
            clients_[client->id] = std::move(client);
            return 0;
        }
        case kGetVersion:
            return Answer(args, 0, 1, BytesOf(VersionText()));
        case kIsBusy:
            // Reports the work of any client, not just the caller's.
            for (auto& [id, client] : clients_)
                if (client->job && !client->job->done) return 1;
            return 0;
        case kConvertOldFile: {
            std::string work;
            if (!Text(args, 0, text, kMaxPath) || !Text(args, 1, work, kMaxPath) || text.empty() ||
                work.empty())
                return kErrInvalidArgument;
            std::error_code ec;
            // Tested first so that a missing source gives kErrOpen, while a copy that fails gives
            // kErrWrite.
            if (!std::filesystem::is_regular_file(LocalPath(text), ec)) return kErrOpen;
            std::filesystem::copy_file(LocalPath(text), LocalPath(work),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            return ec ? kErrWrite : 0;
        }
        default:
            break;
    }

    Client* client = FindClient(I(args, 0));
    if (!client) return kErrNotInitialised;
    // A context belongs to the connection that opened it; nobody else may use it.
    if (client->owner != call.sender) return kErrInvalidClient;

    switch (dispid) {
        case kEnd:
            RemoveClient(client->id);
            return 0;
        case kLock:
            // The holder may lock again, but locks are not counted: one unlock releases them all.
            // The call does not wait for another holder; it answers that the engine is busy.
            if (lockHolder_ != 0 && lockHolder_ != client->id) return kErrEngineBusy;
            lockHolder_ = client->id;
            return 0;
        case kUnlock:
            if (lockHolder_ != 0 && lockHolder_ != client->id) return kErrEngineBusy;
            lockHolder_ = 0;
            return 0;
        case kShutdown: {
            // Ends the caller's own contexts; the server goes with its last client.
            std::vector<int32_t> own;
            for (auto& [id, c] : clients_)
                if (c->owner == call.sender) own.push_back(id);
            // The caller's own context is among those removed, so `client` must not be used after
            // this loop.
            for (int32_t id : own) RemoveClient(id);
            // Quitting gives the bus name back with a bus call: not under the lock,
            // which a call served at once on the connection's thread may be waiting for.
            if (clients_.empty()) quitRequested_ = true;
            return 0;
        }
        case kSetClientWindow:
            client->window = I(args, 1);
            return 0;
        case kInterrupt:
            // A result already delivered is left as it is. If the worker has finished but the
            // result was not fetched, setting the flag alone would come too late, so the result
            // itself is turned into a cancelled one.
            if (client->job && !client->fetched) {
                client->job->interrupt = true;
                if (client->job->done) client->job->result = kErrCancelled;
            }
            return 0;
        case kTranslateSimple: {
            // Too long a sentence is tried again in parts by the translation run.
            if (auto r = ReadText(args, 2, text, kMaxSentence); r != TextResult::Ok)
                return TextError(r, kErrTooLong);
            // A client has one translation at a time; a new sentence waits until the one before it
            // is done.
            if (!WaitForJob(*client, lock)) return kErrTooLong;
            // The marks are cut to what is really there once, and this copy goes to the job, to
            // the stored result and back to the client.
            BstrBytes marks = PackedArray(B(args, 6));
            auto job = std::make_shared<Job>();
            job->clientId = client->id;
            job->source = text;
            job->learned = Learned(*client);
            job->command = I(args, 8);
            job->words = client->words;
            job->phraseMarks = marks;
            job->translation.joinKatakana = JoinsKatakana(ej_, client->mode);
            // The job becomes current before it is translated. If it fails, its negative result
            // keeps the calls about single words from using it or the sentence before it.
            client->job = job;
            client->fetched = false;
            client->resultMarks = marks;
            // A command other than 0 asks for a translation in the background: the call returns at
            // once, and the worker posts this command when the job ends. With 0 the translation is
            // made here and returned by this call.
            if (job->command != 0) {
                queue_.push_back(job);
                queued_.notify_one();
                return 0;
            }
            translator_.Translate(job->source, job->learned, job->translation, nullptr, job->words.get());
            KeepMarkedPhrases(translator_, job->translation, marks, ej_);
            job->done = true;
            // The answer is made to fit the buffer the caller gives.
            if (const int32_t capacity = I(args, 4); capacity >= 0)
                translator_.Fit(job->translation, std::min<size_t>(static_cast<size_t>(capacity), kMaxTranslation));
            if (job->translation.pieces.size() > kMaxPieces || job->translation.text.size() > kMaxTranslation) {
                job->result = kErrTooLong;
                return kErrTooLong;
            }
            int32_t rc = Answer(args, 4, 5, BytesOf(job->translation.text));
            // The failure is stored in the job too, so a later request for its result or record
            // gives the same code.
            if (rc < 0) {
                job->result = rc;
                return rc;
            }
            B(args, 7) = marks;
            client->fetched = true;
            return 0;
        }
        case kGetResult: {
            if (!client->job) return kErrInvalidArgument;
            if (!WaitForJob(*client, lock)) return kErrTooLong;
            if (client->job->result < 0) return client->job->result;
            int32_t rc = Answer(args, 1, 2, BytesOf(client->job->translation.text));
            // If the buffer was too small the job stays unfetched: the client can ask again with a
            // larger one, and an interrupt still works.
            if (rc >= 0) client->fetched = true;
            return rc;
        }
        case kGetInfo: {
            if (!client->job) return kErrInvalidArgument;
            if (!WaitForJob(*client, lock)) return kErrTooLong;
            if (client->job->result < 0) return client->job->result;
            const Translation& t = client->job->translation;
            int32_t rc = Answer(args, 1, 2, ej_ ? WriteTreeRecord(t) : WritePackedList(t));
            if (rc < 0) return rc;
            B(args, 3) = BstrBytes{0, 0};
            B(args, 4) = client->resultMarks;
            return 0;
        }
        case kSetInfo: {
            std::string translation;
            if (auto r = ReadText(args, 1, text, kMaxSentence); r != TextResult::Ok)
                return TextError(r, kErrSentenceTooLong);
            if (auto r = ReadText(args, 2, translation, kMaxTranslation); r != TextResult::Ok)
                return TextError(r, kErrSentenceTooLong);
            if (text.empty()) return kErrInvalidArgument;
            // The record's size is limited before anything in it is parsed.
            if (B(args, 4).size() > kMaxRecordBytes) return kErrInfoMismatch;
            if (int32_t rc = Restore(*client, text, translation, I(args, 3), B(args, 4), lock);
                rc < 0)
                return rc;
            // Replaced only after the restore has succeeded, so the marks stay with the sentence
            // they belong to.
            client->resultMarks = PackedArray(B(args, 6));
            return 0;
        }
        case kGetTranInfo: {
            Translation* t = Current(*client);
            if (!t) return kErrInvalidArgument;
            return Answer(args, 1, 2, BytesOf(t->text));
        }
        case kGetEquiv: {
            Translation* t = Current(*client);
            if (!t) return kErrNoCorrespondence;
            // Side 0 means a byte position in the source; any other value means one in the
            // translation.
            int32_t side = I(args, 1), position = I(args, 2);
            for (size_t k = 0; k < t->pieces.size(); ++k) {
                const WordPiece& p = t->pieces[k];
                int start = side == 0 ? p.srcStart : p.dstStart;
                int length = side == 0 ? p.srcLen : p.dstLen;
                // The end is not part of the piece: a start of 3 with a length of 2 covers
                // positions 3 and 4. A piece of length 0 on the chosen side matches nothing.
                if (position < start || position >= start + length) continue;
                // The answer holds the number of source ranges, the number of target ranges, then
                // a start and a length for each. That is 12 bytes, or 8 for a word with nothing in
                // the translation.
                platform::ByteWriter w;
                w.I16(1);
                w.I16(p.dstLen > 0 ? 1 : 0);
                w.I16(static_cast<int16_t>(p.srcStart));
                w.I16(static_cast<int16_t>(p.srcLen));
                if (p.dstLen > 0) {
                    w.I16(static_cast<int16_t>(p.dstStart));
                    w.I16(static_cast<int16_t>(p.dstLen));
                }
                int32_t rc = Answer(args, 4, 5, w.Take());
                if (rc < 0) return rc;
                I(args, 3) = static_cast<int32_t>(k);
                return static_cast<int32_t>(k);
            }
            I(args, 4) = 0;
            return kErrNoCorrespondence;
        }
        case kGetWordAlternatives:
        case kGetPosAlternatives: {
            Translation* t = Current(*client);
            int32_t word = I(args, 1);
            if (!t || word < 0 || word >= static_cast<int32_t>(t->pieces.size()))
                return kErrInvalidArgument;
            const WordPiece& p = t->pieces[word];
            if (dispid == kGetWordAlternatives) {
                const std::string listed = t->source.substr(static_cast<size_t>(p.srcStart), static_cast<size_t>(p.srcLen));
                // Lower-cased for English because learned choices are stored under lower-case
                // keys; a later reset that names no word looks this one up.
                client->listedWord = ej_ ? LowerAscii(listed) : listed;
            }
            const std::vector<Alternative> list = dispid == kGetWordAlternatives
                                                      ? WordAlternatives(*client, *t, p)
                                                      : PartsOfSpeech(p);
            int32_t rc = Answer(args, 3, 4, CodedList(list));
            if (rc < 0) return rc;
            I(args, 2) = static_cast<int32_t>(list.size());
            return I(args, 2);
        }
        case kChangeWordTranslation: {
            Translation* t = Current(*client);
            int32_t word = I(args, 1), choice = I(args, 2);
            if (!t || word < 0 || word >= static_cast<int32_t>(t->pieces.size()))
                return kErrInvalidArgument;
            WordPiece& p = t->pieces[word];
            // The list is built anew, so the choice counts in the order it has now. With learning
            // on, picking the second of two candidates puts it first in the next list, and a
            // client must list again before it chooses by number.
            const std::vector<Alternative> list = WordAlternatives(*client, *t, p);
            if (choice < 0 || choice >= static_cast<int32_t>(list.size()))
                return kErrInvalidArgument;
            // Kept so that the sentence can be put back as it was when the choice is too long or
            // cannot be stored.
            const std::string previous = p.translation;
            p.translation = list[static_cast<size_t>(choice)].text;
            translator_.Compose(*t);
            // A choice that would not fit the clients' translation buffer is not made.
            if (t->text.size() > kMaxTranslation) {
                p.translation = previous;
                translator_.Compose(*t);
                return kErrTooSmall;
            }
            if (client->learn) {
                std::string key = t->source.substr(p.srcStart, p.srcLen);
                if (ej_) key = LowerAscii(key);
                if (!client->learning) {
                    client->learned[key] = p.translation;
                } else if (!client->learning->Learn(key, p.translation)) {
                    // Not learned unless it is kept: the choice is not made either.
                    p.translation = previous;
                    translator_.Compose(*t);
                    return kErrWrite;
                }
            }
            return 0;
        }
        case kChangeWordPos: {
            Translation* t = Current(*client);
            int32_t word = I(args, 1), part = I(args, 2);
            if (!t || word < 0 || word >= static_cast<int32_t>(t->pieces.size()))
                return kErrInvalidArgument;
            WordPiece& p = t->pieces[word];
            // The part number counts from the current part. With three parts, 2 chosen and 2 asked
            // for, (2 + 2) % 3 makes 1 the new one. When no part has a name, only 0 is accepted
            // and nothing changes.
            const std::vector<Alternative> parts = PartsOfSpeech(p);
            if (part < 0 || part >= static_cast<int32_t>(std::max<size_t>(parts.size(), 1)))
                return kErrInvalidArgument;
            // The list puts the current part first: its numbers run from there.
            if (!parts.empty()) p.chosenPart = static_cast<int>((static_cast<size_t>(p.chosenPart) + static_cast<size_t>(part)) % parts.size());
            return 0;
        }
        case kGetLearnState:
            // A change of the current sentence's words can always be learned; whether
            // it is, the client says with SetLearn.
            I(args, 1) = Current(*client) ? 1 : 0;
            return I(args, 1);
        case kSetLearn:
            client->learn = I(args, 1) != 0;
            return 0;
        case kResetLearning:
            if (auto r = ReadText(args, 1, text, kMaxHeadword); r != TextResult::Ok)
                return TextError(r, kErrWordTooLong);
            if (ej_) text = LowerAscii(text);
            // A client that names no word (tq's Japanese-to-English change names none)
            // means the word whose candidates it shows: the others stay learned.
            if (text.empty()) text = std::exchange(client->listedWord, std::string());
            // Still empty means no word has been listed since the last nameless reset, and then
            // all choices of the session go. Taking listedWord empties it, so a second nameless
            // reset in a row clears everything.
            if (text.empty()) {
                client->learned.clear();
            } else {
                client->learned.erase(text);
            }
            if (client->learning && !client->learning->Forget(text)) return kErrWrite;
            return 0;
        case kGetInterpretations: {
            int32_t maximum = I(args, 1);
            if (auto r = ReadText(args, 3, text, kMaxSentence); r != TextResult::Ok)
                return TextError(r, kErrSentenceTooLong);
            std::shared_ptr<Job> job;
            if (int32_t rc = TranslateFetched(*client, text, lock, job); rc < 0) return rc;
            std::vector<std::string> list;
            // There is one interpretation at most. A maximum of 0 gives an empty list, although
            // the sentence has become the current one all the same.
            if (maximum > 0) list.push_back(job->translation.text);
            int32_t rc = Answer(args, 5, 6, NulList(list));
            if (rc < 0) return rc;
            I(args, 4) = static_cast<int32_t>(list.size());
            return 0;
        }
        case kSelectInterpretation: {
            int32_t index = I(args, 1);
            if (!Current(*client) || index < 0 || index > 1) return kErrInvalidArgument;
            return 0;
        }
        case kFindUnknownWord: {
            if (auto r = ReadText(args, 1, text, kMaxSentence); r != TextResult::Ok)
                return TextError(r, kErrSentenceTooLong);
            // The range in 64 bits: a start plus a huge length must not wrap around.
            const int64_t size = static_cast<int64_t>(text.size());
            const int64_t from = I(args, 2), length = I(args, 3);
            // A start equal to the size is allowed: the range is empty and the answer is 0, no
            // word found.
            if (from < 0 || from > size) return kErrInvalidArgument;
            // A length of 0 or less means up to the end. A start of 10 with the largest 32-bit
            // length in a text of 50 bytes gives an end of 50.
            const int64_t end = length <= 0 ? size : std::min(size, from + length);
            Translation t;
            // The words go into a local translation, so the client's current sentence is not
            // disturbed.
            translator_.TranslateWords(text, {}, t, nullptr, client->words.get());
            for (const WordPiece& p : t.pieces) {
                if (p.known || p.srcStart < from || p.srcStart + p.srcLen > end) continue;
                unsigned char first = static_cast<unsigned char>(text[p.srcStart]);
                // Punctuation and numbers are not words a dictionary misses.
                if (first < 0x80 && !std::isalpha(first)) continue;
                // In Shift-JIS the lead byte 0x81 covers the rows with the full-width space,
                // punctuation and symbols.
                if (first == 0x81) continue;
                std::string word = text.substr(p.srcStart, p.srcLen);
                // The arguments that brought the range take back the word's own start and length,
                // in bytes of the Shift-JIS text.
                I(args, 2) = p.srcStart;
                I(args, 3) = p.srcLen;
                B(args, 4) = BytesOf(word);
                return 1;
            }
            return 0;
        }
        case kSetMode:
            if (!Text(args, 1, text, kMaxOptions)) return kErrInvalidArgument;
            client->mode = text;
            client->modeSet = true;
            // The option for small letters may have changed, and it went into the words when they
            // were built. Jobs already made keep the words they had.
            if (!client->dictionaries.empty())
                client->words = userDictionaries_.Words(client->dictionaries, SmallLettersFindNames(*client));
            return 0;
        case kApplySettings:
        case kSetYakuMode:
            return 0;
        case kSetDictName: {
            if (!Text(args, 1, text, kMaxDictList)) return kErrInvalidArgument;
            auto items = ParseDictList(text);
            if (!items) return kErrInvalidArgument;
            // Everything is opened into local variables first. A failure at any item returns from
            // the middle of the loop without having touched the client.
            std::vector<UserDictionaries::Ref> opened;
            std::vector<std::string> ids;
            std::string basicId = "00";
            UserDictionaries::Ref writable;
            std::shared_ptr<LearningDictionary> learning;
            // A dictionary whose commit log could not be used opens as it was found; the
            // list is in force, and the client is told.
            int32_t notice = 0;
            for (size_t k = 0; k < items->size(); ++k) {
                const DictListItem& item = (*items)[k];
                if (!CanOpenDictListItem(item, LocalPath(item.path), ej_)) return DictOpenError(k);
                if (item.letter == 'S') basicId = item.id;
                // The last item of letter L decides, whereas for W the first one does.
                if (item.letter == 'L') learning = learningDictionaries_.Acquire(LocalPath(item.path));
                if (item.letter != 'W' && item.letter != 'U' && item.letter != 'O') continue;
                // User dictionaries are read through the dictionary code: a file it
                // cannot open is an item that cannot be opened.
                auto ref = userDictionaries_.Acquire(LocalPath(item.path), item.letter == 'W', &notice);
                if (!ref) return DictOpenError(k);
                if (item.letter == 'W' && !writable) writable = ref;
                opened.push_back(std::move(ref));
                // Added together with the dictionary, so that the same index means the same item
                // in both lists; WordAlternatives depends on that to name a candidate's origin.
                ids.push_back(item.id);
            }
            // The list the client had stays in force until a new one opens completely.
            client->dictionaries = std::move(opened);
            client->writable = std::move(writable);
            client->words = client->dictionaries.empty()
                                ? nullptr
                                : userDictionaries_.Words(client->dictionaries, SmallLettersFindNames(*client));
            client->learning = std::move(learning);
            client->dictionaryIds = std::move(ids);
            client->basicId = basicId;
            client->dictList = text;
            client->dictKind = I(args, 2);
            return notice;
        }
        case kCheckDictFile: {
            if (!Text(args, 1, text, kMaxPath) || text.empty()) return kErrInvalidArgument;
            // The basic dictionary is known by its file, which is known before it is read.
            auto kind = DictionaryFileKind(LocalPath(text), ej_,
                                           basicFile_.empty() ? dictionary_.path() : basicFile_);
            return kind ? *kind : kErrOpen;
        }
        case kReadDictName: {
            if (!Text(args, 1, text, kMaxPath) || text.empty()) return kErrInvalidArgument;
            std::string name;
            if (int32_t rc = userDictionaries_.ReadName(LocalPath(text), name);
                rc < 0)
                return rc;
            int32_t capacity = I(args, 2);
            // The capacity is read but not changed, so the name's length shows only in the bytes
            // returned.
            if (capacity < 0 || name.size() > static_cast<size_t>(capacity)) return kErrTooSmall;
            B(args, 3) = BytesOf(name);
            return 0;
        }
        case kWriteDictName: {
            std::string name;
            if (!Text(args, 1, text, kMaxPath) || !Text(args, 2, name, kMaxDictNameBytes) ||
                text.empty())
                return kErrInvalidArgument;
            // A name for a dictionary that does not exist yet makes it.
            return userDictionaries_.WriteName(UserDictionaryFile(LocalPath(text), ej_), name);
        }
        case kGetEntry:
        case kBrowseDict:
        case kReferDict: {
            if (auto r = ReadText(args, 1, text, kMaxHeadword); r != TextResult::Ok)
                return TextError(r, kErrWordTooLong);
            if (text.empty()) return kErrInvalidArgument;
            if (dispid == kGetEntry) {
                // The entry as it is stored in the dictionary that registrations go to.
                std::vector<uint8_t> entry;
                if (int32_t rc = userDictionaries_.GetEntry(client->writable, text, entry); rc < 0) {
                    I(args, 2) = 0;
                    return rc;
                }
                return Answer(args, 2, 3, entry);
            }
            // The user's dictionaries come before the system dictionary.
            std::string found = userDictionaries_.Browse(client->dictionaries, text);
            BstrBytes bytes = BytesOf(found);
            BstrBytes system = SystemEntryText(text);
            // The two texts form one answer. If they do not fit the buffer together, kErrTooSmall
            // is returned and neither part is sent.
            bytes.insert(bytes.end(), system.begin(), system.end());
            if (!bytes.empty()) return Answer(args, 2, 3, bytes);
            I(args, 2) = 0;
            return kErrNotRegistered;
        }
        case kRegisterEntry: {
            if (auto r = ReadText(args, 1, text, kMaxHeadword); r != TextResult::Ok)
                return TextError(r, kErrWordTooLong);
            if (text.empty()) return kErrInvalidArgument;
            // An entry is at most the 48,000 bytes of the clients' entry buffers.
            if (B(args, 2).size() > kMaxEntryBytes) return kErrTooSmall;
            if (!client->writable) return kErrOpen;
            int32_t rc = userDictionaries_.Register(client->writable, text, B(args, 2));
            if (rc < 0) return rc;
            I(args, 3) = 0;
            return 0;
        }
        case kDeleteEntry:
            if (auto r = ReadText(args, 1, text, kMaxHeadword); r != TextResult::Ok)
                return TextError(r, kErrWordTooLong);
            if (text.empty()) return kErrInvalidArgument;
            return userDictionaries_.Delete(client->writable, text);
        case kCheckEntry:
            if (auto r = ReadText(args, 1, text, kMaxEntryLine); r != TextResult::Ok)
                return TextError(r, kErrWordTooLong);
            if (text.empty()) return kErrWordTooLong;
            // A line is checked as registration would take it.
            return ej_ ? userDictionaries_.CheckLine(text) : 0;
        case kGetEntryInfo:
            if (ReadText(args, 1, text, kMaxEntryLine) != TextResult::Ok || text.empty())
                return kErrWordTooLong;
            return Answer(args, 2, 3, BytesOf(text));
        case kGetInflections: {
            std::string word;
            if (!Text(args, 1, text, kMaxHeadword)) return kErrInvalidArgument;
            if (auto r = ReadText(args, 2, word, kMaxHeadword); r != TextResult::Ok)
                return TextError(r, kErrWordTooLong);
            if (word.empty()) return kErrInvalidArgument;
            // The word, then its forms by the entry library's rules: a verb's past, past
            // participle, third person and present participle; an adjective's or an
            // adverb's comparative and superlative; a noun's plural.
            struct Kind {
                const char* letter;
                int type;
                int count;
            };
            constexpr Kind kKinds[] = {{"V", tq::kTypeVerb, 4}, {"A", tq::kTypeAdjective, 2},
                                       {"D", tq::kTypeAdverb, 2}};
            // Any letter that is not in the table is treated as a noun, which has one further
            // form.
            int type = tq::kTypeNoun, count = 1;
            for (const Kind& kind : kKinds) {
                if (text == kind.letter) {
                    type = kind.type;
                    count = kind.count;
                }
            }
            // The word itself takes index 0, so form number n stands at index n, where the
            // irregular list is compared with it below.
            std::vector<std::string> forms = {word};
            for (int form = 1; form <= count; ++form) {
                std::string inflected = word;
                // '*': every form by the regular rules.
                const char* codes = "*";
                const char* irregular = "";
                // A form that cannot be made ends the series. The list is then shorter, but the
                // forms in it keep their numbers.
                if (tq::InflectEnglish(inflected, type, form, codes, irregular) < 0) break;
                forms.push_back(inflected);
            }
            // Irregular forms replace the rules' forms they stand for; an adjective may be
            // listed as an adverb only.
            std::vector<std::string> irregular;
            int found = irregular_.LookupIrreg(word, text.c_str(), irregular);
            // A result of 1 or less means that no irregular forms were found, here and in the loop
            // below.
            if (found <= 1 && text == "A") found = irregular_.LookupIrreg(word, "D", irregular);
            // Index 0 is left out to keep the word as the client wrote it. A list of "go", "went",
            // "gone" replaces forms 1 and 2, and the other two of a verb stay as the rules made
            // them. An empty irregular form also leaves the rule's form in place.
            for (size_t i = 1; found > 1 && i < irregular.size() && i < forms.size(); ++i)
                if (!irregular[i].empty()) forms[i] = irregular[i];
            const int32_t rc = Answer(args, 3, 4, NulList(forms));
            // The word is counted too: a verb with all its forms gives 5.
            return rc < 0 ? rc : static_cast<int32_t>(forms.size());
        }
        default:
            break;
    }
    (void)kErrNoMemory;
    throw DispatchFault(platform::automation::kErrorUnknownMember, "unknown DISPID");
}

// Lists what a word may be translated as, each candidate with the id of its dictionary. Listing
// and choosing both use this method, so its order gives the choice numbers their meaning.
std::vector<Alternative> EngineService::WordAlternatives(Client& client, const Translation& t,
                                                        const WordPiece& p) {
    const std::string word = t.source.substr(static_cast<size_t>(p.srcStart), static_cast<size_t>(p.srcLen));
    const std::string key = ej_ ? LowerAscii(word) : word;
    // Each user dictionary on its own, to name where a candidate comes from.
    std::vector<std::vector<std::string>> fromUser;
    for (const auto& ref : client.dictionaries) {
        std::vector<std::string> found;
        const auto words = userDictionaries_.Words({ref}, SmallLettersFindNames(client));
        if (ej_) {
            found = words->English(word);
        } else if (words->Japanese(t.source, static_cast<size_t>(p.srcStart), found) != static_cast<size_t>(p.srcLen)) {
            // The dictionary matched a shorter or longer word at this place, and its translations
            // do not belong to this piece.
            found.clear();
        }
        // Added even when empty, so that the index still points to the right dictionary id.
        fromUser.push_back(std::move(found));
    }
    // When several user dictionaries offer the same text, the first in the list is named. A text
    // none of them has is put down to the system dictionary.
    auto codeOf = [&](const std::string& text) {
        for (size_t k = 0; k < fromUser.size() && k < client.dictionaryIds.size(); ++k)
            if (std::find(fromUser[k].begin(), fromUser[k].end(), text) != fromUser[k].end())
                return client.dictionaryIds[k];
        return client.basicId;
    };
    std::vector<Alternative> list;
    const LearnedWords learnedWords = Learned(client);
    const auto learned = learnedWords.find(key);
    // A learned choice counts only while it is the translation in force. It then goes first, and
    // the loop below leaves it out so that it is not listed twice.
    const bool learnedChoice = learned != learnedWords.end() && learned->second == p.translation;
    if (learnedChoice) list.push_back({"02", p.translation});
    for (const std::string& candidate : p.candidates) {
        if (learnedChoice && candidate == p.translation) continue;
        list.push_back({codeOf(candidate), candidate});
    }
    // A word no dictionary knows keeps what it is.
    if (list.empty()) list.push_back({"00", p.translation});
    return list;
}

std::vector<Alternative> EngineService::PartsOfSpeech(const WordPiece& p) const {
    std::vector<std::string> names;
    for (const std::string& tag : p.parts) {
        std::string name = PosName(tag, ej_);
        // Tags with the same name are merged: "v1" and "v5k" give one entry. chosenPart therefore
        // counts names, not tags.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    std::vector<Alternative> list;
    // Testing for an empty list avoids a division by zero. With three names and chosenPart 1 the
    // order becomes second, third, first, so the current part has number 0.
    const size_t first = names.empty() ? 0 : static_cast<size_t>(p.chosenPart) % names.size();
    for (size_t k = 0; k < names.size(); ++k) list.push_back({"00", names[(first + k) % names.size()]});
    return list;
}

}  // namespace engines
