// Reading contacts from vCard files (versions 2.1, 3.0 and 4.0): folded lines,
// quoted-printable values with their charset, escaped text, grouped properties.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq {

struct VCardContact {
    std::string name;                 // UTF-8: FN, else the N parts
    std::vector<std::string> emails;  // the preferred address first
    bool group = false;               // a contact group (KIND:group), not a person
};

std::vector<VCardContact> ParseVCards(std::string_view bytes);

}  // namespace tq
