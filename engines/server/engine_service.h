// The methods of a stand-in engine server: client contexts, reservation, synchronous
// and asynchronous translation with completion notices, correspondences, analysis
// records, alternatives, learning, modes, dictionary names and entries. Calls arrive
// one at a time (on the server's loop, or in turn on a direct connection's thread);
// quick ones may come beside them; asynchronous translations run on a worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tq/dictionary/irregular_forms.h"

#include "engines/server/edict_dictionary.h"
#include "engines/server/learning_dictionary.h"
#include "engines/server/user_dictionaries.h"
#include "engines/server/word_translator.h"
#include "platform/automation/dispatch_server.h"
#include "platform/automation/dispatch_types.h"
#include "platform/automation/wemblesvr_dispids.h"

namespace engines {

using enum platform::automation::WemblesvrDispid;

// A word's candidate as the clients list it: the two-character id of where it comes
// from (the dictionary's id in the client's list, "02" for a learned choice) and its
// Shift-JIS text.
struct Alternative {
    std::string code;
    std::string text;
};

class EngineService {
  public:
    struct Hooks {
        std::function<bool(const std::string& client, const platform::automation::PostedMessage&)>
            post;
        std::function<void()> quit;
        // Told when the last client has left with its process; the server may end.
        std::function<void()> idle;
        // Waits until the dictionary has been read (it loads while the server starts).
        std::function<void()> waitForDictionary;
        // Whether it has been read, so that nothing waits for it.
        std::function<bool()> dictionaryRead;
    };

    // `systemFolder` holds the system tables that user dictionaries are read with
    // (sys/sys.ft, sys/rules.gtb): the engine's installation folder.
    EngineService(const EdictDictionary& dictionary, bool englishToJapanese, Hooks hooks,
                  const std::filesystem::path& systemFolder = {});
    ~EngineService();
    EngineService(const EngineService&) = delete;
    EngineService& operator=(const EngineService&) = delete;

    // Safe from several threads at once.
    int32_t Handle(const platform::automation::CallInfo& call, int32_t dispid,
                   std::vector<platform::automation::DispArg>& args);
    // Whether a call, as it arrives, can be answered at once: it will not wait (for a
    // translation, the dictionary or a client), write a file or end the server.
    bool IsQuick(int32_t dispid, const std::vector<platform::automation::DispArg>& args);
    // Whether a call that runs in turn with the others may run on a connection's own
    // thread: it works in memory and ends soon, waiting for nothing (neither a translation
    // nor the dictionary), and never ends the server.
    bool IsBrief(int32_t dispid, const std::vector<platform::automation::DispArg>& args);
    void PeerGone(const std::string& sender);
    bool HasClients();
    // The file the system dictionary is being read from. Known before the reading ends,
    // it lets a dictionary check answer at once: tq checks every dictionary of its lists
    // while it starts, and must not wait for the system dictionary for that.
    void SetBasicDictionaryFile(std::filesystem::path file) { basicFile_ = std::move(file); }

  private:
    struct Job;
    struct Client;
    using Args = std::vector<platform::automation::DispArg>;

    int32_t Dispatch(const platform::automation::CallInfo& call, int32_t dispid, Args& args,
                     std::unique_lock<std::mutex>& lock);
    Client* FindClient(int32_t id);
    bool WaitForJob(Client& client, std::unique_lock<std::mutex>& lock);
    // Translates at once into a new job that counts as fetched (for calls that analyse
    // a sentence instead of running a translation).
    int32_t TranslateFetched(Client& client, const std::string& text,
                             std::unique_lock<std::mutex>& lock, std::shared_ptr<Job>& job);
    // Makes a stored sentence current again exactly as the client kept it: its
    // translation and the record that GetInfo gave for it.
    int32_t Restore(Client& client, const std::string& source, const std::string& translation,
                    int32_t recordLength, const platform::automation::BstrBytes& record,
                    std::unique_lock<std::mutex>& lock);
    Translation* Current(Client& client);
    // The choices learned for a client: those of its list's learning dictionary, or of
    // this session when the list names none.
    LearnedWords Learned(const Client& client) const;
    // The mode's C (capitals read as small letters), on until a mode says otherwise.
    static bool SmallLettersFindNames(const Client& client);
    // The translations a word may take, in the order the client numbers them: the
    // learned one first when no dictionary gives it, then the word's candidates.
    std::vector<Alternative> WordAlternatives(Client& client, const Translation& t, const WordPiece& p);
    // The word's parts of speech by their Japanese names, the current one first.
    std::vector<Alternative> PartsOfSpeech(const WordPiece& p) const;
    std::string VersionText() const;
    std::vector<uint8_t> SystemEntryText(const std::string& headword) const;
    void WorkerLoop();
    void RemoveClient(int32_t id);

    const EdictDictionary& dictionary_;
    std::filesystem::path basicFile_;
    WordTranslator translator_;
    bool ej_;
    Hooks hooks_;
    // Before the clients and jobs, which hold its dictionaries: it outlives them.
    UserDictionaries userDictionaries_;
    // Irregular English forms in sys/ of the installation above the engine's folder.
    tq::IrregFormDb irregular_;
    LearningDictionaries learningDictionaries_;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::map<int32_t, std::unique_ptr<Client>> clients_;
    int32_t nextId_ = 1;
    int32_t lockHolder_ = 0;
    bool quitRequested_ = false;
    std::thread worker_;
};

}  // namespace engines
