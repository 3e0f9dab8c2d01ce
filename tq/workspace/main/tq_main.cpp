// tq: the translator program. Its main only builds the application object.
#include "tq/workspace/app/translator_app.h"

wxIMPLEMENT_APP(tq::CTranslatorApp);
