// The engine clients that registration and look-up talk to, one per direction, set by
// the application when its engines are connected (null until then).
#pragma once

namespace tq {

class Transrv;

struct RegistrationEngines {
    Transrv* englishToJapanese = nullptr;
    Transrv* japaneseToEnglish = nullptr;
};

RegistrationEngines& TheRegistrationEngines();

// The registration direction of the dialog that is open: 0 English to Japanese,
// 1 Japanese to English. Also selects the variant of the built-in messages.
int RegDirection();
void SetRegDirection(int direction);

}  // namespace tq
