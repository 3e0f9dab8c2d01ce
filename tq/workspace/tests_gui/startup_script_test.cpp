// The script of the command line (S=) in the main window: it runs once, on the first
// new or opened document, and a document it opens itself does not start it again.
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq_testing {
namespace {

class StartupScriptTest : public WindowTest {
  protected:
    // A script that opens another file as the document.
    std::string OpeningScript(const std::string& file) {
        return Write("startup.usc", platform::Utf8ToSjis(
                                        "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"startup\" TYPE=\"E\" VERS=\"1\">\n"
                                        "load(\"" + file + "\", \"TEXT\")\n"));
    }
    // The requested script's name at every open, in order.
    std::vector<std::string> namesAtOpen;
};

TEST_F(StartupScriptTest, ScriptIsConsumedBeforeTheDocumentItOpensIsRead) {
    const std::string first = Write("first.txt", "The first file.\n");
    const std::string second = Write("second.txt", "The script's file.\n");
    const std::string script = OpeningScript(second);
    app_.beforeOpen = [this](const CString&) {
        namesAtOpen.push_back(tq::TheWorkspace().requests.scriptToRun.str());
    };
    struct Case {
        const char* what;
        bool open;  // the script comes with a file to open, else with a new document
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"new document", false, {""}},
        {"opened file", true, {script, ""}},
    };
    for (const Case& c : cases) {
        namesAtOpen.clear();
        tq::TheWorkspace().requests.scriptToRun = script.c_str();
        if (c.open) {
            EXPECT_TRUE(app_.OpenDocumentFile(first.c_str())) << c.what;
        } else {
            EXPECT_TRUE(document().OpenNewDocument()) << c.what;
        }
        EXPECT_EQ(namesAtOpen, c.names) << c.what;
        EXPECT_EQ(Side(1), std::vector<std::string>{"The script's file."}) << c.what;
        EXPECT_TRUE(tq::TheWorkspace().requests.scriptToRun.IsEmpty()) << c.what;
    }
}

}  // namespace
}  // namespace tq_testing
