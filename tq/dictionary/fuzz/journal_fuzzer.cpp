// libFuzzer target over the commit log of dictionary files: a log of several commits,
// damaged, recovered onto the files it names, which are then written through a journal
// again and recovered once more. Built by run.sh.
#include <cstdint>
#include <filesystem>
#include <string>

#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/fuzz/fuzz_files.h"

namespace {

void Edit(const std::filesystem::path& folder, int round) {
    tq::DictFile a, b;
    if (a.Open((folder / "a").string(), tq::DictFileMode::kUpdate) != 0) return;
    if (b.Open((folder / "b").string(), tq::DictFileMode::kUpdate, false) != 0) return;
    tq::DictJournal journal((folder / "log").string(), true);
    journal.Attach(a);
    journal.Attach(b);
    const std::string text = "round " + std::to_string(round);
    a.WriteAt(round * 300 % 2048, text.data(), text.size());
    b.WriteAt(b.Length(), text.data(), text.size());
    b.WriteAt(5, "!", 1);
    journal.Commit();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tq::SetDictFileSyncEnabled(false);
    const auto seed = fuzz::Folder() / "seed";
    std::filesystem::create_directories(seed);
    fuzz::Save(seed / "a", std::vector<uint8_t>(2048, 'a'));
    fuzz::Save(seed / "b", std::vector<uint8_t>(300, 'b'));
    // A log holding three commits, kept as a crash would leave it.
    tq::DictFile a, b;
    a.Open((seed / "a").string(), tq::DictFileMode::kUpdate);
    b.Open((seed / "b").string(), tq::DictFileMode::kUpdate, false);
    tq::DictJournal journal((seed / "live").string(), true);
    journal.Attach(a);
    journal.Attach(b);
    for (int i = 0; i < 3; ++i) {
        a.WriteAt(i * 700, "commit", 6);
        b.WriteAt(b.Length(), "more", 4);
        journal.Commit();
    }
    b.WriteAt(b.Length(), "never committed", 15);
    std::filesystem::copy_file(seed / "live", seed / "log", std::filesystem::copy_options::overwrite_existing);
    journal.Rollback();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto seed = fuzz::Folder() / "seed";
    const auto work = fuzz::FreshWork();
    std::filesystem::remove(work / "live");
    fuzz::Save(work / "log", fuzz::Damaged(fuzz::Load(seed / "log"), data, size, 1));
    const std::string log = (work / "log").string(), a = (work / "a").string(), b = (work / "b").string();
    tq::DictJournal::Recover(log, (work / "lock").string(), {a, b});
    Edit(work, data[0]);
    tq::DictJournal::Recover(log, (work / "lock").string(), {a, b});
    return 0;
}
