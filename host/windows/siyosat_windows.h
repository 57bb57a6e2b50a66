#pragma once

namespace zumrak::host {

// The per-user policies that empty the Ctrl+Alt+Del screen while an exam is locked: Task
// Manager, Lock and Change a password (Policies\System), and Sign out (Policies\Explorer), each
// set to 1 under HKEY_CURRENT_USER. Switching user has no per-user policy (HideFastUserSwitching
// is a machine policy in HKEY_LOCAL_MACHINE, which a station running as the user cannot write);
// a switch disconnects the session, which the lock reports as "sessiya".
//
// Crash-safe: before any value changes, what each one was (its type and data, or that it was
// absent) and which policy keys did not exist are written under the station's own key
// (`siyosatYozuviKaliti`), marked complete and flushed. Putting them back writes each value as it
// was (an absent one is removed, a key the lock made is removed when empty) and only then
// removes the record, so a station that died while locked puts them back at its next start.

inline constexpr const wchar_t* siyosatYozuviKaliti =
    L"Software\\uz.zumrak\\zumrak_exam\\QulfSiyosati";

struct SiyosatQiymati {
    const wchar_t* kalit;  // under HKEY_CURRENT_USER
    const wchar_t* nom;
};
inline constexpr SiyosatQiymati ctrlAltDelSiyosatlari[] = {
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", L"DisableTaskMgr"},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", L"DisableLockWorkstation"},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", L"DisableChangePassword"},
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", L"NoLogoff"},
};

// Records the values (unless a complete record is already there: it holds the originals) and
// sets each to 1. False when the record could not be written (nothing is changed then) or a
// value could not be set.
bool ctrlAltDelniYop();

// Puts back what the record holds and removes it; true with nothing to do when there is none.
// False when something could not be put back: the record stays for the next try.
bool ctrlAltDelniTikla();

}  // namespace zumrak::host
