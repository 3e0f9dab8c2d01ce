// libFuzzer target over the script compiler: the input is the body of a script (the
// lines after its header). A script that loads is also run when it calls no command
// that touches files or other scripts; the stop key ends any run after 2,000
// statements. Built by run.sh, never by the normal build.
#include <cstdint>
#include <string>
#include <string_view>

#include "tq/script/fuzz/fuzz_support.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_manager.h"

namespace {

class FuzzView : public tq::ScriptView {
  public:
    bool HasPane() const override { return true; }
    int32_t RunScriptCommand(tq::ScriptCommandCall& call) override {
        // Outputs get a text, so that what a script reads back is exercised too.
        for (int i = 0; i < call.Count(); ++i) call.SetText(i, "12x");
        return call.Count() % 3 == 0 ? -1 : 1;
    }
};

class FuzzWorkspace : public tq::NullScriptWorkspace {
  public:
    bool IsStopKeyDown() override { return ++looks > 2000; }
    long looks = 0;
};

bool TouchesFiles(const tq::ScriptContext& context) {
    for (const tq::ScriptStatement& s : context.Statements()) {
        for (const char* name : {"open(", "script(", "ulsed(", "patsym1(", "patsym2("}) {
            if (s.text.find(name) != std::string::npos) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = tq_fuzz::WorkDir();
    static tq::ScriptManager manager;
    static FuzzWorkspace workspace;
    static bool ready = [] {
        manager.Init(dir.c_str(), dir.c_str(), dir.c_str(), nullptr, dir.c_str(), 0);
        manager.SetWorkspace(&workspace);
        return true;
    }();
    (void)ready;
    std::string script = "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"fuzz\">\n";
    script.append(reinterpret_cast<const char*>(data), size);
    tq_fuzz::WriteFile(dir + "fuzz.usc", script);

    FuzzView view;
    tq::ScriptContext context(&manager);
    if (tq::LoadScript(context, "fuzz.usc", &view, "in", "out", "opt") == 0 && !TouchesFiles(context)) {
        workspace.looks = 0;
        manager.g_ScriptDepth = 0;
        tq::ExecuteScript(context);
    }
    return 0;
}
