// Fixture of the script tests: a temporary installation with a scripts folder, a user
// folder and its own registry hive, the manager registered over it, the recording view
// and workspace, and a recording message layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/sjis.h"
#include "tq/script/script_manager.h"
#include "tq/script/testing/recording_script_view.h"

namespace tq_testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class ScriptTest : public ::testing::Test {
  protected:
    ScriptTest() {
        platform::AppProfile::Reset();
        for (const char* sub : {"install/script", "user/je", "user/work"}) {
            std::filesystem::create_directories(dir_.path() / sub);
        }
        EXPECT_EQ(manager.Init(Folder("install/script").c_str(), Folder("install").c_str(),
                               Folder("user/work").c_str(), Folder("user").c_str(),
                               Folder("user/work").c_str(), 0),
                  0);
        manager.SetWorkspace(&workspace);
    }
    ~ScriptTest() override {
        manager.Unregister();
        platform::AppProfile::Reset();
    }

    std::string Folder(const std::string& sub) const { return (dir_.path() / sub).string(); }
    std::string ScriptsFolder() const { return Folder("install/script") + "/"; }
    // A path in the test's folder (the folder's name is ASCII, so it is Shift-JIS too).
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

    // Writes a script (UTF-8 source, stored as Shift-JIS) under the scripts folder with
    // the editor's header; answers its file name.
    std::string WriteScript(const std::string& file, const std::string& body,
                            const std::string& type = "E") {
        std::string text = "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"" + file + "\" TYPE=\"" + type +
                           "\" VERS=\"1\">\r\n" + body;
        WriteBytes(ScriptsFolder() + file, Sjis(text));
        return file;
    }

    int16_t Run(const std::string& file, const std::string& infile = "",
                const std::string& outfile = "", const std::string& option = "") {
        return manager.RunScript(file.c_str(), &view, infile.c_str(), outfile.c_str(),
                                 option.c_str(), 1);
    }

    // The text of the i-th box (UTF-8).
    std::string Box(size_t i) {
        return i < messages->boxes.size() ? platform::SjisToUtf8(messages->boxes[i].text) : "<none>";
    }

    PrivateHive dir_;
    ScopedRecordingMessageUi messages;
    RecordingScriptView view;
    FakeScriptWorkspace workspace;
    tq::ScriptManager manager;
};

}  // namespace tq_testing
