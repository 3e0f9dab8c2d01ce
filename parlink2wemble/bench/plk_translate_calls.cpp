// A caller of the client library as a whole process, the reference of a script's
// translate() in tq: N calls of PLK_Translate on one English sentence through the stand-in
// EJ engine, with or without the correspondences, then it ends. Timed against the same
// program with one call, the difference is what the calls cost.
//   plk_translate_calls <calls> plain|equivs
// Needs the engine servers registered (tqdemo --register) and a session bus.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "parlink2wemble.h"

int main(int argc, char** argv) {
    const int calls = argc == 3 ? std::atoi(argv[1]) : 0;
    const std::string kind = argc == 3 ? argv[2] : "";
    if (calls < 1 || (kind != "plain" && kind != "equivs")) {
        std::fprintf(stderr, "usage: plk_translate_calls <calls> plain|equivs\n");
        return 2;
    }
    const uint32_t flags = kind == "equivs" ? PLK_TRANSLATE_EQUIVS : 0;
    PLK_CLIENT client = nullptr;
    if (PLK_CreateClient("ja", &client) != S_OK || PLK_SetEngine(client, "tq6ej", 0) != S_OK) {
        std::fprintf(stderr, "no engine\n");
        return 1;
    }
    const std::u16string sentence = u"The river runs to the sea.";
    BSTR text = SysAllocString(sentence.c_str());
    int status = 0;
    for (int i = 0; i < calls && status == 0; ++i) {
        int32_t count = 0;
        PLK_Sentence* sentences = nullptr;
        if (PLK_Translate(client, 0, text, flags, &count, &sentences) != S_OK || count != 1) status = 1;
        if (sentences) PLK_FreeSentences(static_cast<uint32_t>(count), sentences);
    }
    SysFreeString(text);
    PLK_DestroyClient(client);
    if (status != 0) std::fprintf(stderr, "a translation failed\n");
    return status;
}
