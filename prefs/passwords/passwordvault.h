#pragma once

#include <QString>

// Turns an account password into the form that may be written to the settings
// store, and back. The stored form is one of:
//   ""                           no password;
//   "vesk-keyring:" + key        the password is in the OS password store;
//   "vesk-aes256gcm:" + base64   sealed with AES-256-GCM under the user key file;
//   anything else                a clear-text value from an older store, read as is
//                                and replaced by a protected form at the next save.
// Where the password goes is chosen by VESK_PASSWORD_STORE: "file" forces the
// key file; otherwise the OS password store is tried first and the key file
// takes over when it does not answer.
class PasswordVault
{
public:
    struct Revealed {
        QString password;
        bool ok = false; // false: the stored form could not be opened
    };

    // The stored form, or an empty text when the password could not be
    // protected (it is then not stored at all, never stored in clear).
    static QString protect(const QString &accountId, const QString &password);

    static Revealed reveal(const QString &accountId, const QString &stored);

    // The account is gone: its password leaves the OS password store too.
    static void forget(const QString &accountId);
};
