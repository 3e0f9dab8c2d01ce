// The recipient list of the mail command, kept by the view and ordered by the settings'
// mail address history (profile section UsedEMailAdr).
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"

namespace tq {

struct MailRecipient {
    int historyFlag = 0;  // 1 when the entry comes from the history or was just used
    CString name;
    CString address;
    int extra = 0;
};

class CAddressBook;

class MailRecipientList {
  public:
    MailRecipientList();
    ~MailRecipientList();
    MailRecipientList(const MailRecipientList&) = delete;
    MailRecipientList& operator=(const MailRecipientList&) = delete;

    // Reads the mail users of the address book (address_book.h) into the list, which
    // owns the book until CloseAddressBook or its end; the status of the read.
    int OpenAddressBook();
    void CloseAddressBook();

    int GetCount() const { return static_cast<int>(entries_.size()); }
    // n must be valid.
    MailRecipient* GetAt(int n) { return &entries_.at(static_cast<size_t>(n)); }
    MailRecipient GetItem(int n) const { return entries_.at(static_cast<size_t>(n)); }
    void RemoveAt(int n) {
        if (n >= 0 && n < GetCount()) entries_.erase(entries_.begin() + n);
    }
    // Inserts at the front.
    void Add(const MailRecipient& entry) { entries_.insert(entries_.begin(), entry); }
    // Inserts before position n when 0 <= n < count; nothing otherwise.
    void SetAt(int n, const MailRecipient& entry) {
        if (n >= 0 && n < GetCount()) entries_.insert(entries_.begin() + n, entry);
    }
    // Appends, as the address book fills the list.
    void Append(const MailRecipient& entry) { entries_.push_back(entry); }

  private:
    std::vector<MailRecipient> entries_;
    CString fileName_;  // empty: the address book the settings name
    std::unique_ptr<CAddressBook> addressBook_;
};

}  // namespace tq
