// Reading a bilingual exchange file into a document: what the pane's
// ImportBilingualRecordFile (binary form, file kind 1) and ImportTextRecords (text form,
// file kind 8 in the JE directions) do. The file is read whole and checked before the
// document changes: a damaged file is refused with -2002 and the document stays as it
// was. Paths are Shift-JIS.
#pragma once

#include <cstdint>

namespace tq {
class BilingualDocument;
}

namespace tq::imports {

// The number of entries inserted; 0 after a message when nothing was (an unreadable or
// damaged file included).
int32_t ImportBilingualRecordFile(BilingualDocument& document, const char* path);
int32_t ImportTextRecords(BilingualDocument& document, const char* path);

}  // namespace tq::imports
