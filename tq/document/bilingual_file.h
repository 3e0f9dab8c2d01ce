// Reading and writing a whole document as a bilingual translation file (.EDR in the
// English-to-Japanese direction, .JDR otherwise; a JEJ document is saved as a .JDR
// file and, with a second path, an .EDR file of its back-translation pass).
//
// A file is read whole and checked before anything changes: a damaged or crafted
// file fails with kErrRead and leaves the open document, the palette, the settings
// and the name pool as they were. Writes go to a temporary file in the target's
// folder that is renamed into place, so a failed save never leaves half a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tq/document/bilingual_file_format.h"

namespace tq {

class AttributePalette;
class BilingualDocument;

// The settings blocks a file carries, from the settings object (see
// app_settings_file_blocks.h for the one over CAppSettings).
class BilingualFileSettings {
  public:
    virtual ~BilingualFileSettings() = default;
    // The translation options of a direction as a mode block.
    virtual std::vector<uint8_t> SaveModeBlock(bool englishToJapanese) = 0;
    // Loads a mode block and, when it loads, stores it; false when it is refused.
    virtual bool LoadModeBlock(bool englishToJapanese, std::span<const uint8_t> block) = 0;
    // Dictionary configuration of direction code 1 (EJ) or 2 (JE).
    virtual std::vector<uint8_t> WriteDictionaryBlock(int directionCode) = 0;
    // Reads and applies a dictionary block; false when either step fails.
    virtual bool ReadDictionaryBlock(int directionCode, std::span<const uint8_t> block) = 0;
};

// What the files need of the layers above the document: the dictionary-name pool of
// the dictionary UI, the view's direction and wait cursor, and the importer's
// catalogue. Defaults do nothing (no pool, no catalogue).
class BilingualFileServices {
  public:
    virtual ~BilingualFileServices() = default;
    // The pool's blob: the sizing call (out null) answers its length, -1 when there
    // is no pool; with a buffer of `size` bytes it writes the blob.
    virtual int32_t NamePoolSave(uint8_t* /*out*/, int32_t /*size*/) { return -1; }
    virtual int32_t NamePoolLoad(const uint8_t* /*blob*/, int32_t /*length*/) { return 0; }
    virtual int32_t NamePoolReset() { return 0; }
    // The view's translation direction: 0 English to Japanese, 1 Japanese to English.
    virtual void SetDirection(int16_t /*direction*/) {}
    // The importer's catalogue (SGML markup kinds): its path for writing, and reading
    // the catalogue a file names.
    virtual std::string CataloguePath() { return {}; }
    virtual void ReadCatalogue(const std::string& /*path*/) {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

class BilingualFile {
  public:
    // Every pointer but the document may be null: no palette stores a zero code
    // table, no settings empty blocks, no services the defaults above.
    BilingualFile(BilingualDocument* document, AttributePalette* palette,
                  BilingualFileSettings* settings, BilingualFileServices* services);

    // direction -1: the document's (JE file unless it is EJ); 0 an EJ file; any other
    // value a JE file. 0 on success, kErrOpen when the file cannot be created (in a
    // read-only folder reported as a write failure), kErrWrite when a write failed.
    int32_t WriteBilingualFile(const std::string& path, int16_t silent, int16_t direction);
    // Replaces the document by the file's content. The number of entries inserted, or
    // a negative code: kErrOpen, kErrRead (damaged file), kErrWrongVersion,
    // kErrSentenceLimit, kErrNoMemory.
    int32_t ReadBilingualFile(const std::string& path);
    // Save as the view does it: a JEJ document writes the JE file and, when
    // `secondPath` is not empty, the EJ file; any other document one file.
    int32_t SaveDocument(const std::string& path, const std::string& secondPath, int16_t silent);

    // The content the writer would store, without writing it (also for tests).
    BilingualFileContent Collect(bool englishToJapanese, int16_t silent);

    static bool IsEnglishToJapaneseFile(const std::string& path);

  private:
    // What the file holds before its entries.
    BilingualFileContent CollectHead(bool englishToJapanese);
    // Sentence i as the file stores it, into `entry` (whose room is reused); `record`
    // is room for reading its analysis record.
    void CollectEntry(int32_t i, bool englishToJapanese, BilingualFileEntry& entry,
                      std::vector<uint8_t>& record);
    int32_t Apply(const BilingualFileContent& content, bool englishToJapanese,
                  int32_t* sentencesRead);
    void ReportReadError(int32_t code, int32_t inserted, int32_t sentences);
    void ShowErrorCode(int32_t code, unsigned fallbackId);
    void Beep();

    BilingualDocument* document_;
    AttributePalette* palette_;
    BilingualFileSettings* settings_;
    BilingualFileServices* services_;
    BilingualFileServices defaultServices_;
};

// Message ids of the files.
inline constexpr unsigned kMsgSaveFailedStatus = 40007;
inline constexpr unsigned kMsgSentencesRead = 40008;
inline constexpr unsigned kMsgSaved = 40012;
inline constexpr unsigned kMsgNothingRead = 40013;
inline constexpr unsigned kMsgOpenFailed = 40222;
inline constexpr unsigned kMsgReadFailed = 40224;
inline constexpr unsigned kMsgWriteFailed = 40230;
inline constexpr unsigned kMsgReadingProgress = 40322;
inline constexpr unsigned kMsgWritingProgress = 40323;
inline constexpr unsigned kMsgOptionsRejected = 40460;
inline constexpr unsigned kMsgDictionaryRejected = 40461;

// Registers the files' texts in the process's string table (once).
void EnsureBilingualFileMessages();

// The message-bar text (Shift-JIS) after reading a file whose alignment entries of
// `entries` entries lay outside their texts and were dropped.
std::string DroppedAlignmentNotice(int32_t entries);

}  // namespace tq
