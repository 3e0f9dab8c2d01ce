// The remarks of an EDICT gloss: the parenthesised words that say which sense or field
// a gloss means ("dog (Canis familiaris)"), which neither a look-up nor a sentence
// wants.
#pragma once

#include <string>
#include <string_view>

namespace engines {

// The gloss outside its parentheses (nested ones too), its blanks trimmed and each run
// of blanks one blank; empty when the gloss is all remark.
std::string WithoutRemarks(std::string_view gloss);

}  // namespace engines
