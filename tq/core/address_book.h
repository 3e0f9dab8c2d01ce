// The address book behind the mail command's recipients: the contacts of a vCard file
// the user names (profile section MAIL, key AddressBook; or the file given). Its mail
// users, contacts with a name or an address that are not groups, fill the recipient
// list, one entry per contact with its preferred address.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/vcard_reader.h"

namespace tq {

class MailRecipientList;

inline constexpr const char* kAddressBookSection = "MAIL";
inline constexpr const char* kAddressBookKey = "AddressBook";

class CAddressBook {
  public:
    // Opens the file (empty: the one the settings name); IsOpened tells whether it read.
    explicit CAddressBook(const CString& fileName);
    ~CAddressBook();
    bool IsOpened() const { return opened_; }

    // Appends the mail users to the list; 0, or negative when the book is not open.
    int ReadMailUsers(MailRecipientList& list);
    // The preferred address of contact n (Shift-JIS; empty when it has none).
    CString GetEmailAddress(int n) const;
    // Forgets the contacts read; the number there were.
    int FreeEntryIds();

  private:
    bool opened_ = false;
    std::vector<VCardContact> contacts_;
};

}  // namespace tq
