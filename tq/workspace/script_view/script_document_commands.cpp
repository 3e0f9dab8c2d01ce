// Script commands of the document: opening, saving and writing it, its state, its
// text files, the option files and the end of the program.
#include <string>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "tq/core/file_utils.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/bilingual_pane.h"
#include "tq/import/document_importer.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_errors.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/script_view/script_view_impl.h"

namespace tq {

namespace {

using Id = ScriptCommandId;

// The open's file kind of a word of `load` (0: by the file's extension).
int LoadKindOfWord(const std::string& word) {
    // The words are compared in table order and the first match wins. An unknown or empty word
    // falls through to 0.
    static constexpr struct {
        const char* word;
        int kind;
    } kKinds[] = {{"TEXT", 6}, {"HTML", 7}, {"SGML", 16}, {"IMAG", 18},
                  {"PAIR", 2}, {"SAVE", 1}, {"TEMP", 13}, {"WORK", 25}};
    for (const auto& k : kKinds)
        if (IsScriptWord(word, k.word)) return k.kind;
    return 0;
}

// A job writes no output of a document whose load or translation failed: what an
// earlier run wrote stays as it was.
bool JobRefusesOutput(const char* command, const std::string& path) {
    // Without an answering job nothing is refused, so the output commands then work whatever
    // became of the load.
    ScriptJob* job = ScriptJob::Answering();
    if (!job || !job->documentFailed()) return false;
    // The path is left out when empty: "textout" with a.txt starts the message "textout: a.txt:
    // not written", and "save" with no path starts it "save: not written".
    job->StepFailed(std::string(command) + ": " + (path.empty() ? "" : path + ": ") +
                    platform::Utf8ToSjis("not written: the document's load or translation failed"));
    return true;
}

// The checks of the file and of the SGML catalogue come before ResetDocument, so a load that fails
// them leaves the open document as it is. Once the open has been tried the command returns 1, and
// the job's failed flag records whether it worked.
int32_t Load(ScriptCommandCall& call, ScriptViewServices& view) {
    const std::string& path = call.Text(0);
    ScriptJob* job = ScriptJob::Answering();
    if (!IsReadableFile(CString(path))) {
        if (job) {
            job->StepFailed("load: " + path + platform::Utf8ToSjis(": the file does not open"));
            // The previous document is still open at this point. The flag makes JobRefusesOutput
            // stop later save, saveas and textout commands from writing that document in place of
            // the one that did not load.
            job->SetDocumentFailed(true);
        }
        return 0;
    }
    const int kind = LoadKindOfWord(call.Text(1));
    // Kind 16 is the SGML entry of the word table. It needs a readable catalogue in the third
    // argument, whose path is stored in the profile before the document is opened.
    if (kind == 16) {
        const std::string& catalogue = call.Text(2);
        if (!IsReadableFile(CString(catalogue))) return kScriptErrFileNotFound;
        platform::AppProfile::Current().WriteProfileString("SGML", "CATFILE", catalogue.c_str());
    }
    view.ResetDocument();
    const bool opened = view.OpenFileOfKind(path, kind);
    // A load that opens clears the flag an earlier failure left, so output is allowed again.
    if (job) job->SetDocumentFailed(!opened);
    return 1;
}

// Translation files of English-to-Japanese documents are ".EDR", of the others ".JDR",
// as everywhere else in the program.
int32_t SaveAs(ScriptCommandCall& call, NEdit2File& pane, int direction) {
    // The extension the script gave is replaced: out.txt becomes out.EDR in direction 0. This
    // comes before the job's check so that a refusal names the file that would have been written.
    const CString path = ReplaceExtension(CString(call.Text(0)), direction == 0 ? ".EDR" : ".JDR");
    if (JobRefusesOutput("saveas", path.str())) return 0;
    // Writing the translation file is a method of the bilingual pane; for another kind of pane the
    // command fails with 0.
    auto* bilingual = dynamic_cast<CBilingualPane*>(&pane);
    if (bilingual == nullptr) return 0;
    return bilingual->WriteBilingualFile(path, 0, -1) >= 0 ? 1 : 0;
}

// PAIR loads the file as the target side and TEMP as the source side. Another word, or none, loads
// it as whole text.
int32_t TextIn(ScriptCommandCall& call, NEdit2File& pane) {
    const std::string& path = call.Text(0);
    const std::string& kind = call.Text(1);
    int32_t result;
    if (IsScriptWord(kind, "PAIR")) {
        result = pane.LoadBilingualTarget(path.c_str(), -1);
    } else if (IsScriptWord(kind, "TEMP")) {
        result = pane.LoadBilingualSource(path.c_str(), -1);
    } else {
        result = pane.LoadTextWhole(path.c_str(), -1);
    }
    pane.SetDocModified();
    // Narrows the result to 0 or 1 for the script: 0 stays 0, and 7 becomes 1.
    return result == 0 || result == 1 ? result : 1;
}

// PAIR writes both sides in the sectioned form, while ORIG and TRAN write one side, whose kind
// depends on the direction. Without one of these words the text is saved with kind -1. An empty
// path is answered with an error code before the job is asked.
int32_t TextOut(ScriptCommandCall& call, NEdit2File& pane, int direction) {
    const std::string& path = call.Text(0);
    if (path.empty()) return kScriptErrFileNotFound;
    if (JobRefusesOutput("textout", path)) return 0;
    const std::string& kind = call.Text(1);
    int32_t result;
    if (IsScriptWord(kind, "PAIR")) {
        result = pane.SaveSectionedText(static_cast<int16_t>(direction), path.c_str(), 0, -1);
    } else if (IsScriptWord(kind, "ORIG")) {
        result = pane.SaveText(path.c_str(), ScriptSideKind(direction, 0), 0, -1);
    } else if (IsScriptWord(kind, "TRAN")) {
        result = pane.SaveText(path.c_str(), ScriptSideKind(direction, 1), 0, -1);
    } else {
        result = pane.SaveText(path.c_str(), -1, 0, -1);
    }
    // Zero counts as success here; a negative result is the failure.
    return result >= 0 ? 1 : 0;
}

int32_t TagDump(ScriptCommandCall& call, NEdit2File& pane) {
    if (call.Text(0).empty() || call.Text(1).empty()) return kScriptErrFileNotFound;
    // The cast of a null pointer gives null, so this one test covers a missing document, a missing
    // importer and an importer of another type. In those cases nothing is dumped and the command
    // still returns 1.
    if (auto* importer = dynamic_cast<imports::DocumentImporter*>(pane.document() ? pane.document()->importer() : nullptr))
        importer->DumpTags(call.Text(0).c_str(), call.Text(1).c_str());
    return 1;
}

int32_t Quit(ScriptCommandCall& call, ScriptViewServices& view) {
    if (!view.HasDocument()) return 0;
    const std::string& mode = call.Text(0);
    // CLR drops the document and its modified flag before the exit command goes out, so the exit
    // starts without unsaved changes from it.
    if (IsScriptWord(mode, "CLR")) {
        view.ResetDocument();
        view.SetModifiedFlag(false);
    }
    if (ScriptJob* job = ScriptJob::Answering()) job->NoteQuit();
    // "ALL" ends the program as the others do: nothing else in tq answers for the rest
    // of what it once meant.
    return view.PostFrameCommand(kCmdAppExit) ? 1 : 0;
}

}  // namespace

// Works in two steps: the first switch claims the commands of this group and answers nullopt for
// others, the second runs them. All of them need a pane, even load and quit, and return 0 without
// one. An id added to one switch must be added to the other.
std::optional<int32_t> RunScriptDocumentCommand(ScriptCommandCall& call, ScriptViewServices& view) {
    switch (call.Id()) {
        case Id::load: case Id::save: case Id::saveas: case Id::pathset: case Id::savemodified:
        case Id::modified: case Id::ismodified: case Id::isempty: case Id::getfiletype:
        case Id::isej: case Id::textin: case Id::textout: case Id::tagdump: case Id::patseg:
        case Id::modeload: case Id::modesave: case Id::quit:
            break;
        default:
            return std::nullopt;
    }
    NEdit2File* pane = view.Pane();
    if (pane == nullptr) return 0;
    BilingualDocument* doc = pane->document();
    switch (call.Id()) {
        case Id::load:
            return Load(call, view);
        case Id::save:
            // The command carries no path, so the job's message names just "save".
            if (JobRefusesOutput("save", "")) return 0;
            view.SendCommand(kCmdFileSave);
            return 1;
        case Id::saveas:
            return SaveAs(call, *pane, view.TranslationDirection());
        case Id::pathset:
            if (!view.HasDocument()) return 0;
            view.SetPathName(call.Text(0));
            return 1;
        case Id::savemodified:
            return view.SaveModified() ? 1 : 0;
        case Id::modified:
            if (doc == nullptr) return 0;
            if (call.Int(0) != 0) {
                doc->MarkModified();
            } else {
                doc->ClearModified();
            }
            return 1;
        case Id::ismodified:
            // A negative modified value is reported as 0, as is a missing document.
            return doc ? std::max<int32_t>(doc->modified(), 0) : 0;
        case Id::isempty:
            return pane->IsDocumentEmpty() ? 1 : 0;
        case Id::getfiletype:
            // The file type is the signed high byte of the importer kind plus one: 0x0200 gives 3,
            // and a kind of -1 gives 0.
            return static_cast<int8_t>(pane->GetImporterKind() >> 8) + 1;
        case Id::isej:
            return view.TranslationDirection() == 0 ? 1 : 0;
        case Id::textin:
            return TextIn(call, *pane);
        case Id::textout:
            return TextOut(call, *pane, view.TranslationDirection());
        case Id::tagdump:
            return TagDump(call, *pane);
        case Id::patseg:
            return pane->InsertFileText(call.Text(0).c_str(), call.Text(1).c_str()) >= 0 ? 1 : 0;
        case Id::modeload:
            return view.LoadModeFile(call.Text(0)) >= 0 ? 1 : 0;
        case Id::modesave:
            view.SaveModeFile(call.Text(0));
            return 1;
        case Id::quit:
            return Quit(call, view);
        default:
            return std::nullopt;
    }
}

}  // namespace tq
