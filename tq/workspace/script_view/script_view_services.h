// What the script commands of the view need of the view around its bilingual pane: the
// document's opening, saving and modified state, the commands sent to the view and the
// main window, the translation run's state and the engine client of the current
// direction. The view implements it (script_view_impl.cpp); tests hand in their own
// over a real pane.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

class NEdit2File;

class ScriptViewServices {
  public:
    virtual ~ScriptViewServices() = default;

    // The bilingual pane (the editor over the document); null while the view has none.
    virtual NEdit2File* Pane() = 0;
    // The program's translation direction: 0 English to Japanese, 1 Japanese to
    // English, 2 Japanese to English with a Japanese back-translation.
    virtual int TranslationDirection() = 0;

    // Empties the pane's document and reloads the direction's display settings.
    virtual void ResetDocument() = 0;
    // Opens the file into the workspace as the file commands do (kind 0: by extension).
    virtual bool OpenFileOfKind(const std::string& path, int kind) = 0;
    // Option files: 0, or -1 when the file to load does not open.
    virtual int LoadModeFile(const std::string& path) = 0;
    virtual int SaveModeFile(const std::string& path) = 0;

    // A command carried out before the call returns (sent to the view).
    virtual void SendCommand(int command) = 0;
    // A command queued for the main window; false when there is none.
    virtual bool PostFrameCommand(int command) = 0;
    // True while a translation run is under way.
    virtual bool RunActive() = 0;
    // The last run (or its start) met an engine error.
    virtual bool LastRunFailed() { return false; }
    // Waits up to the time for a window message and dispatches it.
    virtual void WaitForMessage(int milliseconds) = 0;

    // The view's document; the calls below do nothing without one.
    virtual bool HasDocument() = 0;
    virtual void SetPathName(const std::string& path) = 0;
    // Asks whether to save a modified document: false when the user cancelled.
    virtual bool SaveModified() = 0;
    virtual void SetModifiedFlag(bool modified) = 0;

    // The engine client of the current direction.
    virtual bool HasEngine() = 0;
    virtual int32_t LockEngine() = 0;
    virtual int32_t UnlockEngine() = 0;
    // The engine's answer (1 when an unknown word was found at or after *position); the
    // word's bytes go to *word when the answer is not negative.
    virtual int32_t FindUnknownWord(const std::string& text, int32_t* position, int32_t* length,
                                    std::string* word) = 0;
};

}  // namespace tq
