// Irregular forms from WordNet's morphological exception lists (`verb.exc`, `noun.exc`,
// `adj.exc`, `adv.exc`: lines "inflected base [base...]"), ordered as the irregular-form
// files keep them: a verb's past, past participle, third person and present
// participle; an adjective's or adverb's comparative and superlative; a noun's plural.
// The lists do not say which form an inflected word is; it is told from its ending,
// and slots the list leaves open get the regular form.
#pragma once

#include <string_view>
#include <vector>

#include "tq/dictionary/irregular_forms.h"

namespace tq {

// One list's records; pos is 'V', 'N', 'A' or 'D'. Multi-word entries are skipped.
std::vector<IrregRecord> IrregRecordsFromExceptions(std::string_view listText, char pos);

}  // namespace tq
