// DISPIDs of the dispatch interface of the outside engine servers (EJ and JE), the
// one contract that the servers and every client of them share.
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

}  // namespace platform::automation
