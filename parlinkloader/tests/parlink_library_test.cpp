/*
 * Exercises the loader against real shared libraries that answer from a script, with the registry
 * replaced by a hive of the test's own. The fixture registers the type library in the scripted
 * libraries' folder, and each test then changes that registration, installs names or loads a
 * library. Listing depends on installed subkeys, whereas loading needs just the folder and a name,
 * so the loading tests install nothing. Trace lines collect in the fixture, which lets a test
 * demand silence on success and a given wording on failure. Clients must be destroyed before the
 * last reference to their library goes.
 */
#include "parlinkloader/parlink_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/private_hive.h"

namespace {

using parlink::CParlinkLibrary;
using platform::RegRoot;

constexpr const char* kTypeLibraryKey = "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32";

// Ends in a slash so that file names can be appended directly and the result compares equal to
// what GetParlinkFolder answers.
std::string FakeFolder() { return (tq_testing::BinaryDir() / "tests" / "fake_plk").string() + "/"; }

// A hive of the test's own in which the COM front is registered in the folder of the
// scripted libraries and the given implementations are installed.
class LoaderTest : public ::testing::Test {
  protected:
    LoaderTest() {
        // The value has to end in the COM front's file name, or GetParlinkFolder would answer 13
        // and no test could find a library.
        Hive().SetString(RegRoot::ClassesRoot, kTypeLibraryKey, "", FakeFolder() + "libParlink2.so");
        parlink::SetTraceSinkForTesting([this](const std::string& line) { trace_ += line; });
    }
    ~LoaderTest() override {
        // The sink captures this fixture, so it must be removed before the fixture is gone; a
        // later trace line would write into a destroyed string.
        parlink::SetTraceSinkForTesting(nullptr);
    }
    static platform::Registry& Hive() { return platform::Registry::Default(); }
    static void Install(const char* name) {
        // The subkey's name alone marks an implementation as installed; no value is needed.
        Hive().CreateKey(RegRoot::LocalMachine, std::string("Software\\Orvanta\\Parlink2\\") + name);
    }

    // Members are built before the constructor's body runs, so the registration written there
    // already lands in the private hive.
    tq_testing::PrivateHive dir_;
    std::string trace_;
};

TEST_F(LoaderTest, FolderComesFromTheRegisteredTypeLibrary) {
    std::string folder;
    EXPECT_EQ(parlink::GetParlinkFolder(&folder), 0);
    EXPECT_EQ(folder, FakeFolder());
    EXPECT_EQ(parlink::GetParlinkFolder(nullptr), E_POINTER);

    struct Case {
        std::string value;
        int32_t code;
    };
    // The long cases straddle the limit: 1 + 244 + 15 characters and the terminator make 261
    // bytes, while one letter fewer makes exactly 260.
    const Case cases[] = {
        {"/opt/x/LIBPARLINK2.so", 0},          // the file part compares without case
        {"/opt/x/libParlink2Wemble.so", 13},   // another file
        {"libParlink2.so", 13},                // no folder
        {"/ab", 13},                           // 4 bytes with the terminator
        {"/" + std::string(244, 'a') + "/libParlink2.so", 13},  // 261 bytes with the terminator
        {"/" + std::string(243, 'a') + "/libParlink2.so", 0},   // 260 bytes
    };
    for (const Case& c : cases) {
        Hive().SetString(RegRoot::ClassesRoot, kTypeLibraryKey, "", c.value);
        EXPECT_EQ(parlink::GetParlinkFolder(&folder), c.code) << c.value;
    }
    // A value of the wrong type is reported as 13, like malformed text, and not as a missing
    // registration.
    Hive().SetDword(RegRoot::ClassesRoot, kTypeLibraryKey, "", 1);
    EXPECT_EQ(parlink::GetParlinkFolder(&folder), 13);
    // Without the registration the folder is unknown, which the path function turns into E_FAIL
    // and the list into 0.
    Hive().DeleteTree(RegRoot::ClassesRoot, "TypeLib");
    EXPECT_EQ(parlink::GetParlinkFolder(&folder), 2);
    std::string path;
    EXPECT_EQ(parlink::GetImplementationPath(&path, 260, "Fake"), E_FAIL);
    char buffer[64];
    EXPECT_EQ(parlink::ListImplementations(buffer, sizeof buffer), 0u);
}

TEST_F(LoaderTest, ImplementationPathFitsOrFails) {
    std::string path;
    EXPECT_EQ(parlink::GetImplementationPath(&path, 260, "Fake"), S_OK);
    EXPECT_EQ(path, FakeFolder() + "libParlink2Fake.so");
    // The size must also cover the terminator, so a size equal to the path's length is one byte
    // short.
    EXPECT_EQ(parlink::GetImplementationPath(&path, path.size(), "Fake"), E_FAIL);
    // The buffer is ample here; the file name itself is too long, with 11 + 250 + 3 = 264
    // characters.
    EXPECT_EQ(parlink::GetImplementationPath(&path, 4096, std::string(250, 'n').c_str()), E_FAIL);
    EXPECT_EQ(parlink::GetImplementationPath(&path, 260, nullptr), E_POINTER);
}

TEST_F(LoaderTest, ListHoldsInstalledNamesOnceWhoseFileExists) {
    // Installed out of order to show the sorting; "Missing" has a subkey but no library file and
    // must not be listed.
    for (const char* name : {"FakeNoHtml", "Fake", "Missing"}) Install(name);
    // A second spelling of one name, as a hive written by another tool may hold.
    Hive().SetString(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Fake", "x", "1");
    Hive().CreateKey(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\FAKE\\sub");
    char buffer[64];
    // Filled with a nonzero byte so that the comparison proves the zeros were written.
    std::memset(buffer, 'x', sizeof buffer);
    const char expected[] = "Fake\0FakeNoHtml\0";  // and the closing zero
    uint32_t needed = parlink::ListImplementations(buffer, sizeof buffer);
    // 4 + 1 for the first name, 10 + 1 for the second and 1 to close the list make 17 bytes.
    EXPECT_EQ(needed, sizeof expected);
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);

    EXPECT_EQ(parlink::GetImplementationList(buffer, needed), S_OK);
    EXPECT_EQ(parlink::GetImplementationList(buffer, needed - 1), E_FAIL);
    // The old entry must vanish: the names are replaced, not appended.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(parlink::EnumImplementations(names), S_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"Fake", "FakeNoHtml"}));
}

TEST_F(LoaderTest, LoadsAndBindsRequiredAndOptionalFunctions) {
    CParlinkLibrary* library = nullptr;
    ASSERT_EQ(parlink::CreateParlinkLibrary("FakeNoHtml", &library), S_OK);
    // This refers into the library object, so it may be used only until the last Release.
    const parlink::ParlinkFunctions& f = library->Functions();
    EXPECT_NE(f.PLK_FreeProperties, nullptr);
    EXPECT_NE(f.PLK_ClearLastError, nullptr);
    EXPECT_EQ(f.PLK_TranslateHtml, nullptr);
    EXPECT_EQ(f.PLK_CallSettingsDialog, nullptr);

    void* unknown = nullptr;
    EXPECT_EQ(library->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(library));
    // QueryInterface added a second reference, so this Release leaves one.
    EXPECT_EQ(library->Release(), 1u);
    EXPECT_EQ(library->QueryInterface(IID_IDispatch, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);

    PLK_CLIENT client = nullptr;
    ASSERT_EQ(f.PLK_CreateClient("en", &client), S_OK);
    {
        parlink::CParlinkWrapper wrapper(library, client);
        std::vector<char> out{'x'};
        try {
            wrapper.TranslateHtml("utf-8", "", "", false, {}, "<p>a</p>", 8, out);
            ADD_FAILURE() << "no exception";
        } catch (const parlink::CParlinkWrapper::Exception& e) {
            EXPECT_EQ(e.hr, E_NOTIMPL);
        }
        // The output is emptied even when the call throws, so no old page is left to be mistaken
        // for a result.
        EXPECT_TRUE(out.empty());
    }
    // The client's code lives in the library, so it has to be destroyed while the library is still
    // loaded.
    f.PLK_DestroyClient(client);
    // Reaching zero also shows that the wrapper gave back its own reference at the end of the
    // block.
    EXPECT_EQ(library->Release(), 0u);

    ASSERT_EQ(parlink::CreateParlinkLibrary("Fake", &library), S_OK);
    ASSERT_EQ(library->Functions().PLK_CreateClient("en", &client), S_OK);
    {
        parlink::CParlinkWrapper wrapper(library, client);
        std::vector<char> out;
        wrapper.TranslateHtml("utf-8", "", "", true, {{0, "http://a/"}}, "<p>a</p>", 8, out);
        EXPECT_EQ(std::string(out.data()), "<p>a</p>");
        EXPECT_EQ(out.size(), 9u);
    }
    library->Functions().PLK_DestroyClient(client);
    library->Release();
    // A missing optional function leaves no trace line; FakeNoHtml was loaded above without
    // PLK_TranslateHtml.
    EXPECT_TRUE(trace_.empty()) << trace_;
}

TEST_F(LoaderTest, MissingLibraryOrRequiredFunctionFailsWithATrace) {
    // Starts as a non-null dummy, never dereferenced, to show that a failed load sets the pointer
    // to null.
    CParlinkLibrary* library = reinterpret_cast<CParlinkLibrary*>(1);
    EXPECT_EQ(parlink::CreateParlinkLibrary("FakeNoFree", &library), E_FAIL);
    EXPECT_EQ(library, nullptr);
    EXPECT_NE(trace_.find("function 'PLK_FreeProperties' doesn't exist"), std::string::npos) << trace_;
    EXPECT_EQ(trace_.back(), '\n');
    // Cleared so that the next search cannot match the line of the first failure.
    trace_.clear();
    EXPECT_EQ(parlink::CreateParlinkLibrary("Absent", &library), E_FAIL);
    EXPECT_NE(trace_.find("Failed to load library '" + FakeFolder() + "libParlink2Absent.so'"), std::string::npos)
        << trace_;
    EXPECT_EQ(parlink::CreateParlinkLibrary(nullptr, &library), E_POINTER);
}

}  // namespace
