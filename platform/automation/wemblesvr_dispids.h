// DISPIDs of the dispatch interface of the outside engine servers (EJ and JE) and the
// shape of each method's arguments: the one contract that the servers and every client
// of them share.
#pragma once

#include <cstdint>

namespace platform::automation {

enum WemblesvrDispid : int32_t {
    kLock = 1,
    kUnlock = 2,
    kEnd = 3,
    kTranslateSimple = 6,
    kGetInterpretations = 7,
    kSelectInterpretation = 8,
    kSetInfo = 9,
    kGetInfo = 10,
    kGetEquiv = 11,
    kGetWordAlternatives = 12,
    kChangeWordTranslation = 13,
    kGetPosAlternatives = 14,
    kChangeWordPos = 15,
    kGetTranInfo = 18,
    kGetLearnState = 19,
    kSetLearn = 20,
    kSetDictName = 21,
    kResetLearning = 22,
    kFindUnknownWord = 24,
    kApplySettings = 25,
    kDeleteEntry = 49,
    kReferDict = 50,
    kGetEntry = 51,
    kSetMode = 55,
    kGetVersion = 56,
    kGetInflections = 62,
    kInit = 63,
    kRegisterEntry = 65,
    kInterrupt = 66,
    kGetResult = 67,
    kIsBusy = 68,
    kCheckDictFile = 69,
    kSetClientWindow = 72,
    kConvertOldFile = 73,
    kCheckEntry = 74,
    kGetEntryInfo = 75,
    kWriteDictName = 79,
    kReadDictName = 80,
    kSetYakuMode = 82,
    kShutdown = 83,
    kBrowseDict = 84,
};

// Argument shapes, one letter an argument in order:
//   i  I4 by value          r  I4 by reference
//   B  BSTR by value: the server reads it and answers it empty
//   I  BSTR by reference that the server only reads (arrays and records sent in); it
//      answers it empty
//   R  BSTR by reference read and written back (arrays that come back)
//   O  BSTR by reference that carries a result only: the client sends it empty and the
//      server answers the bytes written, within the capacity of the length argument
//      before it; nothing else travels, either way
// nullptr for a DISPID the servers do not serve.
constexpr const char* WemblesvrArguments(int32_t dispid) {
    switch (dispid) {
        case kLock:
        case kUnlock:
        case kEnd:
        case kInterrupt:
        case kApplySettings:
        case kShutdown:
            return "i";
        case kTranslateSimple:
            return "iiBBrOIRi";
        case kGetInterpretations:
            return "iiiBrrOI";
        case kSelectInterpretation:
        case kSetLearn:
            return "ii";
        case kSetInfo:
            return "iBBiIIR";
        case kGetInfo:
            return "irORR";
        case kGetEquiv:
            return "iiirrO";
        case kGetWordAlternatives:
            return "iirrOi";
        case kChangeWordTranslation:
        case kChangeWordPos:
            return "iii";
        case kGetPosAlternatives:
            return "iirrO";
        case kGetTranInfo:
        case kGetResult:
            return "irO";
        case kGetLearnState:
        case kSetClientWindow:
            return "ir";
        case kSetDictName:
            return "iBi";
        case kResetLearning:
        case kDeleteEntry:
        case kSetMode:
        case kCheckDictFile:
        case kCheckEntry:
            return "iB";
        case kFindUnknownWord:
            return "iBrrO";
        case kReferDict:
            return "iBrOi";
        case kGetEntry:
        case kBrowseDict:
        case kGetEntryInfo:
            return "iBrO";
        case kGetVersion:
            return "rO";
        case kGetInflections:
            return "iBBrO";
        case kInit:
            return "Bir";
        case kRegisterEntry:
            return "iBIr";
        case kIsBusy:
            return "";
        case kConvertOldFile:
            return "BB";
        case kWriteDictName:
            return "iBB";
        case kReadDictName:
            return "iBiO";
        case kSetYakuMode:
            return "iBBBB";
        default:
            return nullptr;
    }
}

}  // namespace platform::automation
