// NEdit2File: the editor with the file operations through which the view, the palette
// and the scripts load and save without knowing which pane they hold. Each forwards to
// the document's importer with the editor's addressing mode (1 in the sentence table,
// 0 otherwise) and returns the importer's result unchanged.
#pragma once

#include <cstdint>

#include "tq/document/document_importer.h"
#include "tq/document/editor/editor_file_importer.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

class NEdit2File : public NEdit2 {
  public:
    explicit NEdit2File(EditorWorkspace* workspace = nullptr) : NEdit2(workspace) {}

    virtual int32_t LoadText(int32_t position, const char* source, int32_t length);
    virtual int32_t LoadLines(int32_t position, const char* source, int32_t length, int16_t kind);
    virtual int32_t LoadTextWhole(const char* source, int32_t length);
    virtual int32_t LoadMarkup512(const char* path, const char* catalogue);
    virtual int32_t LoadMarkup256(const char* path, const char* catalogue);
    virtual int32_t SaveText(const char* path, int16_t kind, int32_t first, int32_t last);
    virtual int32_t LoadBilingualSource(const char* source, int32_t length);
    virtual int32_t LoadBilingualTarget(const char* source, int32_t length);
    virtual int32_t LoadBilingual(int32_t position, const char* source, int32_t length,
                                  int16_t modeWord);
    virtual int32_t SaveSectionedText(int16_t sides, const char* path, int32_t first, int32_t last);
    virtual int32_t InsertFileText(const char* input, const char* output);
    virtual int32_t LoadTextFile(const char* path);

  protected:
    DocumentImporter* Importer();
    EditorFileImporter* FileImporter();
};

}  // namespace tq
