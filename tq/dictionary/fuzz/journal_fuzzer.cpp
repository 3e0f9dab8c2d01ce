// libFuzzer target over the commit log of dictionary files: a log of several commits,
// damaged, read by a reader and recovered onto the files it names (a log found damaged
// must leave them exactly as they were, and none may grow far), which are then written
// through a journal again and recovered once more. Built by run.sh.
#include <cstdint>
#include <cstdlib>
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
    const auto damaged = fuzz::Damaged(fuzz::Load(seed / "log"), data, size, 1);
    fuzz::Save(work / "log", damaged);
    const std::string log = (work / "log").string(), a = (work / "a").string(), b = (work / "b").string();
    const auto beforeA = fuzz::Load(work / "a"), beforeB = fuzz::Load(work / "b");
    const int rc = tq::DictJournal::Recover(log, (work / "lock").string(), {a, b});
    if (rc == tq::kDictErrNotRestored && (fuzz::Load(work / "a") != beforeA || fuzz::Load(work / "b") != beforeB))
        std::abort();  // a damaged log changed the files
    if (rc == 0 && std::filesystem::exists(work / "log")) std::abort();
    if (std::filesystem::file_size(work / "a") > (1 << 20) || std::filesystem::file_size(work / "b") > (1 << 20))
        std::abort();  // a frame wrote far past its file
    // A reader of the same log as it was found.
    fuzz::Save(work / "a", beforeA);
    fuzz::Save(work / "b", beforeB);
    fuzz::Save(work / "log", damaged);
    {
        tq::DictFile ra, rb;
        if (ra.Open(a, tq::DictFileMode::kRead) == 0 && rb.Open(b, tq::DictFileMode::kRead) == 0 &&
            tq::DictJournal::Share(log, {&ra, &rb}) == 0) {
            std::vector<uint8_t> bytes(4096);
            ra.ReadAt(0, bytes.data(), bytes.size());
            rb.ReadAt(ra.Length() % 300, bytes.data(), bytes.size());
        }
    }
    tq::DictJournal::Recover(log, (work / "lock").string(), {a, b});
    Edit(work, data[0]);
    tq::DictJournal::Recover(log, (work / "lock").string(), {a, b});
    return 0;
}
