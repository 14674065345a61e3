/*
 * Keeps the account list in step with the "accounts" part of the settings store and picks the
 * account in use. loadAccounts builds the list, one object for each child group, and the lookups
 * hand out plain pointers into it. Prefs owns the objects, so a pointer lasts until its account is
 * removed, the list is loaded again or Prefs goes away. Adding an account or choosing a default
 * changes memory only; a save method has to follow to make it last.
 */
#include "prefs.h"

#include "childgroups.h"

#include <QSettings>

#include <algorithm>

namespace {
const QString builtInAccountId = QStringLiteral("Default_Account");
}

void Prefs::loadAccounts()
{
    const QStringList groups = sortedChildGroups(QStringLiteral("accounts"));
    // The id is a value beside the account groups and may name none of them;
    // currentAccountOrBuiltIn settles that later.
    m_defaultAccountId = QSettings().value(QStringLiteral("accounts/defaultAccountId"),
                                           QStringLiteral("0")).toString();
    m_accounts.clear();
    for (const QString &group : groups) {
        auto account = std::make_unique<Account>(group);
        account->load();
        m_accounts.push_back(std::move(account));
    }
}

int Prefs::addAccount(const QString &id)
{
    // An id already listed is not refused, so look it up first, as currentAccountOrBuiltIn does.
    // Growing the vector moves only the unique_ptrs, so Account pointers handed out earlier stay
    // good.
    m_accounts.push_back(std::make_unique<Account>(id));
    return int(m_accounts.size()) - 1;
}

Account *Prefs::account(int index) const
{
    if (index < 0 || size_t(index) >= m_accounts.size())
        return nullptr;
    return m_accounts[size_t(index)].get();
}

QList<Account *> Prefs::accounts() const
{
    QList<Account *> list;
    list.reserve(qsizetype(m_accounts.size()));
    for (const auto &account : m_accounts)
        list.append(account.get());
    return list;
}

Account *Prefs::findAccount(const QString &id) const
{
    for (const auto &account : m_accounts) {
        if (account->id() == id)
            return account.get();
    }
    return nullptr;
}

bool Prefs::removeAccount(const QString &id)
{
    const auto it = std::find_if(m_accounts.begin(), m_accounts.end(),
                                 [&id](const auto &account) { return account->id() == id; });
    if (it == m_accounts.end())
        return false;
    (*it)->remove();
    // Erasing destroys the object, so its own remove() has to run before this.
    m_accounts.erase(it);
    return true;
}

// What the user named the account; whom it logs in as where the name is
// missing or shared (every new account is called "Default").
QString Prefs::accountLabel(const Account &account) const
{
    const QList<Account *> accounts = this->accounts();
    const QString alias = account.alias();
    // A listed account counts itself, so shared means 2 or more: with two accounts called
    // "Default", the one with username "bob" is labelled "Default (bob)".
    const bool shared = std::count_if(accounts.cbegin(), accounts.cend(),
                                      [&alias](const Account *other) { return other->alias() == alias; }) > 1;
    if (!alias.isEmpty() && !shared)
        return alias;
    const QString user = account.username().isEmpty() ? account.id() : account.username();
    return alias.isEmpty() ? user : alias + QStringLiteral(" (") + user + QLatin1Char(')');
}

void Prefs::saveDefaultAccountId()
{
    QSettings().setValue(QStringLiteral("/accounts/defaultAccountId"), m_defaultAccountId);
}

bool Prefs::saveAccount(int index)
{
    Account *entry = account(index);
    return entry && entry->save();
}

Account *Prefs::currentAccountOrBuiltIn()
{
    if (Account *current = findAccount(m_defaultAccountId))
        return current;

    // A stored "Default_Account" that "defaultAccountId" no longer names is
    // chosen again; creating it anew would list one id twice and write the
    // built-in values over what the user stored.
    if (Account *stored = findAccount(builtInAccountId)) {
        setDefaultAccountId(builtInAccountId);
        saveAll();
        return stored;
    }

    const int index = addAccount(builtInAccountId);
    Account *current = account(index);
    setDefaultAccountId(current->id());
    saveAccount(index);
    saveAll();
    return current;
}
