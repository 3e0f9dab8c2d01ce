/*
 * Moves the instance parser into an error state after a syntax error, and runs a whole parse by
 * pulling events and passing their items to the builder. An abort ends the run with 1, without
 * finishing the instance.
 */
#include "textscan/detail/sgml_instance_parser.h"

#include "textscan/sgml_report.h"

namespace textscan {

namespace detail {

bool RecoverInstanceError(InstScanState& st, int& token) {
    InstanceParserState& p = st.parser;
    // With errorShifts at 1 or 2 neither branch runs: nothing is reported and the token is kept
    // for the error state.
    if (p.errorShifts == 0) {
        st.report.ReportSyntaxError(st.lastToken, "parse error");
    } else if (p.errorShifts == 3) {
        // Recovering already and the token could not be used: it is dropped, or at the
        // end of input the parse gives up.
        if (token == kTokEnd) return false;
        token = kNoToken;
    }
    p.errorShifts = 3;
    switch (p.at) {
    case kStago:
    case kStagoError:
    case kGroup:
        p.at = kStagoError;
        return true;
    case kStagoName:
    case kStagoNameVi:
    case kStagoNameError:
        p.at = kStagoNameError;
        return true;
    case kGroupName:
    case kGroupNameVi:
    case kGroupNameError:
        p.at = kGroupNameError;
        return true;
    case kEtago:
    case kEtagoError:
    case kEtagoName:
    case kEtagoGroup:
    case kEtagoGroupName:
        p.at = kEtagoError;
        return true;
    default:
        // A state outside these groups has no error state to go to, so the caller gets false even
        // though the error may already be reported.
        return false;
    }
}

bool MissingInstanceItem(InstScanState& st, const ItemValue& item) {
    // In mode 1 an invalid item does not count as missing, so no message appears.
    if (item.valid || st.tables.mode == 1) return false;
    st.report.ShowError(SjisText("メモリー不足"));
    return true;
}

}  // namespace detail

InstanceEvent NextInstanceEvent(InstScanState& st, ItemValue& item) {
    return detail::ParseInstanceEvent(st, item, [](ItemValue* value, InstScanState& state) {
        return NextInstanceToken(value, state);
    });
}

int RunInstanceParser(InstScanState& st) {
    ItemValue item;
    for (;;) {
        switch (NextInstanceEvent(st, item)) {
        case InstanceEvent::kItem:
        case InstanceEvent::kEndDataRun:
            st.AddToBuilder(item);
            break;
        case InstanceEvent::kFinish:
            st.builder.FinishInstance();
            NextInstanceEvent(st, item);  // reports a token after the instance
            // Read after the extra pull, so a failure set there still makes the result 1.
            return st.parser.failed ? 1 : 0;
        case InstanceEvent::kAbort:
            return 1;
        }
    }
}

}  // namespace textscan
