/*
 * Performs one directory search over libldap: set up the handle, bind if a bind DN is set, send
 * the search and hand over each person's numbers as the replies arrive. It runs on the caller's
 * thread and blocks until the search ends. Replies to the bind and the search both come through
 * next(), which polls in short steps so that it can notice a cancel or the deadline. Handles and
 * messages are owned by smart pointers, so early returns release them.
 */
#include "ldapquery.h"

#include "card.h"
#include "textclean.h"

#include <ldap.h>

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace {

// Bounds how long a cancel goes unnoticed while waiting for a reply.
constexpr int pollMilliseconds = 100;

struct Unbind
{
    void operator()(LDAP *ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};
using Connection = std::unique_ptr<LDAP, Unbind>;

struct FreeMessage
{
    void operator()(LDAPMessage *message) const { ldap_msgfree(message); }
};
using Message = std::unique_ptr<LDAPMessage, FreeMessage>;

QString cleaned(const berval *value, std::size_t maxChars)
{
    // Values carry their own length and need not end in NUL, so the length is passed along.
    const std::string text = contacts::cleanText(std::string_view(value->bv_val, value->bv_len), maxChars);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The first value of the first name attribute the entry has; all values of
// every number attribute.
QList<DirectoryEntry> entriesOf(LDAP *ld, LDAPMessage *entry, const DirectorySettings &settings)
{
    QString name;
    for (const QString &attribute : settings.nameAttributes) {
        berval **values = ldap_get_values_len(ld, entry, attribute.toUtf8().constData());
        // The result is null when the entry lacks the attribute, otherwise an array that ends with
        // a null pointer.
        if (values && values[0])
            name = cleaned(values[0], contacts::limits::nameChars);
        ldap_value_free_len(values);
        // A value that is empty after cleaning counts as missing, and the next attribute gets its
        // turn.
        if (!name.isEmpty())
            break;
    }
    QList<DirectoryEntry> entries;
    for (const QString &attribute : settings.numberAttributes) {
        berval **values = ldap_get_values_len(ld, entry, attribute.toUtf8().constData());
        // The limit covers all number attributes together, since the list keeps growing across
        // them; attributes listed first win.
        for (int i = 0; values && values[i] && entries.size() < int(contacts::limits::phonesPerCard); ++i) {
            const QString number = cleaned(values[i], contacts::limits::numberChars);
            if (!number.isEmpty())
                entries.append({name.isEmpty() ? number : name, number, attribute});
        }
        ldap_value_free_len(values);
    }
    return entries;
}

class Search
{
public:
    Search(const DirectorySettings &settings, const std::atomic<bool> &cancelled)
        : m_settings(settings)
        , m_cancelled(cancelled)
    {
        // Started once, so connecting, binding and searching share one deadline instead of getting
        // one each.
        m_clock.start();
    }

    LdapOutcome run(const QString &filter, const std::function<void(const QList<DirectoryEntry> &)> &found)
    {
        LDAP *raw = nullptr;
        // This only reads the URL and makes the handle; the connection is opened by the first
        // request, so an unreachable server shows up later.
        if (ldap_initialize(&raw, m_settings.url.toUtf8().constData()) != LDAP_SUCCESS || !raw)
            return {LdapOutcome::Ending::Failed, QStringLiteral("the URL is not an LDAP URL")};
        m_ld.reset(raw);
        configure();
        // Without a bind DN the search goes out anonymously, which LDAPv3 allows without a bind.
        if (!m_settings.bindDn.isEmpty()) {
            const LdapOutcome bound = bind();
            if (bound.ending != LdapOutcome::Ending::Done)
                return bound;
        }
        return search(filter, found);
    }

private:
    void configure()
    {
        const int version = LDAP_VERSION3;
        ldap_set_option(m_ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);
        // Referrals are not followed, so the search does not wander off to other servers.
        ldap_set_option(m_ld.get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
        // Connecting is the one step that blocks: it must end by the deadline too.
        const timeval connectLimit{m_settings.timeoutSeconds, 0};
        ldap_set_option(m_ld.get(), LDAP_OPT_NETWORK_TIMEOUT, &connectLimit);
    }

    LdapOutcome failure(int code) const
    {
        // Separates a server that cannot be reached from one that answered with an error, as the
        // user gets a different message for each.
        if (code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR)
            return {LdapOutcome::Ending::Unreachable, QString::fromUtf8(ldap_err2string(code))};
        if (code == LDAP_TIMEOUT)
            return {LdapOutcome::Ending::TimedOut, {}};
        return {LdapOutcome::Ending::Failed, QString::fromUtf8(ldap_err2string(code))};
    }

    int lastError() const
    {
        // The value that remains if the library cannot supply a code.
        int code = LDAP_OTHER;
        ldap_get_option(m_ld.get(), LDAP_OPT_RESULT_CODE, &code);
        return code;
    }

    // The next message of the operation; null at the deadline, on cancel or on error (then *ending says which).
    Message next(int messageId, LdapOutcome *ending)
    {
        // Checked before the clock, so a search that is both cancelled and late ends as Cancelled.
        while (!m_cancelled) {
            // Widened before multiplying, so a large number of seconds does not overflow an int.
            if (m_clock.elapsed() >= qint64(m_settings.timeoutSeconds) * 1000) {
                // Tells the server that the answer is no longer wanted.
                ldap_abandon_ext(m_ld.get(), messageId, nullptr, nullptr);
                *ending = {LdapOutcome::Ending::TimedOut, {}};
                return nullptr;
            }
            // 100 ms is 100000 microseconds, which fits the field; a step of a second or more
            // would have to use the seconds field.
            timeval poll{0, pollMilliseconds * 1000};
            LDAPMessage *message = nullptr;
            // LDAP_MSG_ONE returns each entry as it arrives instead of the whole result at the
            // end. A return of 0 means the poll ran out, and the loop goes round again.
            const int type = ldap_result(m_ld.get(), messageId, LDAP_MSG_ONE, &poll, &message);
            if (type > 0)
                return Message(message);
            if (type < 0) {
                *ending = failure(lastError());
                return nullptr;
            }
        }
        ldap_abandon_ext(m_ld.get(), messageId, nullptr, nullptr);
        *ending = {LdapOutcome::Ending::Cancelled, {}};
        return nullptr;
    }

    int resultCode(LDAPMessage *message) const
    {
        int code = LDAP_OTHER;
        // The final 0 leaves the message alone, because the caller's Message frees it.
        ldap_parse_result(m_ld.get(), message, &code, nullptr, nullptr, nullptr, nullptr, 0);
        return code;
    }

    LdapOutcome bind()
    {
        // A named buffer, because berval points into it and it has to last until the request is
        // sent.
        QByteArray password = m_settings.password.toUtf8();
        berval credentials{ber_len_t(password.size()), password.data()};
        int messageId = 0;
        const int sent = ldap_sasl_bind(m_ld.get(), m_settings.bindDn.toUtf8().constData(), LDAP_SASL_SIMPLE,
                                        &credentials, nullptr, nullptr, &messageId);
        if (sent != LDAP_SUCCESS)
            return failure(sent);
        LdapOutcome ending;
        const Message reply = next(messageId, &ending);
        if (!reply)
            return ending;
        const int code = resultCode(reply.get());
        // These codes mean that the DN or the password was not accepted; other errors go through
        // failure().
        if (code == LDAP_INVALID_CREDENTIALS || code == LDAP_INVALID_DN_SYNTAX || code == LDAP_INAPPROPRIATE_AUTH)
            return {LdapOutcome::Ending::Refused, QString::fromUtf8(ldap_err2string(code))};
        return code == LDAP_SUCCESS ? LdapOutcome{} : failure(code);
    }

    LdapOutcome search(const QString &filter, const std::function<void(const QList<DirectoryEntry> &)> &found)
    {
        std::vector<QByteArray> names;
        for (const QString &attribute : m_settings.nameAttributes + m_settings.numberAttributes)
            names.push_back(attribute.toUtf8());
        std::vector<char *> attributes;
        // Pointers are taken only when the list of names is complete, and they stay valid because
        // names lives as long as the request needs them. The library finds the end of the array by
        // its null pointer.
        for (QByteArray &name : names)
            attributes.push_back(name.data());
        attributes.push_back(nullptr);
        timeval serverLimit{m_settings.timeoutSeconds, 0};
        int messageId = 0;
        // The 0 after the attributes asks for values as well as attribute names. The time and size
        // limits here are requests to the server; next() and the count below apply them on this
        // side too.
        const int sent = ldap_search_ext(m_ld.get(), m_settings.baseDn.toUtf8().constData(), LDAP_SCOPE_SUBTREE,
                                         filter.toUtf8().constData(), attributes.data(), 0, nullptr, nullptr,
                                         &serverLimit, maxDirectoryPeople, &messageId);
        if (sent != LDAP_SUCCESS)
            return failure(sent);
        for (int people = 0;;) {
            LdapOutcome ending;
            const Message reply = next(messageId, &ending);
            if (!reply)
                return ending;
            const int type = ldap_msgtype(reply.get());
            // Counts people, not numbers, and includes those without a number. Entries beyond the
            // limit are read and dropped, so the loop still reaches the final result.
            if (type == LDAP_RES_SEARCH_ENTRY && people++ < maxDirectoryPeople) {
                const QList<DirectoryEntry> entries = entriesOf(m_ld.get(), reply.get(), m_settings);
                // Called on the thread that runs the search, once for each person with at least
                // one number.
                if (!entries.isEmpty())
                    found(entries);
            } else if (type == LDAP_RES_SEARCH_RESULT) {
                const int code = resultCode(reply.get());
                // A full page of results is an answer, not a failure.
                return code == LDAP_SUCCESS || code == LDAP_SIZELIMIT_EXCEEDED ? LdapOutcome{} : failure(code);
            }
        }
    }

    // Both are references, so the caller's settings and flag must outlive the search.
    const DirectorySettings &m_settings;
    const std::atomic<bool> &m_cancelled;
    QElapsedTimer m_clock;
    Connection m_ld;
};

} // namespace

LdapOutcome runLdapSearch(const DirectorySettings &settings, const QString &filter,
                          const std::function<void(const QList<DirectoryEntry> &)> &found,
                          const std::atomic<bool> &cancelled)
{
    // The Search is a temporary, so its connection is closed before this function returns.
    return Search(settings, cancelled).run(filter, found);
}
