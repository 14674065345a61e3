/*
 * Turns the text of a link or a number into a CallRequest, or into a sentence saying why it is
 * refused, and then plans how to dial it. parseCallText() picks a parser by scheme, and each
 * parser cuts the text at its delimiters, decodes the percent-escapes and passes the number
 * through numberError(). parseIaxHost() brings link hosts and the account's server into the same
 * form, so that planCall() can compare them with ==.
 */
#include "calllink.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr qsizetype maxNumberLength = 80;
constexpr qsizetype maxUserLength = 64;
constexpr qsizetype maxHostLength = 253;

bool isIaxLink(const QString &text)
{
    return text.startsWith(QLatin1String("iax:"), Qt::CaseInsensitive);
}

bool isPhoneNumberLink(const QString &text)
{
    return text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("callto:"), Qt::CaseInsensitive);
}

bool matchesWhole(const QString &text, const QRegularExpression &pattern)
{
    return pattern.match(text).hasMatch();
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Expects text that is already decoded, so the length limit counts characters as dialled: "%2B49"
// counts as the three characters of "+49". An empty number is tested first to get its own message,
// since the pattern would refuse it as well.
std::optional<QString> numberError(const QString &number)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9+*#._-]+$"));
    if (number.isEmpty())
        return QStringLiteral("the number is missing");
    if (number.size() > maxNumberLength)
        return QStringLiteral("the number is longer than %1 characters").arg(maxNumberLength);
    if (!matchesWhole(number, allowed))
        return QStringLiteral("a number may hold only letters, digits and + * # . _ -");
    return std::nullopt;
}

ParsedCall parseLink(const QString &link)
{
    QString rest = link.mid(4);  // after "iax:"
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    // Tested before decoding, so a number that contains # has to write it as %23:
    // "iax:host/%23100" dials "#100", while "iax:host/#100" is refused.
    if (rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')))
        return QStringLiteral("options after '?' are not supported");
    // The first slash ends the host part. Any further slash stays in the number, where
    // numberError() refuses it.
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("the link has no /number after the host");
    const QString authority = rest.left(slash);
    const QString number = decoded(rest.mid(slash + 1));

    CallRequest request;
    QString hostPart = authority;
    const qsizetype at = authority.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        static const QRegularExpression userPattern(QStringLiteral("^[A-Za-z0-9+._-]+$"));
        request.user = decoded(authority.left(at));
        hostPart = authority.mid(at + 1);
        // The pattern has no colon, so "user:secret@host" is refused here instead of being taken
        // as a user name.
        if (request.user.isEmpty() || request.user.size() > maxUserLength || !matchesWhole(request.user, userPattern))
            return QStringLiteral("the user name before '@' is not valid (no password belongs in a link)");
    }
    const std::optional<IaxHost> host = parseIaxHost(hostPart);
    if (!host)
        return QStringLiteral("'%1' is not a host name, an IPv4 address or a bracketed IPv6 address, "
                              "with an optional port 1-65535").arg(hostPart.left(maxHostLength));
    if (const auto error = numberError(number))
        return *error;
    request.host = host;
    request.number = number;
    return request;
}

// tel: and callto: carry a telephone number written for people to read;
// the number is dialled through the default account.
ParsedCall parsePhoneNumberLink(const QString &link)
{
    // Cuts after the first colon because the two schemes differ in length.
    QString rest = link.mid(link.indexOf(QLatin1Char(':')) + 1);
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    if (rest.contains(QLatin1Char(';')) || rest.contains(QLatin1Char('?')))
        return QStringLiteral("parameters after ';' or '?' are not supported");
    // Separators people put between digit groups mean nothing to the server.
    static const QRegularExpression separators(QStringLiteral("[ ().-]"));
    // Decoding comes first so that escaped separators are dropped too: "tel:+1%20(555)%2001-23"
    // becomes "+1 (555) 01-23" and then "+15550123".
    QString number = decoded(rest).remove(separators);
    // lastIndexOf gives -1 without a plus and 0 for a single leading one, and both pass. "1+555"
    // gives 1 and is refused, as is "++1".
    if (number.lastIndexOf(QLatin1Char('+')) > 0)
        return QStringLiteral("a + may only lead the number");
    if (const auto error = numberError(number))
        return *error;
    return CallRequest{number, std::nullopt, QString()};
}

}  // namespace

std::optional<IaxHost> parseIaxHost(const QString &text)
{
    const iax::ParsedServerAddress parsed = iax::parseServerAddress(text.toStdString());
    if (parsed.problem != iax::ServerAddressProblem::None)
        return std::nullopt;
    const QString host = QString::fromStdString(parsed.address.host);
    if (parsed.bracketed) {
        // Brackets promise an IPv6 address, so a name or an IPv4 address inside them is refused.
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
    } else {
        // Names made of DNS labels; dotted IPv4 addresses match as well. A
        // link writes an IPv6 address in brackets.
        static const QRegularExpression name(
            QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
        if (host.size() > maxHostLength || !matchesWhole(host, name))
            return std::nullopt;
    }
    // Lower case makes the comparison in planCall() ignore how a host name was capitalised.
    return IaxHost{host.toLower(), parsed.address.port};
}

bool isCallLink(const QString &text)
{
    return isIaxLink(text) || isPhoneNumberLink(text);
}

ParsedCall parseCallText(const QString &text)
{
    if (isIaxLink(text))
        return parseLink(text);
    if (isPhoneNumberLink(text))
        return parsePhoneNumberLink(text);
    // Whatever has none of the known schemes is treated as a number. A link of another kind fails
    // in numberError() on its colon. Separators are not removed here as they are for tel:, so "555
    // 01" is refused for its space.
    const QString number = decoded(text);
    if (const auto error = numberError(number))
        return *error;
    return CallRequest{number, std::nullopt, QString()};
}

CallPlan planCall(const CallRequest &request, const QString &accountServer)
{
    CallPlan plan;
    plan.number = request.number;
    // An account server that does not parse equals no host, so only requests without a host then
    // go through the account. The comparison includes the port: the same host on another port is
    // dialled directly.
    const std::optional<IaxHost> server = parseIaxHost(accountServer);
    // The account's password goes only to the server the user configured
    // for it; a link to any other host is called as a stranger would be.
    if (!request.host || (server && *server == *request.host)) {
        // directTarget stays empty on this path, and a user name given in the link is not used.
        plan.throughAccount = true;
        return plan;
    }
    const IaxHost &host = *request.host;
    // parseIaxHost() took the brackets off. They go back on so that the port stays distinguishable
    // from the address: host ::1 with port 5000 gives "[::1]:5000".
    const QString address = host.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host.host + QLatin1Char(']')
                                                                   : host.host;
    plan.directTarget = (request.user.isEmpty() ? QString() : request.user + QLatin1Char('@')) + address
                        + QLatin1Char(':') + QString::number(host.port);
    return plan;
}
