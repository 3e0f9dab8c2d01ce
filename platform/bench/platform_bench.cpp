// Costs of the registry and .INI stand-ins at the sizes tq's settings reach: a few
// hundred values read at start-up, dictionary lists of up to 128 entries.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/ini_file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::RegRoot;

// The name wraps at 128 while the stored number keeps rising: iteration 130 writes 130 to ID2. The
// first 128 writes therefore create values and later ones replace them. dir is declared first so
// that reg is destroyed before it.
void BM_RegistrySetDword(benchmark::State& state) {
    tq_testing::TempDir dir;
    platform::Registry reg(dir / "hive.sqlite");
    uint32_t n = 0;
    for (auto _ : state) {
        reg.SetDword(RegRoot::CurrentUser, "Software\\Orvanta\\App\\DICTLIST_EJ",
                     "ID" + std::to_string(n % 128), n);
        ++n;
    }
}
BENCHMARK(BM_RegistrySetDword);

void BM_RegistryQueryDword(benchmark::State& state) {
    tq_testing::TempDir dir;
    platform::Registry reg(dir / "hive.sqlite");
    // Filled before the timed loop, so the writes are not measured and each query below names a
    // value that exists.
    for (int i = 0; i < 128; ++i)
        reg.SetDword(RegRoot::CurrentUser, "Software\\Orvanta\\App\\DICTLIST_EJ",
                     "ID" + std::to_string(i), i);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reg.QueryDword(RegRoot::CurrentUser,
                                                "Software\\Orvanta\\App\\DICTLIST_EJ",
                                                "ID" + std::to_string(n++ % 128)));
    }
}
BENCHMARK(BM_RegistryQueryDword);

void BM_ProfileGetString(benchmark::State& state) {
    tq_testing::TempDir dir;
    platform::Registry reg(dir / "hive.sqlite");
    platform::AppProfile profile(reg);
    // The path has bytes above 0x7F, so the read covers more than plain ASCII.
    profile.WriteProfileString("SYSTEM", "OPTFILE", "/home/u/\x8A\x77\x8F\x4B/OPTIONEJ.INI");
    for (auto _ : state) benchmark::DoNotOptimize(profile.GetProfileString("SYSTEM", "OPTFILE"));
}
BENCHMARK(BM_ProfileGetString);

// One key of a dictionary list file with state.range(0) entries.
void BM_IniGetString(benchmark::State& state) {
    tq_testing::TempDir dir;
    const auto file = dir / "DicLstEJ.INI";
    {
        // The inner block closes the stream, so the whole list is on file before the first read.
        std::ofstream out(file, std::ios::binary);
        out << "[DICTLIST]\r\n";
        for (int i = 0; i < state.range(0); ++i)
            out << "PATH" << i << "=/home/u/tq/dic/user" << i << ".udc\r\nNAME" << i << "=User "
                << i << "\r\n";
    }
    const std::string name = file.string();
    char buf[260];
    int n = 0;
    for (auto _ : state) {
        // Cycling through the PATH keys averages over entries near the start and the end of the
        // section.
        std::string key = "PATH" + std::to_string(n++ % state.range(0));
        benchmark::DoNotOptimize(
            GetPrivateProfileString("DICTLIST", key.c_str(), "", buf, sizeof buf, name.c_str()));
    }
}
// With two lines an entry, the files hold 32 and 256 key lines.
BENCHMARK(BM_IniGetString)->Arg(16)->Arg(128);

void BM_IniWriteString(benchmark::State& state) {
    tq_testing::TempDir dir;
    const std::string name = (dir / "OPTIONEJ.INI").string();
    int n = 0;
    for (auto _ : state) {
        // The first 64 iterations add keys; from then on the same "1" is written over an existing
        // key.
        std::string key = "KEY" + std::to_string(n++ % 64);
        WritePrivateProfileString("Mode_EJ", key.c_str(), "1", name.c_str());
    }
}
BENCHMARK(BM_IniWriteString);

}  // namespace
