// The user's keyboard shortcuts: "bin/User.acl" below the program folder, a sequence of
// 6-byte accelerator records (flags, an unused byte, the key, the command) with no
// header, read under the accelerator mutex "VUVIZ" that the sibling programs writing the
// file hold too. The table built from it replaces the main window's own; every menu
// text then shows the key of its command's first record (or none at all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class wxMenuBar;

namespace tq {

class AccelMutex;

// Flags of a record.
inline constexpr uint8_t kAccelVirtualKey = 0x01;
inline constexpr uint8_t kAccelNoInvert = 0x02;
inline constexpr uint8_t kAccelShift = 0x04;
inline constexpr uint8_t kAccelControl = 0x08;
inline constexpr uint8_t kAccelAlt = 0x10;
inline constexpr size_t kAcceleratorRecordBytes = 6;

struct AcceleratorRecord {
    uint8_t flags = 0;
    uint16_t key = 0;  // a virtual-key code, or a character code without kAccelVirtualKey
    uint16_t command = 0;
    bool operator==(const AcceleratorRecord&) const = default;
};

// Length / 6 records; a remainder is ignored.
std::vector<AcceleratorRecord> ReadAcceleratorRecords(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteAcceleratorRecords(const std::vector<AcceleratorRecord>& records);

// The key as menus name it ("CTRL+SHIFT+F5"); empty for a record with ALT or a key
// the key table does not name with that modifier.
std::string AcceleratorKeyName(const AcceleratorRecord& record);

class AcceleratorFile {
  public:
    static std::string PathIn(const std::string& programFolder);

    // Reads the file while holding the mutex; without the mutex nothing is read. A
    // missing or unreadable file leaves no table.
    void LoadAcceleratorFile(const std::string& programFolder, AccelMutex* mutex);
    bool loaded() const { return loaded_; }
    const std::vector<AcceleratorRecord>& records() const { return records_; }
    // The first record of a command; null when none.
    const AcceleratorRecord* FirstFor(int command) const;

  private:
    bool loaded_ = false;
    std::vector<AcceleratorRecord> records_;
};

// The wx key code of a record's key (0 when wx has none).
int WxKeyOf(const AcceleratorRecord& record);

// A key as the window's accelerator table takes it: wx modifier flags and key code,
// and tq's command.
struct KeyBinding {
    int flags = 0;
    int keyCode = 0;
    int command = 0;
};
// The records' keys that wx can name.
std::vector<KeyBinding> KeyBindingsOf(const std::vector<AcceleratorRecord>& records);
// The shortcuts the menu's texts carry ("\tCtrl+Z"): the main window's own keys,
// taken before the texts are rewritten.
std::vector<KeyBinding> MenuHintBindings(wxMenuBar* bar);
// Cuts every command item's text at its first tab; with a loaded table, appends a tab
// and the key name of the command's first record.
void DecorateMenuAccelerators(wxMenuBar* bar, const AcceleratorFile& file);

}  // namespace tq
