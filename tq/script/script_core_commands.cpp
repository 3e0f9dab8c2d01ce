// Handlers of the commands that belong to the script core: file handles, nested
// scripts, the option word, the pattern filter and the segment markers, and the
// commands that have no effect.
#include "platform/codepage.h"
#include "tq/core/message_display.h"
#include "tq/script/pattern_filter.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_manager.h"
#include "tq/script/script_stream.h"
#include "tq/script/script_text_file.h"
#include "tq/script/segment_markers.h"

namespace tq {

namespace {

// Both a handle argument without a stream and a failed open come back as 0, so the script can test
// the result as a plain yes or no and the negative code stays out of it.
int32_t Open(ScriptCommandCall& call) {
    ScriptStream* stream = call.Handle(0);
    if (!stream) return 0;
    return stream->Open(call.Text(1), call.Text(2)) < 0 ? 0 : 1;
}

int32_t Close(ScriptCommandCall& call) {
    if (ScriptStream* stream = call.Handle(0)) stream->Close();
    return 1;
}

// Without a stream the result is -522. Being below -1 it counts as an error and not as a value,
// unlike the 0 that a failed open gives.
int32_t Eof(ScriptCommandCall& call) {
    ScriptStream* stream = call.Handle(0);
    return stream ? stream->IsEof() : -522;
}

// The status itself goes into the second argument and the result only says whether it is good. A
// missing stream is reported the same way: -522 in the argument and 0 as the result.
int32_t Error(ScriptCommandCall& call) {
    ScriptStream* stream = call.Handle(0);
    int16_t status = stream ? stream->GetStatus() : -522;
    call.SetInt(1, status);
    return status < 0 ? 0 : 1;
}

int32_t Option(ScriptCommandCall& call) {
    // Only the two spellings in uniform case match; any other word changes nothing and still gives
    // 1. The assignment replaces the whole flag word, and the script language has no word here
    // that clears it again.
    if (call.Text(0) == "NW" || call.Text(0) == "nw") call.Context().flags = kScriptQuiet;
    return 1;
}

// The nested context lives on this call's stack, so its variables and handles are gone when the
// command returns. The three inputs are copied into strings first and do not depend on the
// caller's slots while the nested script runs.
int32_t Script(ScriptCommandCall& call) {
    ScriptContext& caller = call.Context();
    const ScriptDocLink& link = caller.DocLink();
    if (link.view == nullptr) return 0;
    // Empty or missing inputs take the caller's own.
    auto input = [&](int i, const char* variable) {
        if (!call.Text(i).empty()) return call.Text(i);
        // FindVariable creates a name it does not know, so looking up an input can add a variable
        // to the caller's table.
        ScriptValue* v = caller.Variable(caller.FindVariable(variable));
        return v ? v->GetText() : std::string();
    };
    const std::string infile = input(1, "INFILE");
    const std::string outfile = input(2, "OUTFILE");
    const std::string option = input(3, "OPTION");
    ScriptContext nested(caller.Manager(), &caller);
    if (LoadScript(nested, call.Text(0), link.view, infile, outfile, option) < 0) return 0;
    // A statement index, 0 included, means success. A nested script that ends through exit0
    // returns -1 and therefore gives the caller 0, as does a nesting error.
    return ExecuteScript(nested) < 0 ? 0 : 1;
}

int32_t Ulsed(ScriptCommandCall& call) {
    int16_t& stopFlag = call.Context().Workspace().RunStopFlag();
    // The flag belongs to the workspace and outlives this call, so a stop left from an earlier run
    // must be cleared before the filter starts.
    stopFlag = 0;
    const std::string& script = call.Text(0);
    if (!IsReadableFile(script) || !IsReadableFile(call.Text(1)) || call.Text(2).empty()) return 0;
    int result = RunPatternFilter(script.c_str(), call.Text(1).c_str(), call.Text(2).c_str(),
                                  call.Text(3).c_str(), call.Text(4).c_str());
    // A filter that ended without error still counts as failed when the stop flag was raised
    // during its run.
    if (result == 0) return stopFlag == 0 ? 1 : 0;
    if (result > 0) {
        ShowWarningText(platform::Utf8ToSjis("エラー： \"%s\" の %d 行目").c_str(), script, result - 1);
    } else if (result == kPatternLineTooLong) {
        // An input line the filter cannot hold whole fails the run rather than being cut.
        ShowWarningText(
            platform::Utf8ToSjis("エラー： \"%s\" の %d 行目が長すぎます（%d バイトまで）").c_str(),
            call.Text(1), GetPatternFailedInputLine(),
            static_cast<int64_t>(GetPatternSpaceLimit()));
    }
    // Negative results other than the one for a long line end here with 0 and no box.
    return 0;
}

}  // namespace

int32_t RunBuiltInScriptCommand(ScriptCommandCall& call) {
    using Id = ScriptCommandId;
    switch (call.Id()) {
        case Id::open: return Open(call);
        case Id::close: return Close(call);
        case Id::eof: return Eof(call);
        case Id::error: return Error(call);
        case Id::option: return Option(call);
        case Id::script: return Script(call);
        case Id::ulsed: return Ulsed(call);
        case Id::patsym1:
            // The marker functions return 0 on success, so the comparison turns that into the 1 a
            // script expects.
            return WriteSegmentMarkerFile(call.Text(0).c_str(), call.Text(1).c_str(), call.Text(2).c_str()) == 0;
        case Id::patsym2:
            return ExpandSegmentMarkerFile(call.Text(0).c_str(), call.Text(1).c_str(), call.Text(2).c_str()) == 0;
        case Id::transopt: {
            const ScriptDocLink& link = call.Context().DocLink();
            return link.view != nullptr && link.hasPane ? 1 : 0;
        }
        default:  // patsc, patconvert, tdbset, tdbclr, writesent: no effect
            return 0;
    }
}

}  // namespace tq
