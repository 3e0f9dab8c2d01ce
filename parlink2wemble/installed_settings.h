// Settings of installed translators: an engine may name an installed desktop translator
// (registry key below HKEY_CURRENT_USER and kind) whose stored translation options and
// dictionary choices it adopts at every start.
#pragma once

#include <map>
#include <string>

#include "parlink2wemble/engine_record.h"

namespace plk {

// All values of one key of HKEY_CURRENT_USER (key in Shift-JIS): a DWORD as its decimal
// text, any other value as its bytes (strings in Shift-JIS). Empty when the key does not open.
std::map<std::string, std::string> ReadRegistryValueList(const std::string& key);

// True at once when the record names no translator; else both imports run and the
// answer is whether both succeeded.
bool ImportUserSettings(EngineRecord& record);
// True when the kind is known.
bool ImportOptions(const std::string& key, const std::string& kind, OptionList& options);
bool ImportDictionaries(const std::string& key, const std::string& kind, DictionaryPart& part);

}  // namespace plk
