// The satellite strings the add-in loads, by the ids its string files give them
// (data/Satellite*.txt); one table, so that a text is named where it is used.
#pragma once

#include <cstdint>

namespace ieoltrex {

enum SatelliteStringId : uint32_t {
    kStrBandTitle = 10002,
    kStrCaption = 10003,
    kStrOk = 10004,
    kStrCancel = 10005,
    kStrHelpPage = 10006,        // the help page's file name in the add-in's folder
    kStrDisplayLanguage = 10007,
    kStrStyleBoth = 10008,
    kStrStyleTranslation = 10009,
    kStrConfigCaption = 11001,
    kStrGetEngineList = 11004,
    kStrHelp = 11005,
    kStrWindowExplanation = 11006,
    kStrFontExplanation = 11007,
    kStrFontSize = 11008,
    kStrFontStyle = 11009,
    kStrFontColour = 11010,
    kStrBold = 11011,
    kStrItalic = 11012,
    kStrNewWindow = 11013,
    kStrMainWindow = 11014,
    kStrWindowGroup = 11015,
    kStrFontGroup = 11016,
    kStrGetEngineListTip = 11019,
    kStrProgressCaption = 13001,
    kStrProgressText = 13002,
    kStrEngineListCaption = 14001,
    kStrEngineListText = 14002,
    kStrEngineListQuestion = 20004,
    kStrTipTranslate = 20005,
    kStrTipConfig = 20009,
    kStrErrServerConnect = 20010,
    kStrErrFatal = 20012,
    kStrErrTranslate = 20014,
    kStrEngineListCancelled = 20019,
    kStrErrOtherProduct = 20024,
    kStrTipTranslationSettings = 20025,
    kStrVersionGroup = 20026,
    kStrProductGroup = 20027,
    kStrProductChosen = 20028,
    kStrErrProductUnavailable = 20029,
    kStrEngineUnavailable = 20030,
    kStrErrPageUnchanged = 20031,
    kStrAddinUnregistered = 20032,
    kStrEnginesUnregistered = 20033,
    kStrErrUrlRefused = 20034,
};

}  // namespace ieoltrex
