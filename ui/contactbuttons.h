#pragma once

#include <QString>

// Which of the phone book's Add, Update, Delete and Call buttons a pair of
// field texts offers. The field that was not just edited is the key of an
// update: a new number for a stored name, or a new name for a stored number.
struct ContactButtons
{
    bool add = false;
    bool update = false;
    bool remove = false;
    bool call = false;

    friend bool operator==(const ContactButtons &, const ContactButtons &) = default;
};

inline constexpr ContactButtons contactButtonsForSelection{false, false, true, true};
inline constexpr ContactButtons contactButtonsAfterDelete{true, false, false, true};

// nameStored / numberStored: whether some contact has that name / number
// (not necessarily the same contact).
constexpr ContactButtons contactButtonsAfterEdit(bool nameEmpty, bool numberEmpty, bool numberEditedLast,
                                                 bool nameStored, bool numberStored)
{
    if (numberEmpty)
        return {};
    if (nameEmpty)
        return {false, false, false, true};
    if (nameStored && numberStored)
        return contactButtonsForSelection;
    const bool keyStored = numberEditedLast ? nameStored : numberStored;
    return keyStored ? ContactButtons{false, true, false, true} : ContactButtons{true, false, false, true};
}
