// The real library loaded from the build tree over the real Hunspell and Link Grammar
// data, with the user's files in a folder of the test's own.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/gcs_binding.h"
#include "platform/testing/temp_dir.h"

namespace gcs_test {

// One finding copied into strings of its own, so it stays readable after the next check overwrites
// the library's error entries.
struct Reported {
    int type = 0;
    int number = 0;
    std::string span;
    std::vector<std::string> alternatives;
};

// Loads the library, binds its functions and owns the blocks its calls work on. Tests call Start
// before they check anything, and several instances can be alive at once, each with its own
// session.
class GcsLibrary {
  public:
    explicit GcsLibrary(int strictness = 1) {
        handle_ = dlopen(TQ_INSTALL_ROOT "/bin/GCDLLWNT.so", RTLD_NOW | RTLD_LOCAL);
        bound_ = gcs::BindGcsFunctions(handle_, &f);
        profile_ = TQ_INSTALL_ROOT "/sys/genpfjpa.dat";
        database_ = TQ_INSTALL_ROOT "/sys/gen3mjpa.dat";
        // The block holds raw pointers into profile_ and database_, so these strings must stay
        // unchanged for as long as the block is in use.
        block.profilePath = profile_.data();
        block.mainDatabasePaths[0] = database_.data();
        block.strictness = static_cast<uint8_t>(strictness);
        user = std::make_unique<GcsUser>();
        std::memset(user.get(), 0, sizeof(GcsUser));
        // Written after the clearing, which would wipe it. The cleared session pointer is what
        // tells the destructor that nothing was started.
        user->signature = kGcsUserSignature;
    }
    ~GcsLibrary() {
        // Ending the session runs code inside the library, so it has to come before dlclose.
        if (bound_ && user->session) f.Gterm(1, 0, scratch_, user.get());
        if (handle_) dlclose(handle_);
    }
    bool Bound() const { return bound_; }
    int32_t Start() { return f.Ginit(GINIT_START, &block, user.get()); }
    int32_t Stop() { return f.Gterm(1, 0, scratch_, user.get()); }

    // Checks the first sentence of text; result is GCS's answer.
    std::vector<Reported> Check(const std::string& text, int32_t* result = nullptr,
                                int mode = GCS_MODE_GRAMMAR) {
        int32_t consumed = 0;
        // The length passed includes the closing zero byte.
        int32_t answer = f.GCS(text.c_str(), static_cast<int32_t>(text.size() + 1), mode, 0,
                               &consumed, user.get());
        if (result) *result = answer;
        std::vector<Reported> found;
        // The list ends at the first null entry or when the array is full. The check began at
        // offset 0, so the spans index text directly.
        for (int i = 0; i < kGcsMaxErrors && user->errors[i]; ++i) {
            const GcsError& e = *user->errors[i];
            Reported r{e.ruleType, e.ruleNumber, text.substr(e.spanStart, e.spanLength), {}};
            for (int a = 0; a < e.alternativeCount; ++a)
                r.alternatives.push_back(e.alternatives + e.alternativeOffsets[a]);
            found.push_back(std::move(r));
        }
        return found;
    }

    // Every candidate Gspell gives for a word.
    std::vector<std::string> Candidates(const std::string& word) {
        std::vector<std::string> all;
        char text[kGspellTextSize];
        int16_t offsets[kGspellMaxOffsets];
        int32_t answer = GSPELL_MORE;
        for (int round = 0; round < 10 && answer == GSPELL_MORE; ++round) {
            // The call writes the number of offsets back into count, so the room is stated anew
            // every round. Ten rounds bound the loop should the answer stay GSPELL_MORE.
            int16_t count = kGspellMaxOffsets;
            answer = f.Gspell(word.c_str(), text, offsets, &count, GSPELL_MAIN, 0, user.get());
            for (int i = 0; i < count && offsets[i] != GSPELL_END_OFFSET; ++i)
                all.push_back(text + offsets[i]);
        }
        int16_t count = kGspellMaxOffsets;
        f.Gspell(word.c_str(), text, offsets, &count, GSPELL_FINISH, 0, user.get());
        return all;
    }

    gcs::GcsFunctions f;
    GinitBlock block{};
    std::unique_ptr<GcsUser> user;

  private:
    void* handle_ = nullptr;
    bool bound_ = false;
    std::string profile_;
    std::string database_;
    int32_t scratch_[12] = {};
};

class GcsTest : public ::testing::Test {
  protected:
    // Declared before config, whose initializer reads its path. Sessions within one test share
    // this folder, which lets a later one see what an earlier one saved.
    tq_testing::TempDir home;
    tq_testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
};

}  // namespace gcs_test
