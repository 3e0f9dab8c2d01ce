/*
 * Registers the texts of three print failures in the process's string table, after the general
 * workspace texts.
 */
#include "tq/workspace/print/output_messages.h"

#include <mutex>

#include "platform/string_table.h"
#include "tq/workspace/print/print_layout.h"
#include "tq/workspace/print/print_select_model.h"
#include "tq/workspace/base/workspace_messages.h"

namespace tq {

namespace {
constexpr platform::StringTableEntry kTexts[] = {
    {kMsgPrinterSetupBad, "プリンタの設定が異常です。印刷が出来ません。"},
    {kMsgPrintNoMemory, "メモリ領域の確保ができません。印刷が出来ません。"},
    {kMsgMarginsTooWide, "余白指定が印刷可能範囲を越えてます。印刷が出来ません。"},
};
}  // namespace

void EnsureOutputMessageTexts() {
    // Later calls do nothing, and a concurrent one waits until the first has registered the texts.
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureWorkspaceMessageTexts();
        platform::GetProcessStringTable().Register(kTexts);
    });
}

}  // namespace tq
