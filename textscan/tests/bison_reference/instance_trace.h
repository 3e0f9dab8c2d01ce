// Traces of instance parses for the differential tests of the hand-written instance
// parser against the yacc reference: what each parse read, handed over, reported and how
// it ended, in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/detail/sgml_instance_parser.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_instance_builder.h"
#include "textscan/sgml_report.h"
#include "textscan/tests/bison_reference/bison_reference.h"

namespace textscan::testing {

// What a parse did, in order.
struct Entry {
    enum Type : uint8_t { kRead, kItem, kEndRun, kFinish, kResult, kMessage, kBroken } type;
    int code = 0;  // token read, or the result
    ItemValue value;
    std::string text;  // a message, or the text of the token read

    // Names are compared by address, not by spelling, so two traces can match only when their
    // names come from the same storage, as with two parses run by one Harness.
    bool operator==(const Entry& o) const {
        return type == o.type && code == o.code && value.offset == o.value.offset &&
               value.length == o.value.length && value.kind == o.value.kind &&
               value.name == o.value.name && value.valid == o.value.valid && text == o.text;
    }
};
using Trace = std::vector<Entry>;

inline std::string Show(const Trace& trace) {
    // Indexed by Entry::Type, so the order must follow the enum.
    static const char* types[] = {"read", "item", "endrun", "finish", "result", "message", "broken"};
    std::string out;
    for (const Entry& e : trace) {
        out += std::string(types[e.type]) + " " + std::to_string(e.code);
        if (e.type == Entry::kRead || e.type == Entry::kItem) {
            // A token with code 5 at offset 10, length 3, kind 2 and no name prints as "read 5
            // [10+3 k2 -]", followed by its text.
            out += " [" + std::to_string(e.value.offset) + "+" + std::to_string(e.value.length) +
                   " k" + std::to_string(e.value.kind) + " " + (e.value.name ? e.value.name : "-") +
                   (e.value.valid ? "" : " invalid") + "]";
        }
        if (!e.text.empty()) out += " " + e.text;
        out += "\n";
    }
    return out;
}

// Puts messages into the same trace as tokens and items, so a message given too early or too late
// shows up as a difference. The severity is not recorded. trace must be set before the first
// message.
class TraceSink : public MessageSink {
public:
    void Show(MessageSeverity, std::string_view text) override {
        trace->push_back(Entry{Entry::kMessage, 0, {}, std::string(text)});
    }
    Trace* trace = nullptr;
};

// One parse's surroundings: tables for the mode, a report into the trace.
class Harness {
public:
    // The report must be active, or it would drop its messages; with no error file opened they go
    // to the sink and so into the trace.
    explicit Harness(uint8_t mode) : report_(&sink_), builder_(tables_, report_) {
        tables_.mode = mode;
        report_.active = true;
        report_.messageFileName = "doc";
        sink_.trace = &trace_;
    }

    // The hand-written parser, pulled as the builder pulls it.
    template <class Source>
    Trace Hand(Source source) {
        // The trace and the line number start afresh for each parse; the tables, the report's
        // counts and the builder carry over from earlier ones.
        trace_.clear();
        report_.lineNumber = 1;
        InstScanState st(tables_, report_, builder_);
        source.Begin(st);
        ItemValue item;
        for (;;) {
            InstanceEvent event = detail::ParseInstanceEvent(st, item, source);
            if (event == InstanceEvent::kItem || event == InstanceEvent::kEndDataRun) {
                // A valid item must come with kItem and an invalid one with kEndDataRun. A
                // mismatch leaves a kBroken entry, which Reference does not write itself, so the
                // comparison fails.
                if (item.valid != (event == InstanceEvent::kItem)) Broken("item of the wrong kind");
                // An invalid item is recorded as an empty value, as in Reference, so leftover
                // fields cannot make the traces differ.
                trace_.push_back(Entry{item.valid ? Entry::kItem : Entry::kEndRun, 0,
                                       item.valid ? item : ItemValue{}, {}});
                continue;
            }
            // An end other than kFinish counts as giving up, the 1 of the reference parser.
            int result = 1;
            if (event == InstanceEvent::kFinish) {
                trace_.push_back(Entry{Entry::kFinish, 0, {}, {}});
                // The one call after the finish checks what followed the instance.
                if (detail::ParseInstanceEvent(st, item, source) != InstanceEvent::kFinish) {
                    Broken("no finish after the finish");
                }
                // Read after the extra call, since that call can still set failed when something
                // follows the instance.
                result = st.parser.failed ? 1 : 0;
            }
            trace_.push_back(Entry{Entry::kResult, result, {}, {}});
            // Ended for good: the same answer, and nothing more read or said.
            size_t size = trace_.size();
            if (detail::ParseInstanceEvent(st, item, source) != event || trace_.size() != size) {
                Broken("went on after its end");
            }
            source.End(st);
            return trace_;
        }
    }

    // Runs the yacc parser over the source in a single call. Where Hand pulls events one by one,
    // here the parser calls back through Lex, Give and Finish, which write the same kinds of
    // entry.
    template <class Source>
    Trace Reference(Source source) {
        trace_.clear();
        report_.lineNumber = 1;
        InstScanState st(tables_, report_, builder_);
        struct Parse : ReferenceParse {
            Parse(InstScanState& s, Source& src, Trace& t) : ReferenceParse(s), source(src), trace(t) {}
            int Lex(ItemValue* value) override { return source(value, st); }
            void Give(const ItemValue& item) override {
                trace.push_back(Entry{item.valid ? Entry::kItem : Entry::kEndRun, 0,
                                      item.valid ? item : ItemValue{}, {}});
            }
            void Finish() override { trace.push_back(Entry{Entry::kFinish, 0, {}, {}}); }
            // A reference, so the parser reads from the very source that Begin prepared and End
            // cleans up.
            Source& source;
            Trace& trace;
        } parse(st, source, trace_);
        source.Begin(st);
        int result = RunReferenceInstanceParser(parse);
        source.End(st);
        trace_.push_back(Entry{Entry::kResult, result, {}, {}});
        return trace_;
    }

    Trace* trace() { return &trace_; }
    void Broken(const char* what) { trace_.push_back(Entry{Entry::kBroken, 0, {}, what}); }
    SgmlTables& tables() { return tables_; }
    SgmlReport& report() { return report_; }
    InstanceBuilder& builder() { return builder_; }

private:
    // Members are built in this order: the builder takes references to the tables and the report,
    // so it comes last and is destroyed first.
    Trace trace_;
    TraceSink sink_;
    SgmlTables tables_;
    SgmlReport report_;
    InstanceBuilder builder_;
};

// The real scanner over a text, as the reader runs it.
struct ScannedTokens {
    // Fill in text and point trace at the harness's own trace, so that reads fall in order among
    // the items and messages.
    std::string text;
    Trace* trace;
    std::vector<char> buffer;

    void Begin(InstScanState& st) {
        // Filled here, after the source was passed by value, so st.memory points into the copy in
        // use. Two NUL bytes follow the text but are not counted: "abc" gives a buffer of 5 and a
        // length of 3.
        buffer.assign(text.begin(), text.end());
        buffer.resize(text.size() + 2, '\0');
        st.memory = buffer.data();
        st.memoryLength = text.size();
    }
    void End(InstScanState& st) { DestroyInstanceScanner(st); }
    int operator()(ItemValue* value, InstScanState& st) {
        int code = NextInstanceToken(value, st);
        // The line number is taken after the token was read, so parsers that read the same tokens
        // but count lines differently are told apart.
        trace->push_back(Entry{Entry::kRead, code, *value,
                               std::string(st.lastToken) + " @" + std::to_string(st.report.lineNumber)});
        return code;
    }
};

}  // namespace textscan::testing
