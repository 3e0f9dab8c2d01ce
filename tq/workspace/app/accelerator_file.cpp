/*
 * Reads the user's key table from bin/User.acl and brings it to the menus and to wx. The file is
 * read under a mutex and decoded into records of flags, key and command. From the records come key
 * names, which are written behind the menu labels, and bindings of wx key codes to commands.
 * Bindings can also be gathered from the hints in the menu labels themselves, so their result
 * depends on whether the labels were decorated before.
 */
#include "tq/workspace/app/accelerator_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/menu.h>

#include <array>
#include <functional>

#include "platform/le_bytes.h"
#include "platform/regular_file.h"
#include "tq/core/accel_mutex.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

namespace {

// A writer of the file that never lets go must not hold the program's start for good.
constexpr int kMutexWaitMs = 10000;
// More records than any key table holds: a bigger file is not a table.
constexpr off_t kMostBytes = 6 * 65536;

// A key's name and its Windows virtual-key code. A modifier for which `named` is false gives the
// key no name in this row.
struct KeyRow {
    const char* name;
    uint16_t code;
    // Whether the key is named with no modifier, SHIFT, CTRL, CTRL+SHIFT.
    std::array<bool, 4> named;
};

// Rows in the order they are searched: the first row of the code that names the
// modifier wins.
std::vector<KeyRow> MakeKeyTable() {
    std::vector<KeyRow> rows;
    rows.push_back({"F1", 0x70, {false, true, true, true}});
    static const char* const kF[] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // Codes run on from F1's 0x70: i = 0 gives F2 at 0x71, i = 10 gives F12 at 0x7B.
    for (uint16_t i = 0; i < 11; ++i) rows.push_back({kF[i], static_cast<uint16_t>(0x71 + i), {true, true, true, true}});
    rows.push_back({"ESC", 0x1B, {true, true, false, false}});
    rows.push_back({"BACKSP", 0x08, {false, true, true, true}});
    rows.push_back({"ENTER", 0x0D, {false, true, true, true}});
    rows.push_back({"DEL", 0x2E, {false, false, true, true}});
    rows.push_back({"UP", 0x26, {false, false, false, true}});
    rows.push_back({"DOWN", 0x28, {false, false, false, true}});
    rows.push_back({"RIGHT", 0x27, {false, false, true, true}});
    rows.push_back({"LEFT", 0x25, {false, false, true, true}});
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Letters have a name only together with CTRL; 0x41 is the code of A.
    for (uint16_t i = 0; i < 26; ++i)
        rows.push_back({kLetters[i], static_cast<uint16_t>(0x41 + i), {false, false, true, true}});
    return rows;
}

const std::vector<KeyRow>& KeyTable() {
    // Built at the first call and kept for the rest of the run.
    static const std::vector<KeyRow> table = MakeKeyTable();
    return table;
}

// Same order as KeyRow::named, so one index serves both: 1 for SHIFT plus 2 for CTRL.
constexpr const char* kModifierPrefixes[] = {"", "SHIFT+", "CTRL+", "CTRL+SHIFT+"};

// Windows virtual-key codes and the wx key codes of the same keys.
struct VirtualKey {
    uint16_t vk;
    int wx;
};
// Holds only keys outside the regular ranges; digits, letters, number-pad digits and function keys
// are computed in WxKeyOf.
constexpr VirtualKey kVirtualKeys[] = {
    {0x08, WXK_BACK},     {0x09, WXK_TAB},       {0x0D, WXK_RETURN},   {0x13, WXK_PAUSE},
    {0x1B, WXK_ESCAPE},   {0x20, WXK_SPACE},     {0x21, WXK_PAGEUP},   {0x22, WXK_PAGEDOWN},
    {0x23, WXK_END},      {0x24, WXK_HOME},      {0x25, WXK_LEFT},     {0x26, WXK_UP},
    {0x27, WXK_RIGHT},    {0x28, WXK_DOWN},      {0x2D, WXK_INSERT},   {0x2E, WXK_DELETE},
    {0x6A, WXK_NUMPAD_MULTIPLY}, {0x6B, WXK_NUMPAD_ADD}, {0x6D, WXK_NUMPAD_SUBTRACT},
    {0x6E, WXK_NUMPAD_DECIMAL},  {0x6F, WXK_NUMPAD_DIVIDE},
};

}  // namespace

std::vector<AcceleratorRecord> ReadAcceleratorRecords(std::span<const uint8_t> bytes) {
    std::vector<AcceleratorRecord> records;
    // Whole records only: bytes left over at the end are ignored, so a file cut short still gives
    // the records before the cut.
    const size_t count = bytes.size() / kAcceleratorRecordBytes;
    records.reserve(count);
    platform::ByteReader in(bytes.first(count * kAcceleratorRecordBytes));
    for (size_t i = 0; i < count; ++i) {
        AcceleratorRecord record;
        record.flags = in.U8();
        // The second byte carries nothing; WriteAcceleratorRecords puts a zero there.
        in.Skip(1);
        record.key = in.U16();
        record.command = in.U16();
        records.push_back(record);
    }
    return records;
}

// The inverse of ReadAcceleratorRecords, six bytes a record with the low byte first: command
// 0x1234 is stored as 34 12.
std::vector<uint8_t> WriteAcceleratorRecords(const std::vector<AcceleratorRecord>& records) {
    std::vector<uint8_t> bytes;
    for (const AcceleratorRecord& r : records) {
        bytes.insert(bytes.end(), {r.flags, 0, static_cast<uint8_t>(r.key & 0xFF), static_cast<uint8_t>(r.key >> 8),
                                   static_cast<uint8_t>(r.command & 0xFF), static_cast<uint8_t>(r.command >> 8)});
    }
    return bytes;
}

// Answers an empty string for a key the table does not name, and for any combination with ALT.
// SHIFT and CTRL give index 1 + 2 = 3, so with code 0x25 the name is "CTRL+SHIFT+LEFT".
std::string AcceleratorKeyName(const AcceleratorRecord& record) {
    if (record.flags & kAccelAlt) return {};
    const int index = ((record.flags & kAccelShift) ? 1 : 0) + ((record.flags & kAccelControl) ? 2 : 0);
    for (const KeyRow& row : KeyTable()) {
        if (row.code == record.key && row.named[static_cast<size_t>(index)])
            return std::string(kModifierPrefixes[index]) + row.name;
    }
    return {};
}

std::string AcceleratorFile::PathIn(const std::string& programFolder) {
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "bin/User.acl";
}

// On any failure, be it the lock, the open or the size, the records and the loaded flag stay as
// they were. An empty file does count as loaded, with no records.
void AcceleratorFile::LoadAcceleratorFile(const std::string& programFolder, AccelMutex* mutex) {
    if (mutex == nullptr) return;
    if (!mutex->Lock(kMutexWaitMs)) return;
    const int fd = platform::OpenRegularFile(PathIn(programFolder), O_RDONLY);
    if (fd >= 0) {
        struct stat st {};
        // The size is checked before the buffer is allocated, so an oversized file costs no
        // memory.
        if (fstat(fd, &st) == 0 && st.st_size <= kMostBytes) {
            std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
            size_t got = 0;
            // read may deliver less than was asked for, hence the loop. It ends early at the end
            // of the file or on an error, and the buffer is then cut to what arrived.
            while (got < bytes.size()) {
                ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            bytes.resize(got);
            records_ = ReadAcceleratorRecords(bytes);
            loaded_ = true;
        }
        close(fd);
    }
    mutex->Unlock();
}

// Several records may carry the same command; the first in file order is the one the menu shows.
// Null means the command has no key.
const AcceleratorRecord* AcceleratorFile::FirstFor(int command) const {
    for (const AcceleratorRecord& record : records_) {
        if (record.command == command) return &record;
    }
    return nullptr;
}

// Answers 0 for a key without a wx counterpart, which KeyBindingsOf takes as a sign to skip the
// record.
int WxKeyOf(const AcceleratorRecord& record) {
    const uint16_t key = record.key;
    if (!(record.flags & kAccelVirtualKey)) {
        // A character: control characters are CTRL with their letter.
        if (key >= 1 && key <= 26) return 'A' + key - 1;
        return key >= 0x20 && key < 0x7F ? key : 0;
    }
    // For digits and capital letters the virtual-key code, the ASCII code and the wx code are the
    // same number.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    if (key >= 0x60 && key <= 0x69) return WXK_NUMPAD0 + (key - 0x60);
    // 0x70 to 0x87 are the 24 function keys F1 to F24.
    if (key >= 0x70 && key <= 0x87) return WXK_F1 + (key - 0x70);
    for (const VirtualKey& v : kVirtualKeys) {
        if (v.vk == key) return v.wx;
    }
    return 0;
}

std::vector<KeyBinding> KeyBindingsOf(const std::vector<AcceleratorRecord>& records) {
    std::vector<KeyBinding> bindings;
    for (const AcceleratorRecord& record : records) {
        const int key = WxKeyOf(record);
        if (key == 0) continue;
        int flags = wxACCEL_NORMAL;
        if (record.flags & kAccelShift) flags |= wxACCEL_SHIFT;
        if (record.flags & kAccelControl) flags |= wxACCEL_CTRL;
        if (record.flags & kAccelAlt) flags |= wxACCEL_ALT;
        // WxKeyOf has turned the control character into its letter, so CTRL must be set here, or
        // code 3 would bind the plain C key. It replaces the flags gathered above.
        if (!(record.flags & kAccelVirtualKey) && record.key >= 1 && record.key <= 26) flags = wxACCEL_CTRL;
        bindings.push_back({flags, key, record.command});
    }
    return bindings;
}

namespace {

// Visits the items that carry a command, going down into submenus. An item that opens a submenu is
// not passed on itself, and separators are left out.
void ForEachCommandItem(wxMenu* menu, const std::function<void(wxMenuItem*)>& fn) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            ForEachCommandItem(item->GetSubMenu(), fn);
        } else if (!item->IsSeparator()) {
            fn(item);
        }
    }
}

void ForEachCommandItem(wxMenuBar* bar, const std::function<void(wxMenuItem*)>& fn) {
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) ForEachCommandItem(bar->GetMenu(i), fn);
}

}  // namespace

std::vector<KeyBinding> MenuHintBindings(wxMenuBar* bar) {
    std::vector<KeyBinding> bindings;
    if (bar) {
        ForEachCommandItem(bar, [&](wxMenuItem* item) {
            // Null for an item without a key hint. Otherwise wx hands over a new object that
            // belongs to the caller, hence the delete below.
            if (wxAcceleratorEntry* accel = item->GetAccel()) {
                bindings.push_back({accel->GetFlags(), accel->GetKeyCode(), CommandOfMenuId(item->GetId())});
                delete accel;
            }
        });
    }
    return bindings;
}

void DecorateMenuAccelerators(wxMenuBar* bar, const AcceleratorFile& file) {
    if (!bar) return;
    ForEachCommandItem(bar, [&](wxMenuItem* item) {
        // Cuts off the hint behind the tab, so repeated calls do not pile up hints. Without loaded
        // records nothing is put back, and the menu shows no keys at all.
        wxString text = item->GetItemLabel().BeforeFirst('\t');
        if (file.loaded() && !file.records().empty()) {
            if (const AcceleratorRecord* record = file.FirstFor(CommandOfMenuId(item->GetId())))
                text += "\t" + wxString::FromUTF8(AcceleratorKeyName(*record));
        }
        item->SetItemLabel(text);
    });
}

}  // namespace tq
