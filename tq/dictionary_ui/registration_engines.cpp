/*
 * Holds the engine pointers and the registration direction as function-local statics; setting the
 * direction also switches the variant of the built-in messages.
 */
#include "tq/dictionary_ui/registration_engines.h"

#include "tq/core/builtin_messages.h"

namespace tq {

RegistrationEngines& TheRegistrationEngines() {
    static RegistrationEngines engines;
    return engines;
}

namespace {
int& Direction() {
    static int direction = 0;
    return direction;
}
}  // namespace

int RegDirection() {
    return Direction();
}

void SetRegDirection(int direction) {
    Direction() = direction ? 1 : 0;
    SelectBuiltinMessageVariant(Direction());
}

}  // namespace tq
