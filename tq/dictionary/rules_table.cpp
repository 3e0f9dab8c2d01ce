/*
 * Loads a binary table of rules and a text list of numbered names into one process-wide object,
 * then answers lookups on them. Each load fills local storage and moves it into the shared object
 * only when complete, so lookups meet a whole table or none. Lookups by code or sub-class name
 * read the raw byte arrays. Names are searched by text in the list itself and by number through a
 * hash index that points back into the list. Nothing here takes a lock.
 */
#include "tq/dictionary/rules_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/le_bytes.h"
#include "tq/core/error_codes.h"

namespace tq {

namespace {

constexpr int kMaxNames = 1200;
constexpr int kNameBuckets = 977;

// Same order as the Category enum: LoadRulesTable stores the result for name c in slot c, and
// CategoryIndex reads that slot by enum value. The assertion below compares only the lengths, so
// two swapped names would still build.
const char* const kCategoryNames[] = {"V",  "A",  "D",  "N",  "C",  "R",  "Z",  "VI", "VT", "BV",
                                      "GV", "RV", "PV", "BE", "HV", "X",  "AR", "DE", "PN", "PO",
                                      "UT", "NM", "PR", "WH", "IT", "PP", "RP", "RD", "RC", "SY"};
static_assert(std::size(kCategoryNames) == static_cast<size_t>(Category::Count));

std::unique_ptr<DictionaryTables>& Slot() {
    static std::unique_ptr<DictionaryTables> tables;
    return tables;
}

uint16_t U16At(const std::vector<uint8_t>& v, size_t at) {
    return static_cast<uint16_t>(v[at] | (v[at + 1] << 8));
}

// The key is read as unsigned so that a negative number still gives a bucket from 0 to 976: -1
// becomes 4294967295, which leaves 66, while a signed remainder would be -1.
int NameHash(const void* key) {
    return static_cast<int>(*static_cast<const uint32_t*>(key) % kNameBuckets);
}
int NameCompare(const void* key, const void* item) {
    int32_t a = *static_cast<const int32_t*>(key);
    int32_t b;
    std::memcpy(&b, item, 4);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

DictionaryTables& DictionaryTables::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<DictionaryTables>();
    return *slot;
}

// Destroys the object, so references taken from Instance() earlier dangle afterwards. The next
// Instance() call starts with empty tables.
void DictionaryTables::Reset() {
    Slot().reset();
}

// Adds ".gtb" to the path itself. A file that cannot be opened or ends inside the header returns
// before the reset, so an earlier table stays in use; an error after that point leaves none
// loaded.
int LoadRulesTable(const std::string& path) {
    auto& tables = DictionaryTables::Instance();
    std::ifstream in(path + ".gtb", std::ios::binary);
    if (!in) return kErrOpen;
    uint8_t header[28];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return kErrRead;
    platform::ByteReader r(header, sizeof header);
    auto data = std::make_unique<RulesTableData>();
    r.Bytes(data->reserved.data(), 16);
    // Each read moves the reader on, so this order is the file's own. The counts come as A, B, G,
    // H and then C to F, while the arrays behind the header come in letter order.
    int countA = r.I16(), countB = r.I16(), countG = r.I16(), countH = r.I16();
    int countC = r.U8(), countD = r.U8(), countE = r.U8(), countF = r.U8();
    // A second load replaces the arrays, and a failed one leaves none.
    tables.rules.reset();
    struct Array {
        std::vector<uint8_t>* target;
        int count;
        size_t size;
    } arrays[] = {{&data->a, countA, 12}, {&data->b, countB, 12}, {&data->c, countC, 4},
                  {&data->d, countD, 4},  {&data->e, countE, 20}, {&data->f, countF, 2},
                  {&data->g, countG, 4},  {&data->h, countH, 6}};
    for (auto& array : arrays) {
        // A negative count cannot be read as an array length.
        if (array.count < 0) return kErrRead;
        size_t bytes = static_cast<size_t>(array.count) * array.size;
        try {
            array.target->assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        // An array with count 0 takes nothing from the file. On a short read the local data is
        // dropped and the shared slot stays empty.
        if (bytes && !in.read(reinterpret_cast<char*>(array.target->data()),
                              static_cast<std::streamsize>(bytes)))
            return kErrRead;
    }
    data->categories.fill(-1);
    for (size_t c = 0; c < std::size(kCategoryNames); ++c) {
        // The first E item with exactly this name wins; -1 stays when there is none. strnlen must
        // find a NUL within the 20 bytes before strcmp runs, since a name filling its item would
        // let strcmp read on into the next one.
        for (int i = 0; i < countE; ++i) {
            const char* name = reinterpret_cast<const char*>(&data->e[static_cast<size_t>(i) * 20]);
            if (strnlen(name, 20) < 20 && std::strcmp(name, kCategoryNames[c]) == 0) {
                data->categories[c] = i;
                break;
            }
        }
    }
    tables.rules = std::move(data);
    return 0;
}

void FreeRulesTable() {
    DictionaryTables::Instance().rules.reset();
}

bool RulesTableLoaded() {
    return DictionaryTables::Instance().rules != nullptr;
}

// Only the low 12 bits of the code count. Code 0x5003 gives k = 3, so bytes 12-13 of G hold the
// row; row 2 then takes its value from bytes 32-35 of A. Both steps check the array size first,
// and a failed check gives -1.
int32_t RuleValueByCode(int32_t code) {
    const auto* rules = DictionaryTables::Instance().rules.get();
    if (!rules) return -1;
    size_t k = static_cast<size_t>(code & 0xFFF);
    if ((k + 1) * 4 > rules->g.size()) return -1;
    uint16_t row = U16At(rules->g, k * 4);
    if (row == 0xFFFF || (static_cast<size_t>(row) + 1) * 12 > rules->a.size()) return -1;
    platform::ByteReader r(&rules->a[static_cast<size_t>(row) * 12 + 8], 4);
    return r.I32();
}

// Copies at most four characters and stops at the NUL, so a shorter name is padded with NULs and
// nothing past its end is read. An l or n in fourth place is looked up as s.
uint16_t SubclassCode(const char* name) {
    const auto* rules = DictionaryTables::Instance().rules.get();
    if (!rules || !name) return 0xF000;
    char key[4] = {};
    for (int i = 0; i < 4 && (i == 0 || key[i - 1] != '\0'); ++i) key[i] = name[i];
    if (key[3] == 'l' || key[3] == 'n') key[3] = 's';
    // A blank and a NUL in the fourth place are the same short name.
    auto fourth = [](char c) { return c == ' ' ? '\0' : c; };
    auto compare = [&](const uint8_t* item) {
        int d = std::memcmp(key, item, 3);
        if (d) return d;
        return static_cast<unsigned char>(fourth(key[3])) -
               static_cast<unsigned char>(fourth(static_cast<char>(item[3])));
    };
    // The binary search needs H sorted by name in the order of compare: unsigned bytes, with a
    // blank in fourth place ranking as NUL. The code returned is the two bytes in front of the
    // matching name.
    int lo = 0, hi = static_cast<int>(rules->h.size() / 6) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const uint8_t* item = &rules->h[static_cast<size_t>(mid) * 6];
        int d = compare(item + 2);
        if (d == 0) return U16At(rules->h, static_cast<size_t>(mid) * 6);
        if (d < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return 0xF000;
}

int MarkerLetterIndex(char letter) {
    const auto* rules = DictionaryTables::Instance().rules.get();
    if (!rules) return -1;
    for (size_t i = 0; i * 4 < rules->c.size(); ++i)
        if (static_cast<char>(rules->c[i * 4 + 2]) == letter) return static_cast<int>(i);
    return -1;
}

// Code 0x0123 with marker index 2 gives 0x1232. A marker not in the table has index -1, which the
// mask turns into 15. Empty text is handled apart because text + 1 would lie behind its
// terminator.
int32_t SubclassCodeOf(const char* text) {
    if (!text || !*text)
        return static_cast<int32_t>(SubclassCode("")) * 16 + (MarkerLetterIndex('\0') & 15);
    return static_cast<int32_t>(SubclassCode(text + 1)) * 16 + (MarkerLetterIndex(text[0]) & 15);
}

int CategoryIndex(Category category) {
    const auto* rules = DictionaryTables::Instance().rules.get();
    if (!rules || category == Category::Count) return -1;
    return rules->categories[static_cast<size_t>(category)];
}

// Once a list is loaded, further calls return 0 without opening the path; FreeSystemNameList must
// run first to load another. On an error the shared list is untouched.
int LoadSystemNameList(const std::string& path) {
    auto& tables = DictionaryTables::Instance();
    if (tables.namesLoaded) return 0;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return kErrOpen;
    std::vector<SystemName> names;
    char line[1025];
    while (std::fgets(line, sizeof line, file)) {
        char name[1025] = {};
        int number = 0;
        // A line with a name but no number keeps number 0. Blank lines yield no name and are
        // skipped, as are lines whose first word starts with '|'.
        if (std::sscanf(line, "%1024s %d", name, &number) < 1) continue;
        if (name[0] == '\0' || name[0] == '|') continue;
        if (static_cast<int>(names.size()) >= kMaxNames) {
            std::fclose(file);
            return kErrTooSmall;
        }
        names.push_back({number, name});
    }
    std::fclose(file);
    // An index item is the number followed by the position in names, four bytes each. Positions
    // stay valid only while names keeps its order, so list and index are replaced together.
    auto index = HashTableCreate(std::max<int>(static_cast<int>(names.size()), 1), 8, kNameBuckets,
                                 NameHash, NameCompare);
    if (!index) return kErrNoMemory;
    for (size_t i = 0; i < names.size(); ++i) {
        uint8_t item[8];
        int32_t number = names[i].number;
        auto position = static_cast<int32_t>(i);
        std::memcpy(item, &number, 4);
        std::memcpy(item + 4, &position, 4);
        HashTableInsert(index.get(), &number, item);
    }
    tables.names = std::move(names);
    tables.nameIndex = std::move(index);
    tables.namesLoaded = true;
    return 0;
}

void FreeSystemNameList() {
    auto& tables = DictionaryTables::Instance();
    tables.names.clear();
    tables.nameIndex.reset();
    tables.namesLoaded = false;
}

// The binary search relies on the list file being in ascending byte order, because loading keeps
// the file's order and does not sort. 0 means unknown, which is why SysNameOfNumber answers 0 with
// an empty string.
int32_t SysNameNumber(std::string_view name) {
    const auto& names = DictionaryTables::Instance().names;
    auto it =
        std::lower_bound(names.begin(), names.end(), name,
                         [](const SystemName& n, std::string_view key) { return n.name < key; });
    return (it != names.end() && it->name == name) ? it->number : 0;
}

std::string SysNameOfNumber(int32_t number) {
    if (number == 0) return "";
    auto& tables = DictionaryTables::Instance();
    const void* item = HashTableFind(tables.nameIndex.get(), &number);
    if (!item) return "";
    int32_t position;
    std::memcpy(&position, static_cast<const uint8_t*>(item) + 4, 4);
    if (position < 0 || position >= static_cast<int32_t>(tables.names.size())) return "";
    return tables.names[position].name;
}

// If the rules fail to load, the names stay loaded, and a repeated call then goes straight on to
// the rules. An empty folder string gives paths relative to the working directory.
int UserDictionaryLoadTables(const char* installationFolder) {
    if (!installationFolder) return kErrInvalidArgument;
    std::string folder = installationFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (int rc = LoadSystemNameList(folder + "sys/sys.ft")) return rc;
    return LoadRulesTable(folder + "sys/rules");
}

void UserDictionaryFreeTables() {
    FreeSystemNameList();
    FreeRulesTable();
}

}  // namespace tq
