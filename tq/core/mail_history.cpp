/*
 * Keeps used mail recipients at the front of the recipient list and stores up to five in the
 * profile as "name:address" under numbered keys. Loading only reorders and flags recipients
 * already in the list, so the list must be filled first. Saving takes the flagged entries from the
 * front, where promotion puts them.
 */
#include "tq/core/mail_history.h"

#include "tq/core/app_settings.h"

namespace tq {
namespace {
constexpr const char* kSection = "UsedEMailAdr";
constexpr int kHistoryMax = 5;
}  // namespace

void CAppSettings::LoadMailHistory() {
    if (!mailRecipients) return;
    MailRecipientList& list = *mailRecipients;
    const int count = ProfileInt(kSection, "Count", 0);
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        CString key;
        key.Format("%d", i);
        CString text = ProfileString(kSection, key, "");
        // The last colon divides, so a name may hold colons itself: "A:B:x@y" gives the name
        // "A:B".
        int colon = text.ReverseFind(':');
        if (text.IsEmpty() || colon < 0) continue;
        CString name = text.Left(colon);
        CString address = text.Mid(colon + 1);
        for (int j = 0; j < list.GetCount(); ++j) {
            MailRecipient* entry = list.GetAt(j);
            if (!(entry->name == name) || !(entry->address == address)) continue;
            entry->historyFlag = 1;
            // A copy, because the insertion may move the vector's storage and leave `entry`
            // dangling. With placed 0 and a match at 2, the copy goes in at 0, the old entry
            // slides to 3 and is removed there.
            MailRecipient moved = *entry;
            if (placed < list.GetCount()) {
                list.SetAt(placed, moved);
                if (j + 1 < list.GetCount()) list.RemoveAt(j + 1);
            }
            ++placed;
            break;
        }
    }
}

void CAppSettings::SaveMailHistory() {
    if (!mailRecipients) return;
    MailRecipientList& list = *mailRecipients;
    int written = 0;
    for (int i = 0; i < list.GetCount() && written < kHistoryMax; ++i) {
        const MailRecipient* entry = list.GetAt(i);
        // The flagged entries have to lie together at the front; the first unflagged one ends the
        // history.
        if (entry->historyFlag == 0) break;
        CString key, value;
        key.Format("%d", i);
        value.Format("%s:%s", entry->name.GetString(), entry->address.GetString());
        WriteString(kSection, key, value);
        ++written;
    }
    WriteInt(kSection, "Count", written);
}

CString CAppSettings::GetMailAddress(int n) {
    if (!mailRecipients || n < 0 || n >= mailRecipients->GetCount()) return CString();
    CString text;
    text.Format("\"%s\"", mailRecipients->GetAt(n)->address.GetString());
    return text;
}

void CAppSettings::PromoteMailAddress(int n) {
    if (!mailRecipients || n < 0 || n >= mailRecipients->GetCount()) return;
    MailRecipient entry = mailRecipients->GetItem(n);
    mailRecipients->RemoveAt(n);
    mailRecipients->Add(entry);
}

void CAppSettings::SetMailHistoryValue(int n, int value) {
    if (!mailRecipients || n < 0 || n >= mailRecipients->GetCount()) return;
    mailRecipients->GetAt(n)->historyFlag = value;
}

}  // namespace tq
