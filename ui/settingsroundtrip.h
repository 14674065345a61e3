#pragma once

class Account;
class Prefs;
class SettingsDialog;

// How the settings dialog's widgets stand for the current account and the
// preferences. Nothing is checked: the widgets take and give what there is.

// Fills a new dialog. The device lists are read from the library here, and
// again whenever the library reports devices plugged in or out while the
// dialog is shown; the boxes keep what the user has picked.
void fillSettingsDialog(SettingsDialog &dialog, const Account &account, Prefs &prefs);

// Copies the widgets into the account and the preferences, without saving.
void takeSettingsFromDialog(const SettingsDialog &dialog, Account &account, Prefs &prefs);

// Silence suppression is on for any threshold of 0 or more; turning it on
// stores 1, turning it off -99.
constexpr bool silenceSuppressionOn(int silenceThreshold)
{
    return silenceThreshold >= 0;
}
constexpr int silenceThresholdFor(bool suppressionOn)
{
    return suppressionOn ? 1 : -99;
}
