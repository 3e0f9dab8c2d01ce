// What a translated page says about its translation: the client library wraps each
// sentence's translation in a span of the class OVHTML_TXN.
#pragma once

#include <string>

namespace ieoltrex {

// True when the translated page holds translations and each of them is text the source
// page already held, in the page's order: the engine gave the page back as it was (an
// engine for another source language, or one that knows none of its words).
bool PageCameBackUnchanged(const std::string& sourceHtml, const std::string& translatedHtml);

}  // namespace ieoltrex
