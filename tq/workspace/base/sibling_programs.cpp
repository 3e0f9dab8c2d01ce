/*
 * Works out where the sibling programs lie and which arguments the file-translation program gets;
 * nothing is started here.
 */
#include "tq/workspace/base/sibling_programs.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "tq/core/app_settings.h"
#include "tq/workspace/base/file_names.h"

namespace tq {

CString FileTranslationProgramPath() {
    return TheSettings().programFolder + "bin/Dossvane";
}

std::vector<std::string> FileTranslationArguments(const CString& program, int direction,
                                                  uint32_t viewWindow) {
    // Large enough: "/ME", at most ten digits and the terminator take 14 bytes.
    char me[32];
    std::snprintf(me, sizeof me, "/ME%u", viewWindow);
    return {program.str(), direction == 0 ? "/ej" : "/je", me};
}

CString OcrProgramPath() {
    // An unreadable registry, like a value that is empty or over 256 bytes, falls through to the
    // profile's folder.
    try {
        auto value = platform::Registry::Default().QueryString(
            platform::RegRoot::LocalMachine, "Software\\Ulma\\Mirvane\\2.0\\LINK", "MirvaneOcr");
        if (value && !value->empty() && value->size() <= 256) return platform::Utf8ToSjis(*value);
    } catch (...) {
    }
    CString folder = TheSettings().ocrProgram;
    // Both "/opt/ocr" and "/opt/ocr/" give "/opt/ocr/bin/mirvaneocr"; an empty folder gives the
    // relative "bin/mirvaneocr".
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
    return folder + "bin/mirvaneocr";
}

bool IsOcrInstalled() {
    return FileExists(OcrProgramPath());
}

}  // namespace tq
