// The translation options of one engine: named entries with a value, a default and a type
// ("number" or "string"), ordered by name. The configuration fills a list (defaults of the
// engine's source language, then its option sets), an installed translator's settings may
// overwrite values, and every engine start turns the list into the engine's mode string
// and preferred translations. Values are Shift-JIS byte strings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plk {

struct OptionEntry {
    std::string type;
    std::string name;
    std::string defaultValue;
    std::string value;
};

class OptionList {
  public:
    OptionList() = default;
    virtual ~OptionList() = default;
    OptionList(const OptionList&) = default;
    OptionList& operator=(const OptionList&) = default;

    // Copies every entry of the other list in, replacing entries of the same name.
    virtual void Merge(const OptionList& other);
    // Creates the entry or replaces all four strings of an existing one.
    virtual void Add(const std::string& name, const std::string& value,
                     const std::string& defaultValue, const std::string& type);
    virtual std::string GetString(const std::string& name, const std::string& fallback) const;
    // The value's leading decimal digits (0 when none), or the fallback for an unknown name.
    virtual int32_t GetNumber(const std::string& name, int32_t fallback) const;
    // "", "0" and "false" (any case) are false, any other value true.
    virtual bool GetBool(const std::string& name, bool fallback) const;
    // False (and nothing changes) for an unknown name.
    virtual bool Set(const std::string& name, const std::string& value);
    virtual void Clear();
    virtual void ResetToDefaults();

    // Defaults of an English-source and of a Japanese-source engine (each clears first).
    void LoadEJDefaults();
    void LoadJEDefaults();

    size_t size() const { return entries_.size(); }
    const std::map<std::string, OptionEntry>& entries() const { return entries_; }

  private:
    std::map<std::string, OptionEntry> entries_;
};

// The mode string of IWemblesvr::SetMode for an English-source engine.
std::string BuildEJModeString(const OptionList& options, bool learning, bool patternManager);
// The same for a Japanese-source engine.
std::string BuildJEModeString(const OptionList& options, bool learning);

// The preferred translations of an English-source engine, one row per word: rows of
// the option groups whose consecutive entries share a word are joined with tabs.
struct YakuModeRows {
    std::vector<std::string> words, partsOfSpeech, notes, translations;
};
int BuildYakuModeRows(const OptionList& options, YakuModeRows& rows);

}  // namespace plk
