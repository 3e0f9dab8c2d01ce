/*
 * Reads a vCard file into contacts and copies those that are not groups into a recipient list,
 * with names and addresses turned from UTF-8 into Shift-JIS. The constructor does the reading and
 * records success in opened_, which ReadMailUsers tests first. A recipient list owns its book:
 * opening makes a new one and has it append to that same list.
 */
#include "tq/core/address_book.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/regular_file.h"
#include "tq/core/app_settings.h"
#include "tq/core/mail_history.h"

namespace tq {

namespace {

// An address book larger than this is not a file of contacts.
constexpr size_t kAddressBookMaxBytes = 32u << 20;

bool ReadWhole(const std::string& path, std::string* bytes) {
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    char block[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) break;
        // Tested before the append, so the buffer never passes 32 MiB; on failure it may hold part
        // of the file.
        if (n < 0 || bytes->size() + static_cast<size_t>(n) > kAddressBookMaxBytes) {
            ok = false;
            break;
        }
        bytes->append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

CString ToSjis(const std::string& utf8) {
    std::string sjis;
    if (platform::TryUtf8ToSjis(utf8, sjis)) return CString(sjis);
    // Characters Shift-JIS lacks become "?" rather than losing the whole name.
    std::string out;
    // Steps by the length the lead byte announces, so that one character gives one "?": 0xE3 takes
    // 3 bytes. A stray continuation byte counts as 1, and substr shortens a sequence cut off at
    // the end.
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0) length = 4;
        else if (c >= 0xE0) length = 3;
        else if (c >= 0xC0) length = 2;
        std::string one;
        out += platform::TryUtf8ToSjis(utf8.substr(i, length), one) ? one : "?";
        i += length;
    }
    return CString(out);
}

}  // namespace

CAddressBook::CAddressBook(const CString& fileName) {
    std::string path = fileName.str();
    if (path.empty()) {
        // Without an application the path stays empty and the book stays unopened.
        if (SettingsHost* app = TheSettings().Application())
            path = app->GetProfileString(kAddressBookSection, kAddressBookKey, "").str();
    }
    if (path.empty()) return;
    std::string bytes;
    if (!ReadWhole(path, &bytes)) return;
    contacts_ = ParseVCards(bytes);
    opened_ = true;
}

CAddressBook::~CAddressBook() {
    FreeEntryIds();
}

int CAddressBook::ReadMailUsers(MailRecipientList& list) {
    if (!opened_) return -1;
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const VCardContact& contact = contacts_[i];
        if (contact.group) continue;
        MailRecipient entry;
        entry.name = ToSjis(contact.name.empty() ? contact.emails.front() : contact.name);
        // The index counts groups too, so it is the position in contacts_ and not in the list.
        entry.address = GetEmailAddress(static_cast<int>(i));
        list.Append(entry);
    }
    return 0;
}

CString CAddressBook::GetEmailAddress(int n) const {
    if (n < 0 || static_cast<size_t>(n) >= contacts_.size() || contacts_[static_cast<size_t>(n)].emails.empty())
        return CString();
    return ToSjis(contacts_[static_cast<size_t>(n)].emails.front());
}

// Contact numbers are void afterwards, but opened_ stays set: ReadMailUsers then returns 0 and
// adds nothing.
int CAddressBook::FreeEntryIds() {
    const int count = static_cast<int>(contacts_.size());
    contacts_.clear();
    return count;
}

MailRecipientList::MailRecipientList() = default;
MailRecipientList::~MailRecipientList() {
    CloseAddressBook();
}

int MailRecipientList::OpenAddressBook() {
    // The book is kept even when it could not be read; the negative result of ReadMailUsers tells
    // the caller.
    addressBook_ = std::make_unique<CAddressBook>(fileName_);
    return addressBook_->ReadMailUsers(*this);
}

void MailRecipientList::CloseAddressBook() {
    addressBook_.reset();
}

}  // namespace tq
