// What the editor's file operations need of the import layer beyond the document's
// DocumentImporter: SGML import, the text exports and file segmentation. The import
// layer's importer implements it beside DocumentImporter; an editor whose document's
// importer does not answers -1 to these operations.
#pragma once

#include <cstdint>

namespace tq {

class EditorFileImporter {
  public:
    virtual ~EditorFileImporter() = default;
    virtual int32_t ImportSgml(const char* documentPath, const char* cataloguePath) = 0;
    // Side: a text kind, or bit 15 set for each entry's default side.
    virtual int32_t SaveText(const char* path, int16_t side, int32_t first, int32_t last) = 0;
    // Direction: 0 EJ records, 1 JE records, 2 JEJ records.
    virtual int32_t SaveBilingualText(int16_t direction, const char* path, int32_t first,
                                      int32_t last) = 0;
    virtual int32_t SegmentTextFile(const char* inputPath, const char* outputPath) = 0;
};

}  // namespace tq
