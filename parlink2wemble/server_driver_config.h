// TransvrConfig: reads the XML configuration into engine records, one load at a time:
// Init with the file, Read of each section ("localization", "products", "capabilitysets",
// "dictionarysets", "optionsets", "engines", in that order), Close.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parlink2wemble/engine_record.h"
#include "parlink2wemble/option_list.h"
#include "parlink2wemble/xml_tree.h"

namespace plk {

// Registry key of the client library's own values.
inline constexpr const char* kWembleKey = "Software\\Orvanta\\Parlink2\\Wemble";

// Kind of a dictionary by the first letter of its type: s system, t technical, l learning,
// any other user.
int32_t DictTypeFromLetter(const std::string& type);

class TransvrConfig {
  public:
    // Texts are looked up in the display language and, for an entry without one, in
    // Japanese, the language the configuration is always written in.
    TransvrConfig(EngineMap& engines, std::string displayLanguage);
    ~TransvrConfig();
    TransvrConfig(const TransvrConfig&) = delete;
    TransvrConfig& operator=(const TransvrConfig&) = delete;

    bool Init(const std::string& path);
    bool Read(const std::string& section);
    void Close();

    // Server file and install folder of an engine from the class registration.
    static bool getSvrInfo(EngineRecord& record);
    // A non-empty REG_SZ value under HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE, at most
    // size - 1 bytes of it.
    static std::optional<std::string> ReadRegString(const std::string& key, const std::string& value,
                                                    size_t size);
    static bool WriteRegString(const std::string& key, const std::string& value, const std::string& data);
    // Replaces the first occurrence of token.
    static void ReplaceToken(std::string& buffer, const std::string& token, const std::string& value);

    const std::string& documentFolder() const { return docDir_; }

  private:
    struct DictionarySetEntry {
        std::string code, type, path;
    };

    bool InitDocDir();
    bool ReadLocalization(const XmlElement& section);
    bool ReadProducts(const XmlElement& section);
    bool ReadCapabilitySets(const XmlElement& section);
    bool ReadDictionarySets(const XmlElement& section);
    bool ReadOptionSets(const XmlElement& section);
    bool ReadEngines(const XmlElement& section);
    bool ReadEngine(const XmlElement& element, EngineRecord& record);
    void getDictionarySet(const XmlElement& engine, EngineRecord& record);
    void getOptionSet(const XmlElement& engine, EngineRecord& record);
    bool getTecDictInfoLocalFile(const std::string& path, EngineRecord& record);
    bool AddDictionarySlot(EngineRecord& record, const std::string& id, const std::string& code,
                           int32_t type, const std::string& path, const std::string& nameKey);
    void ReadUsedDictionaries();
    const std::string* LocalText(const std::string& href) const;

    EngineMap& engines_;
    std::string displayLanguage_;
    std::string docDir_;
    std::unique_ptr<XmlTree> tree_;
    // Localization texts in the display language and in Japanese, dictionary ids.
    std::map<std::string, std::string> texts_, japaneseTexts_, dictIds_;
    std::map<std::string, ProductRecord> products_;
    std::map<std::string, uint32_t> capabilitySets_;
    std::map<std::string, std::vector<DictionarySetEntry>> dictionarySets_;
    std::map<std::string, OptionList> optionSets_;
};

}  // namespace plk
