/*
 * Supplies the default host, which sets the direction on the document itself and is one shared
 * instance built on first use.
 */
#include "tq/import/import_host.h"

#include "tq/document/bilingual_document.h"

namespace tq::imports {

void ImportHost::SwitchDirection(BilingualDocument& document, int16_t direction) {
    document.SetTranslationDirection(direction);
}

ImportHost& ImportHost::Default() {
    static ImportHost host;
    return host;
}

}  // namespace tq::imports
