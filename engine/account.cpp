/*
 * Keeps one account's settings and registration state, and moves the settings to and from
 * QSettings under keys built from the account's id. load() passes the codec list, encryption and
 * auto-answer time through their setters, so unusable stored values fall back to defaults there.
 * The password goes through PasswordVault instead; stored text that cannot be opened is kept aside
 * and written back by save(). Changes of registration state and message counts are announced by
 * signals that carry the account.
 */
#include "account.h"

#include "common/codec_table.h"
#include "passwordvault.h"
#include "serverdefaults.h"
#include "settingspaths.h"

#include <QDateTime>
#include <QSettings>

namespace {

constexpr const char *section = "/accounts/";

int accountCounter = 0;

// The counter moves on even when an id is given. It keeps accounts made within the same second
// apart: second 1700000000 with count 3 gives "17000000003".
QString idOrGenerated(const QString &id)
{
    const int count = accountCounter++;
    if (!id.isEmpty())
        return id;
    return QString::number(quint64(QDateTime::currentSecsSinceEpoch())) + QString::number(count);
}

} // namespace

// These are a new account's values; load() replaces all of them but the id.
Account::Account(const QString &id)
    : m_id(idOrGenerated(id))
    , m_alias(QStringLiteral("Default"))
    , m_server(ServerDefaults::newAccountAddress())
    , m_callerIdNumber(QStringLiteral("12345678"))
    , m_codecs(newAccountCodecs())
    , m_encryption(QStringLiteral("offered"))
{
}

const QStringList &Account::encryptionValues()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList values = {QStringLiteral("off"), QStringLiteral("offered"), QStringLiteral("required")};
    return values;
}

const QStringList &Account::defaultCodecs()
{
    static const QStringList names = [] {
        QStringList list;
        // The size is passed along, so the table's names need no terminating NUL.
        for (const iax::CodecInfo &codec : iax::kCodecs)
            list.append(QString::fromLatin1(codec.name.data(), qsizetype(codec.name.size())));
        return list;
    }();
    return names;
}

namespace {

// Puts the codec in front and leaves the others in their relative order: with defaults a, b, c,
// the codec b gives b, a, c.
QStringList firstThenDefaults(const QString &codec)
{
    QStringList order{codec};
    for (const QString &name : Account::defaultCodecs())
        if (name != codec)
            order.append(name);
    return order;
}

} // namespace

QStringList Account::newAccountCodecs()
{
    return firstThenDefaults(QStringLiteral("ulaw"));
}

void Account::setCodec(const QString &codec)
{
    m_codecs = firstThenDefaults(codec);
}

// Stored text is not trusted: unknown and repeated names go, and codecs the
// list lacks join at its end, so every codec stays reachable.
void Account::setCodecs(const QStringList &codecs)
{
    QStringList order;
    for (const QString &name : codecs)
        if (defaultCodecs().contains(name) && !order.contains(name))
            order.append(name);
    // With no known name left, the account gets a new account's order, with "ulaw" first, and not
    // the bare default order, which starts with wideband.
    if (order.isEmpty()) {
        m_codecs = newAccountCodecs();
        return;
    }
    for (const QString &name : defaultCodecs())
        if (!order.contains(name))
            order.append(name);
    m_codecs = order;
}

void Account::setEncryption(const QString &encryption)
{
    m_encryption = encryptionValues().contains(encryption) ? encryption : QStringLiteral("offered");
}

Account::~Account() = default;

// save() prefers the unopened stored text for as long as it is held, so clearing it here is what
// lets a newly entered password reach the store.
void Account::setPassword(const QString &password)
{
    // The settings dialog hands back the (empty) password it was shown; only
    // a password actually entered replaces one that could not be opened.
    if (password != m_password)
        m_unopenedStoredPassword.clear();
    m_password = password;
}

void Account::setRegistrationState(int state)
{
    // Stored before the signal goes out, so a slot that asks registrationState() sees the new
    // value. Unlike the message counts, a repeated state is announced again.
    m_registrationState = state;
    switch (state) {
    case 0: emit signalRegistrationInactive(this); break;
    case 1: emit signalRegistrationConnecting(this); break;
    case 2: emit signalRegistrationAccepted(this); break;
    case 3: emit signalRegistrationRejected(this); break;
    case 4: emit signalRegistrationTimeout(this); break;
    default: break;
    }
}

void Account::setMessageCounts(int newMessages, int oldMessages)
{
    if (newMessages == m_newMessages && oldMessages == m_oldMessages)
        return;
    // Both counts are in place before the one signal, so a slot never sees a new count beside an
    // old one.
    m_newMessages = newMessages;
    m_oldMessages = oldMessages;
    emit signalMessageCountsChanged(this);
}

void Account::setAutoAnswerSeconds(int seconds)
{
    // Values out of range switch the feature off instead of being clamped: 601 becomes 0, not 600.
    m_autoAnswerSeconds = seconds >= 0 && seconds <= maxAutoAnswerSeconds ? seconds : 0;
}

bool Account::save()
{
    QSettings settings;
    if (!settings.isWritable())
        return false;
    const auto key = [this](const char *name) { return SettingsPaths::recordKey(section, m_id, name); };
    // Protecting m_password while unopened text is held would replace the stored password with the
    // one load() was left with.
    const QString storedPassword = m_unopenedStoredPassword.isEmpty()
        ? PasswordVault::protect(m_id, m_password)
        : m_unopenedStoredPassword;
    settings.setValue(key("alias"), m_alias);
    settings.setValue(key("server"), m_server);
    settings.setValue(key("username"), m_username);
    settings.setValue(key("password"), storedPassword);
    settings.setValue(key("callerId"), m_callerId);
    settings.setValue(key("callerIdNumber"), m_callerIdNumber);
    // Repeats the first name of the list below; load() reads it only when "codecs" is absent or
    // empty.
    settings.setValue(key("codec"), codec());
    settings.setValue(key("codecs"), m_codecs.join(QLatin1Char(',')));
    settings.setValue(key("encryption"), m_encryption);
    settings.setValue(key("registerAccount"), m_registerAccount);
    settings.setValue(key("voicemailNumber"), m_voicemailNumber);
    settings.setValue(key("intercomAnswer"), m_intercomAnswer);
    settings.setValue(key("intercomMuted"), m_intercomMuted);
    settings.setValue(key("autoAnswerSeconds"), m_autoAnswerSeconds);
    return true;
}

// Changes only the store and the vault. The object keeps its values, so a later save() would write
// the account back.
void Account::remove() const
{
    if (m_id.isEmpty())
        return; // the group path would name every account
    PasswordVault::forget(m_id);
    QSettings().remove(SettingsPaths::recordGroup(section, m_id));
}

bool Account::load()
{
    QSettings settings;
    // Each key falls back on its own, so a partly stored account still loads.
    const auto read = [this, &settings](const char *name, const QVariant &fallback) {
        return settings.value(SettingsPaths::recordKey(section, m_id, name), fallback);
    };
    m_alias = read("alias", QStringLiteral("Default")).toString();
    m_server = read("server", ServerDefaults::storedAccountHostName()).toString();
    m_username = read("username", QString()).toString();
    const QString storedPassword = read("password", QString()).toString();
    m_callerId = read("callerId", QString()).toString();
    m_callerIdNumber = read("callerIdNumber", QString()).toString();
    // An account stored before the preference list existed keeps its codec first.
    const QString codecs = read("codecs", QString()).toString();
    if (codecs.isEmpty())
        setCodec(read("codec", QStringLiteral("ulaw")).toString());
    else
        setCodecs(codecs.split(QLatin1Char(',')));
    setEncryption(read("encryption", QStringLiteral("offered")).toString());
    m_registerAccount = read("registerAccount", true).toBool();
    m_voicemailNumber = read("voicemailNumber", QString()).toString();
    m_intercomAnswer = read("intercomAnswer", false).toBool();
    m_intercomMuted = read("intercomMuted", true).toBool();
    // Text that is no number reads as 0, which means never.
    setAutoAnswerSeconds(read("autoAnswerSeconds", 0).toInt());

    PasswordVault::Revealed revealed = PasswordVault::reveal(m_id, storedPassword);
    m_password = revealed.password;
    // Success also drops text held from an earlier load, so save() protects the current password
    // again.
    m_unopenedStoredPassword = revealed.ok ? QString() : storedPassword;
    return true;
}
