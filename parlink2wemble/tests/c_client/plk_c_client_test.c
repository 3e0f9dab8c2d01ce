/* A C program that knows nothing but the public header and the library: it installs the
 * stand-in engine servers into a registry hive of its own (each registers itself when it
 * starts), lists the engines of the shipped configuration, translates an English text
 * with correspondences and a real HTML page, and checks what comes back.
 *
 * Usage: plk_c_client_test <build root> <page.html> <dictionary>
 * Run on a session bus of its own (dbus-run-session). */
#define _GNU_SOURCE
#include <errno.h>
#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "parlink2wemble.h"

extern char** environ;

static int failures = 0;

#define CHECK(cond)                                                           \
    do {                                                                      \
        if (!(cond)) {                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                       \
        }                                                                     \
    } while (0)

#define REQUIRE(cond)                                                         \
    do {                                                                      \
        if (!(cond)) {                                                        \
            fprintf(stderr, "%s:%d: required: %s\n", __FILE__, __LINE__, #cond); \
            return 1;                                                         \
        }                                                                     \
    } while (0)

static int RemoveEntry(const char* path, const struct stat* st, int flag, struct FTW* ftw) {
    (void)st;
    (void)flag;
    (void)ftw;
    return remove(path);
}

static pid_t Start(const char* program) {
    char* argv[] = {(char*)program, NULL};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, NULL, NULL, argv, environ) != 0) return -1;
    return pid;
}

static void Pause10ms(void) {
    struct timespec t = {0, 10 * 1000 * 1000};
    nanosleep(&t, NULL);
}

static char* ReadFile(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* text = malloc((size_t)n + 1);
    if (text && fread(text, 1, (size_t)n, f) != (size_t)n) {
        free(text);
        text = NULL;
    }
    fclose(f);
    if (text) text[n] = '\0';
    if (size) *size = (size_t)n;
    return text;
}

/* UTF-8 to a new BSTR (the test's texts are ASCII and two- or three-byte characters). */
static BSTR Bstr(const char* utf8) {
    size_t n = strlen(utf8);
    OLECHAR* units = malloc((n + 1) * sizeof(OLECHAR));
    size_t k = 0;
    for (size_t i = 0; i < n;) {
        unsigned char c = (unsigned char)utf8[i];
        if (c < 0x80) {
            units[k++] = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            units[k++] = (OLECHAR)(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            units[k++] = (OLECHAR)(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    BSTR b = SysAllocStringLen(units, (uint32_t)k);
    free(units);
    return b;
}

static int SameUnits(const PLK_WCHAR* field, const char* ascii) {
    size_t i = 0;
    for (; ascii[i]; ++i)
        if (field[i] != (PLK_WCHAR)(unsigned char)ascii[i]) return 0;
    return field[i] == 0;
}

/* The next tag of an HTML text at or after *at: its start and length; 0 when none. The
 * library's own markup (class OVHTML_TXN and OVHTML_BR) is passed over when skipOwn. */
static int NextTag(const char* text, size_t* at, size_t* start, size_t* length, int skipOwn) {
    for (;;) {
        const char* open = strchr(text + *at, '<');
        if (!open) return 0;
        const char* close = strchr(open, '>');
        if (!close) return 0;
        *start = (size_t)(open - text);
        *length = (size_t)(close - open) + 1;
        *at = *start + *length;
        if (skipOwn) {
            char* tag = strndup(open, *length);
            int own = strstr(tag, "OVHTML_") != NULL || strcmp(tag, "</span>") == 0;
            free(tag);
            if (own) continue;
        }
        return 1;
    }
}

/* Every tag of the page sent, with its attributes as written, comes in the translated page in
 * the same order (spans closing translations are passed over there). */
static int KeepsEveryTag(const char* original, const char* translated) {
    size_t a = 0, b = 0, sa, la, sb, lb;
    while (NextTag(original, &a, &sa, &la, 0)) {
        if (la == 7 && strncmp(original + sa, "</span>", 7) == 0) {
            /* A span of the page itself: find it among all spans. */
            const char* found = strstr(translated + b, "</span>");
            if (!found) return 0;
            b = (size_t)(found - translated) + 7;
            continue;
        }
        int matched = 0;
        while (NextTag(translated, &b, &sb, &lb, 1)) {
            if (lb == la && memcmp(original + sa, translated + sb, la) == 0) {
                matched = 1;
                break;
            }
        }
        if (!matched) {
            fprintf(stderr, "tag not kept: %.*s\n", (int)la, original + sa);
            return 0;
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    REQUIRE(argc == 4);
    char home[] = "/tmp/plkctest-XXXXXX";
    REQUIRE(mkdtemp(home) != NULL);
    char hive[512], ej[512], je[512];
    snprintf(hive, sizeof hive, "%s/hive.sqlite", home);
    snprintf(ej, sizeof ej, "%s/ej/bin/tqej6.srv", argv[1]);
    snprintf(je, sizeof je, "%s/je/bin/tqje6.srv", argv[1]);
    setenv("ORVANTA_REGISTRY", hive, 1);
    setenv("HOME", home, 1);
    setenv("ORVANTA_EDICT", argv[3], 1);

    /* Installing: each server registers itself in the hive when it starts. */
    pid_t servers[2] = {Start(ej), Start(je)};
    REQUIRE(servers[0] > 0 && servers[1] > 0);

    PLK_CLIENT client = NULL;
    PLK_EngineDetail request;
    memset(&request, 0, sizeof request);
    uint32_t count = 0;
    PLK_EngineDetail* engines = NULL;
    for (int waited = 0; waited < 2000; ++waited) {
        if (client) PLK_DestroyClient(client);
        client = NULL;
        if (PLK_CreateClient("en", &client) == S_OK &&
            PLK_GetEngineList(client, &request, &count, &engines) == S_OK && count == 4)
            break;
        PLK_FreeMemory(engines);
        engines = NULL;
        Pause10ms();
    }
    REQUIRE(client != NULL && count == 4);

    /* The shipped configuration: two engines and an alias of each, named in English. */
    int direct = 0, aliases = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (strcmp(engines[i].Eid, "TrnSrvEJ.Document.tq6") == 0) {
            ++direct;
            CHECK(strcmp(engines[i].FromLang, "en") == 0 && strcmp(engines[i].ToLang, "ja") == 0);
            CHECK(SameUnits(engines[i].DisplayName, "English to Japanese (Tova V6)"));
            CHECK((engines[i].Flags & (PLK_ENGINE_DIRECT | PLK_ENGINE_TRANSLATE_EQUIV)) ==
                  (PLK_ENGINE_DIRECT | PLK_ENGINE_TRANSLATE_EQUIV));
        }
        if (strcmp(engines[i].Eid, "TrnSrvJE.Document.tq6") == 0) ++direct;
        if (engines[i].Flags & PLK_ENGINE_ALIAS) ++aliases;
    }
    CHECK(direct == 2 && aliases == 2);
    PLK_FreeMemory(engines);

    REQUIRE(PLK_SetEngine(client, "tq6ej", 0) == S_OK);
    char id[32];
    CHECK(PLK_GetEngine(client, id, sizeof id) == S_OK && strcmp(id, "tq6ej") == 0);

    /* An English text of two sentences, with correspondences, as a caller written to the
     * interface takes it: one call, its array whole unless the call failed. */
    const char* english = "This is a pen. The big cat reads a book.";
    BSTR text = Bstr(english);
    const uint32_t starts[2] = {0, 15}, lengths[2] = {14, 25};
    int32_t sentenceCount = 0;
    PLK_Sentence* sentences = NULL;
    HRESULT hr = PLK_Translate(client, 0, text, PLK_TRANSLATE_EQUIVS, &sentenceCount, &sentences);
    CHECK(hr == S_OK && sentenceCount == 2);
    for (int32_t s = 0; !FAILED(hr) && s < sentenceCount && s < 2; ++s) {
        PLK_Sentence* sentence = &sentences[s];
        CHECK(sentence->OriginalStart == starts[s] && sentence->OriginalLength == lengths[s]);
        CHECK(sentence->Translation != NULL && sentence->TranslationLength == SysStringLen(sentence->Translation));
        CHECK(sentence->TranslationLength > 0 && sentence->EquivCount > 0);
        for (uint32_t e = 0; e < sentence->EquivCount; ++e) {
            const PLK_Equiv* q = &sentence->Equivs[e];
            uint32_t limit = q->IsTran ? sentence->TranslationLength : sentence->OriginalLength;
            CHECK(q->dwStart + q->dwLength <= limit);
            if (e > 0) CHECK(sentence->Equivs[e - 1].dwGroup <= q->dwGroup);
        }
    }
    PLK_FreeSentences((uint32_t)sentenceCount, sentences);
    SysFreeString(text);

    /* A long text comes whole from the one call too, however long its translation takes:
     * the library never asks to be called again for the rest. */
    enum { kLongSentences = 2000 };
    static const char kOne[] = "The big cat reads a book. ";
    char* many = malloc(sizeof kOne * kLongSentences);
    REQUIRE(many != NULL);
    many[0] = '\0';
    for (int i = 0; i < kLongSentences; ++i) strcat(many + (sizeof kOne - 1) * (size_t)i, kOne);
    text = Bstr(many);
    free(many);
    sentenceCount = 0;
    sentences = NULL;
    hr = PLK_Translate(client, 0, text, 0, &sentenceCount, &sentences);
    CHECK(hr == S_OK && sentenceCount == kLongSentences);
    CHECK(sentences != NULL && sentences[sentenceCount - 1].Translation != NULL);
    PLK_FreeSentences((uint32_t)sentenceCount, sentences);
    SysFreeString(text);

    BSTR word = Bstr("cat");
    BSTR entry = NULL;
    CHECK(PLK_LookupFormatted(client, word, &entry) == S_OK && entry != NULL && SysStringLen(entry) > 0);
    SysFreeString(entry);
    SysFreeString(word);

    /* A real page, replaced by its translation: every tag and attribute stays, and the
     * result parses again. */
    size_t pageSize = 0;
    char* page = ReadFile(argv[2], &pageSize);
    REQUIRE(page != NULL);
    char* translated = NULL;
    int32_t translatedLength = 0;
    CHECK(PLK_TranslateHtml(client, "utf-8", "", "", 0, NULL, 0, page, (uint32_t)pageSize, &translated,
                            &translatedLength) == S_OK);
    if (translated) {
        if (getenv("PLK_DUMP")) fputs(translated, stdout);
        CHECK((size_t)translatedLength == strlen(translated) + 1);
        CHECK(strstr(translated, "class=\"OVHTML_TXN\"") != NULL);
        CHECK(KeepsEveryTag(page, translated));
        char* again = NULL;
        int32_t againLength = 0;
        CHECK(PLK_TranslateHtml(client, "utf-8", "", "", 1, NULL, 0, translated, (uint32_t)strlen(translated),
                                &again, &againLength) == S_OK);
        PLK_FreeMemory(again);
    }
    PLK_FreeMemory(translated);
    free(page);

    CHECK(PLK_DestroyClient(client) == S_OK);
    for (int i = 0; i < 2; ++i) {
        kill(servers[i], SIGTERM);
        waitpid(servers[i], NULL, 0);
    }
    nftw(home, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
