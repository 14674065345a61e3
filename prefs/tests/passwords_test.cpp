/*
 * Tests how account passwords are stored and read back, sealed with a key file or held in the
 * keyring. Accounts are saved and loaded through Account or Prefs, while the helpers look at the
 * raw settings value, the settings file and the key file to see what really reached the disk. The
 * settings, the key file and the VESK_PASSWORD_STORE variable are shared by the tests, and init()
 * resets all three. Cases that need a running Secret Service, or need none, skip themselves
 * according to secretServiceRunning().
 */
#include "prefs.h"
#include "userkeyfile.h"
#include "storetestmain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

// Passwords are compared with QVERIFY, never QCOMPARE, so that a failure
// does not print them.
namespace {

// Marks a sealed value in the settings; what follows the tag is base64, which badStoredData
// decodes to damage single bytes.
const QString sealedTag = QStringLiteral("vesk-aes256gcm:");

QString passwordKey(const QString &id)
{
    return QStringLiteral("/accounts/") + id + QStringLiteral("/password");
}

// Returns the value as stored, tag included and unopened; loadedPassword gives the opened password
// instead.
QString storedPassword(const QString &id)
{
    return QSettings().value(passwordKey(id)).toString();
}

// QVERIFY returns from this helper only, so after a failed save the calling test still goes on.
// The username gives badStoredData something to check besides the password.
void saveAccount(const QString &id, const QString &password)
{
    Account account(id);
    account.setUsername(QStringLiteral("user-") + id);
    account.setPassword(password);
    QVERIFY(account.save());
}

// Uses a new Account, so the password has to come from the store and not from the memory of the
// object that saved it.
QString loadedPassword(const QString &id)
{
    Account account(id);
    account.load();
    return account.password();
}

QByteArray settingsFileText()
{
    QSettings settings;
    // Writes pending changes out first; otherwise the file could still lack the value just saved,
    // and a search for clear text in it would prove nothing.
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies every key and value, so that comparing two snapshots shows an added, removed or changed
// entry alike.
QMap<QString, QVariant> storeSnapshot()
{
    QSettings settings;
    QMap<QString, QVariant> snapshot;
    for (const QString &key : settings.allKeys())
        snapshot.insert(key, settings.value(key));
    return snapshot;
}

// Gives an empty array when the key file is missing or is a folder, so a before and after
// comparison also shows whether a key file has newly appeared.
QByteArray keyFileBytes()
{
    QFile file(UserKeyFile::path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool secretServiceRunning()
{
    return qEnvironmentVariable("VESK_TEST_SECRET_SERVICE") == QLatin1String("1");
}

} // namespace

class PasswordsTest : public QObject
{
    Q_OBJECT

private slots:

    // Runs before each test and each data row. QFile::remove can't delete a folder, so
    // removeRecursively clears the one that the "keyfolder" row leaves at the key path. The
    // variable is set again here because some tests unset it.
    void init()
    {
        QSettings().clear();
        const QString key = UserKeyFile::path();
        QFile::remove(key);
        QDir(key).removeRecursively();
        qputenv("VESK_PASSWORD_STORE", "file");
    }

    // Runs first: nothing has asked the keyring yet in this process.
    void deadKeyringFallsBackToFile()
    {
        if (secretServiceRunning())
            QSKIP("a Secret Service is running here; this case needs none");
        // Without the variable the keyring is tried first, as keyringRoundTrip shows; with none to
        // reach, the password must end up sealed in the settings.
        qunsetenv("VESK_PASSWORD_STORE");
        saveAccount(QStringLiteral("A"), QStringLiteral("fallback-pass"));
        QVERIFY(storedPassword(QStringLiteral("A")).startsWith(sealedTag));
        QVERIFY(loadedPassword(QStringLiteral("A")) == QStringLiteral("fallback-pass"));
    }

    // The non-ASCII password has 10 characters but 14 bytes in UTF-8, so mixing up the two lengths
    // would damage it. The long one ends in "tail" to show up a cut at the end.
    void fileKeyRoundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "s3cret-pass";
        QTest::newRow("non-ASCII") << QString::fromUtf8("p\u00e4ssw\u00f6rd-\u20ac");
        QTest::newRow("long") << QString(300, QLatin1Char('x')) + QStringLiteral("tail");
    }

    void fileKeyRoundTrip()
    {
        QFETCH(QString, password);
        saveAccount(QStringLiteral("Acc"), password);
        QVERIFY(storedPassword(QStringLiteral("Acc")).startsWith(sealedTag));
        QVERIFY(!settingsFileText().contains(password.toUtf8()));

        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(UserKeyFile::path()).constData(), &info), 0);
        // The mask strips the file type bits from st_mode and leaves the permissions: read and
        // write for the owner, nothing for others.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(keyFileBytes().size(), 32);

        QVERIFY(loadedPassword(QStringLiteral("Acc")) == password);
    }

    // A value without a tag is taken as the password itself. Loading must come before saving,
    // since save() can only seal the password the account holds in memory.
    void clearTextAcceptedAndReplaced()
    {
        QSettings().setValue(passwordKey(QStringLiteral("Legacy")), QStringLiteral("plain-old-pass"));
        Account account(QStringLiteral("Legacy"));
        account.load();
        QVERIFY(account.password() == QStringLiteral("plain-old-pass"));
        QVERIFY(account.save());
        QVERIFY(storedPassword(QStringLiteral("Legacy")).startsWith(sealedTag));
        QVERIFY(!settingsFileText().contains("plain-old-pass"));
        QVERIFY(loadedPassword(QStringLiteral("Legacy")) == QStringLiteral("plain-old-pass"));
    }

    void emptyPasswordStoredEmpty()
    {
        saveAccount(QStringLiteral("None"), QString());
        QVERIFY(storedPassword(QStringLiteral("None")).isEmpty());
        QVERIFY(loadedPassword(QStringLiteral("None")).isEmpty());
    }

    // Damage to one stored value must leave the other account readable, while damage to the key
    // file they share shuts out both. With the file missing a new key can still be made, so a new
    // password can be stored; a short file or a folder in its place prevents that.
    void badStoredData_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("otherAccountOpens");
        QTest::addColumn<bool>("newPasswordStorable");
        QTest::newRow("flipped ciphertext byte") << "flip" << true << true;
        QTest::newRow("not base64") << "garbage" << true << true;
        QTest::newRow("truncated ciphertext") << "truncate" << true << true;
        QTest::newRow("another account's ciphertext") << "swap" << true << true;
        QTest::newRow("keyring entry out of reach") << "keyring" << true << true;
        QTest::newRow("key file missing") << "nokey" << false << true;
        QTest::newRow("key file too short") << "shortkey" << false << false;
        QTest::newRow("key file is a folder") << "keyfolder" << false << false;
    }

    void badStoredData()
    {
        QFETCH(QString, damage);
        QFETCH(bool, otherAccountOpens);
        QFETCH(bool, newPasswordStorable);
        const QString bad = QStringLiteral("Bad");
        const QString other = QStringLiteral("Other");
        saveAccount(bad, QStringLiteral("right-pass"));
        saveAccount(other, QStringLiteral("other-pass"));

        QSettings settings;
        const QString sealed = storedPassword(bad);
        QByteArray blob = QByteArray::fromBase64(sealed.mid(sealedTag.size()).toLatin1());
        if (damage == "flip") {
            // One changed bit still gives valid base64, so only the authentication check of
            // AES-GCM can notice it. The result must be an empty password, not a slightly wrong
            // one.
            blob[blob.size() / 2] = char(blob[blob.size() / 2] ^ 0x01);
            settings.setValue(passwordKey(bad), sealedTag + QString::fromLatin1(blob.toBase64()));
        } else if (damage == "garbage") {
            settings.setValue(passwordKey(bad), sealedTag + QStringLiteral("*** not base64 ***"));
        } else if (damage == "truncate") {
            // Valid base64, but it decodes to only three bytes, too few to hold a sealed password.
            settings.setValue(passwordKey(bad), sealedTag + QStringLiteral("AAAA"));
        } else if (damage == "swap") {
            // This value is intact and sealed with the same key, yet it must not open here: a
            // sealed password is tied to its account.
            settings.setValue(passwordKey(bad), storedPassword(other));
        } else if (damage == "keyring") {
            settings.setValue(passwordKey(bad), QStringLiteral("vesk-keyring:Bad"));
        } else if (damage == "nokey") {
            QVERIFY(QFile::remove(UserKeyFile::path()));
        } else if (damage == "shortkey") {
            QFile key(UserKeyFile::path());
            QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write("short");
        } else if (damage == "keyfolder") {
            QVERIFY(QFile::remove(UserKeyFile::path()));
            QVERIFY(QDir().mkpath(UserKeyFile::path()));
        }
        settings.sync();
        // Taken after the damage and before loading, so the comparisons below show that neither
        // loading nor saving an empty password touches the store or the key file.
        const QMap<QString, QVariant> before = storeSnapshot();
        const QByteArray keyBefore = keyFileBytes();

        Prefs prefs;
        prefs.loadAll();
        QCOMPARE(prefs.accounts().size(), 2);
        Account *damaged = prefs.findAccount(bad);
        QVERIFY(damaged);
        QCOMPARE(damaged->username(), QStringLiteral("user-Bad"));
        QVERIFY(damaged->password().isEmpty());
        // Comparing two bools covers the rows where the password must open and those where it must
        // not, and prints no password on failure.
        QCOMPARE(prefs.findAccount(other)->password() == QStringLiteral("other-pass"), otherAccountOpens);
        QCOMPARE(storeSnapshot(), before);

        // Saving without a new password keeps what was stored for a later try,
        // also when the settings dialog hands back the empty one it showed.
        damaged->setPassword(QString());
        QVERIFY(damaged->save());
        QCOMPARE(storeSnapshot(), before);
        QCOMPARE(keyFileBytes(), keyBefore);

        damaged->setPassword(QStringLiteral("new-pass"));
        QVERIFY(damaged->save());
        QVERIFY(!settingsFileText().contains("new-pass"));
        QCOMPARE(loadedPassword(bad) == QStringLiteral("new-pass"), newPasswordStorable);
        // save() returns true even when the password can't be sealed; the entry is then left
        // empty, with neither the old value nor clear text in it.
        if (!newPasswordStorable)
            QVERIFY(storedPassword(bad).isEmpty());
        QCOMPARE(settings.value(QStringLiteral("/accounts/Other/username")).toString(),
                 QStringLiteral("user-Other"));
    }

    void keyringRoundTrip()
    {
        if (!secretServiceRunning())
            QSKIP("no Secret Service in this run; passwords_keyring_test covers this case");
        qunsetenv("VESK_PASSWORD_STORE");
        saveAccount(QStringLiteral("Kr"), QStringLiteral("keyring-pass"));
        // The settings hold only a marker with the account id. The password is in the keyring, so
        // no key file may be created either.
        QCOMPARE(storedPassword(QStringLiteral("Kr")), QStringLiteral("vesk-keyring:Kr"));
        QVERIFY(!QFile::exists(UserKeyFile::path()));
        QVERIFY(!settingsFileText().contains("keyring-pass"));
        QVERIFY(loadedPassword(QStringLiteral("Kr")) == QStringLiteral("keyring-pass"));

        // Clearing the password takes it out of the keyring as well.
        saveAccount(QStringLiteral("Kr"), QString());
        QVERIFY(storedPassword(QStringLiteral("Kr")).isEmpty());
        // Puts the marker back by hand so that loading asks the keyring again; an empty answer
        // shows that the entry itself is gone, not just the marker.
        QSettings().setValue(passwordKey(QStringLiteral("Kr")), QStringLiteral("vesk-keyring:Kr"));
        QVERIFY(loadedPassword(QStringLiteral("Kr")).isEmpty());
    }

    // A marker that leads to no entry costs only the password: the account must still be listed
    // with its username.
    void keyringWithoutEntryGivesEmptyPassword()
    {
        if (!secretServiceRunning())
            QSKIP("no Secret Service in this run; passwords_keyring_test covers this case");
        qunsetenv("VESK_PASSWORD_STORE");
        QSettings settings;
        settings.setValue(passwordKey(QStringLiteral("Gone")), QStringLiteral("vesk-keyring:Gone"));
        settings.setValue(QStringLiteral("/accounts/Gone/username"), QStringLiteral("kept"));
        settings.sync();
        Prefs prefs;
        prefs.loadAccounts();
        QCOMPARE(prefs.accounts().size(), 1);
        QCOMPARE(prefs.account(0)->username(), QStringLiteral("kept"));
        QVERIFY(prefs.account(0)->password().isEmpty());
    }
};

VESK_STORE_TEST_MAIN(PasswordsTest)
#include "passwords_test.moc"
