#include "iaxwrapper.h"

#include "prefs.h"

void IaxWrapper::registerWithServer()
{
    if (!m_processing)
        start_iax_client();
    // Who may call in follows the settings, which may just have changed.
    iaxc_set_accept_from(m_prefs->acceptCallsFromAnyone() ? IAXC_ACCEPT_FROM_ANYONE : IAXC_ACCEPT_FROM_SERVERS);
    registerMultipleAccounts();
    m_registered = true;
}

void IaxWrapper::registerMultipleAccounts()
{
    // Accounts may have been reloaded, changed or switched off since the last
    // round; what the library still refreshes from then goes first.
    const QList<int> previous = m_liveRegistrations;
    for (int registrationId : previous)
        releaseRegistration(registrationId);
    const QList<Account *> accounts = m_prefs->accounts();
    for (Account *account : accounts)
        registerAccount(account);
    // Incoming calls are challenged before they ring: those on a registration
    // follow its account (registerAccount), direct calls the current account's
    // encryption from now on (calls placed set their own).
    if (const Account *current = m_prefs->findAccount(m_prefs->defaultAccountId()))
        iaxc_set_encryption(encryptionMode(current->encryption()));
}

int IaxWrapper::registerAccount(Account *account)
{
    releaseRegistration(account->registrationId());
    const QByteArray username = account->username().toLatin1();
    const QByteArray password = account->password().toLatin1();
    const QByteArray server = account->server().toLatin1();
    if (!account->registerAccount() || server.isEmpty()) {
        account->setRegistrationId(-1);
        return -1;
    }
    const int registrationId = iaxc_register(username.constData(), password.constData(),
                                             server.constData());
    account->setRegistrationId(registrationId);
    // A server the library cannot read gets no request and so never an
    // answer; saying "requested" would leave the display waiting forever.
    if (registrationId < 0) {
        emit signalRegistrationNotSent(account);
        return registrationId;
    }
    // Calls that come in on it are challenged (or refused in clear) as the account says.
    iaxc_set_registration_encryption(registrationId, encryptionMode(account->encryption()));
    m_liveRegistrations.append(registrationId);
    emit signalRegistrationRequested(account);
    return registrationId;
}

int IaxWrapper::unregisterAccount(Account *account)
{
    const int registrationId = account->registrationId();
    if (registrationId == -1)
        return -1;
    const int result = iaxc_unregister(registrationId);
    m_liveRegistrations.removeOne(registrationId);
    account->setRegistrationState(0);
    return result;
}

void IaxWrapper::releaseRegistration(int registrationId)
{
    if (m_liveRegistrations.removeOne(registrationId))
        iaxc_unregister(registrationId);
}

void IaxWrapper::disconnectFromServer()
{
    const QList<Account *> accounts = m_prefs->accounts();
    for (Account *account : accounts) {
        if (m_liveRegistrations.contains(account->registrationId()))
            unregisterAccount(account);
    }
    const QList<int> leftOver = m_liveRegistrations;
    for (int registrationId : leftOver)
        releaseRegistration(registrationId);
    m_registered = false;
    emit signalUnregistered();
}

void IaxWrapper::unregisterFromServer()
{
    const QList<Account *> accounts = m_prefs->accounts();
    for (Account *account : accounts) {
        // A registration still waiting for its first answer is released too:
        // the server would otherwise keep the phone registered after it quit.
        const bool live = m_liveRegistrations.contains(account->registrationId());
        if (!live && (!account->registerAccount() || account->registrationState() == 0))
            continue;
        unregisterAccount(account);
        disconnect(account, &Account::signalRegistrationAccepted, nullptr, nullptr);
        disconnect(account, &Account::signalRegistrationConnecting, nullptr, nullptr);
        disconnect(account, &Account::signalRegistrationInactive, nullptr, nullptr);
        disconnect(account, &Account::signalRegistrationRejected, nullptr, nullptr);
        disconnect(account, &Account::signalRegistrationTimeout, nullptr, nullptr);
    }
    // What is left belongs to accounts reloaded or removed since they registered.
    const QList<int> leftOver = m_liveRegistrations;
    for (int registrationId : leftOver)
        releaseRegistration(registrationId);
    stop_iax_client();
    m_registered = false;
    emit signalUnregistered();
}

Account *IaxWrapper::findAccountByRegistrationId(int registrationId) const
{
    // -1 marks an account without a registration; no reply belongs to it.
    if (registrationId < 0)
        return nullptr;
    const QList<Account *> accounts = m_prefs->accounts();
    for (Account *account : accounts) {
        if (account->registrationId() == registrationId)
            return account;
    }
    return nullptr;
}

int IaxWrapper::accountIndexForId(const QString &accountId) const
{
    const QList<Account *> accounts = m_prefs->accounts();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts[i]->id() == accountId)
            return int(i);
    }
    return 0;
}
