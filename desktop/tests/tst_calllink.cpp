/*
 * Feeds call texts to parseCallText and checks the CallRequest or the refusal message it returns,
 * then checks how planCall turns a request into a call through the account or straight to a host.
 * Each test function reads one row at a time from the table its _data partner fills. The plan rows
 * start from text as well, so they pass through the parser before planCall sees them.
 */
#include "calllink.h"

#include <QTest>

// Lets a CallRequest travel in a QVariant, which the "expected" column and QFETCH rely on.
Q_DECLARE_METATYPE(CallRequest)

// Links and numbers from outside: what is accepted, what is refused, and
// where the account's password may go.
class CallLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptedForms_data();
    void acceptedForms();
    void refusedForms_data();
    void refusedForms();
    void plans_data();
    void plans();
};

namespace {

// Builds the expected result of a row. Without a host the request has no IaxHost at all, so the
// port argument then has no effect.
CallRequest request(const QString &number, const QString &host = {}, std::uint16_t port = iax::defaultIaxPort,
                    const QString &user = {})
{
    CallRequest r;
    r.number = number;
    if (!host.isEmpty())
        r.host = IaxHost{host, port};
    r.user = user;
    return r;
}

}  // namespace

void CallLinkTest::acceptedForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CallRequest>("expected");
    QTest::newRow("bare number") << "600" << request("600");
    QTest::newRow("number with * # +") << "+49*31#" << request("+49*31#");
    QTest::newRow("extension name") << "alice" << request("alice");
    // %23 is the escaped "#", so the number must come out decoded.
    QTest::newRow("escaped #") << "12%23" << request("12#");
    QTest::newRow("host and number") << "iax:pbx.example.com/600" << request("600", "pbx.example.com");
    // The scheme matches in either case and the host comes back in lower case.
    QTest::newRow("scheme and host in capitals") << "IAX:PBX.Example.COM/600" << request("600", "pbx.example.com");
    QTest::newRow("two slashes") << "iax://pbx.example.com/600" << request("600", "pbx.example.com");
    QTest::newRow("port") << "iax:10.0.0.7:4570/600" << request("600", "10.0.0.7", 4570);
    QTest::newRow("user") << "iax:bob@10.0.0.7/alice" << request("alice", "10.0.0.7", iax::defaultIaxPort, "bob");
    // The brackets keep the address's colons apart from the one before the port; they are not part
    // of the stored host.
    QTest::newRow("IPv6 with port") << "iax:alice@[2001:db8::1]:4570/7"
                                    << request("7", "2001:db8::1", 4570, "alice");
    QTest::newRow("IPv6 without port") << "iax:[::1]/600" << request("600", "::1");
    // Spaces, brackets and dashes drop out of a tel: number, while a leading "+" stays.
    QTest::newRow("tel: as printed") << "tel:+1 (555) 123-4567" << request("+15551234567");
    // The tail is "%20" followed by "5": the escape becomes a space and is dropped, so "1234%205"
    // ends as "12345".
    QTest::newRow("tel: dots and escaped spaces") << "tel:+49.30.1234%205" << request("+493012345");
    QTest::newRow("tel: * and escaped #") << "TEL:*31%23" << request("*31#");
    // A leading "00" is kept as written and not turned into "+".
    QTest::newRow("callto: two slashes") << "callto://0049-30-12" << request("00493012");
    QTest::newRow("callto: extension name") << "CallTo:alice" << request("alice");
}

void CallLinkTest::acceptedForms()
{
    QFETCH(QString, text);
    QFETCH(CallRequest, expected);
    const ParsedCall parsed = parseCallText(text);
    // The message reads the refusal text only when there is one, because std::get on the
    // alternative not held throws.
    QVERIFY2(std::holds_alternative<CallRequest>(parsed),
             qPrintable(std::holds_alternative<QString>(parsed) ? std::get<QString>(parsed) : QString()));
    const CallRequest &got = std::get<CallRequest>(parsed);
    QCOMPARE(got.number, expected.number);
    QCOMPARE(got.user, expected.user);
    // A failed QCOMPARE leaves the function, so once this holds, got.host can be dereferenced
    // whenever expected.host is set.
    QCOMPARE(got.host.has_value(), expected.host.has_value());
    if (expected.host) {
        QCOMPARE(got.host->host, expected.host->host);
        QCOMPARE(got.host->port, expected.host->port);
    }
}

void CallLinkTest::refusedForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");  // a word the message must hold
    QTest::newRow("empty") << "" << "missing";
    QTest::newRow("no number") << "iax:pbx.example.com" << "/number";
    QTest::newRow("empty number") << "iax:pbx.example.com/" << "missing";
    QTest::newRow("password in link") << "iax:bob:secret@pbx.example.com/600" << "password";
    QTest::newRow("empty user") << "iax:@pbx.example.com/600" << "user";
    QTest::newRow("no host") << "iax:/600" << "host";
    QTest::newRow("port zero") << "iax:pbx.example.com:0/600" << "port";
    // One above 65535, the highest value a 16-bit port can hold.
    QTest::newRow("port too large") << "iax:pbx.example.com:65536/600" << "port";
    QTest::newRow("port not a number") << "iax:pbx.example.com:sip/600" << "port";
    QTest::newRow("empty port") << "iax:pbx.example.com:/600" << "port";
    // Without brackets it cannot be told where the address ends and a port begins, so the text is
    // refused as a bad host.
    QTest::newRow("unbracketed IPv6") << "iax:2001:db8::1/600" << "host";
    QTest::newRow("bracket not IPv6") << "iax:[pbx.example.com]/600" << "host";
    QTest::newRow("space in host") << "iax:pbx example.com/600" << "host";
    QTest::newRow("underscore host") << "iax:pbx_1.example.com/600" << "host";
    QTest::newRow("second slash in number") << "iax:pbx.example.com/600/1" << "number";
    // %40 decodes to "@" and, in the next row, %2F to "/". Both rows expect the check to hold for
    // the decoded number, not just for the text as typed.
    QTest::newRow("dial string smuggled") << "iax:pbx.example.com/x%40evil.example.com" << "number";
    QTest::newRow("escaped slash") << "iax:pbx.example.com/6%2F0" << "number";
    QTest::newRow("control character") << QStringLiteral("12\n3") << "number";
    QTest::newRow("context query") << "iax:pbx.example.com/600?friends" << "'?'";
    QTest::newRow("other scheme") << "sip:bob@pbx.example.com" << "number";
    // 81 digits must already be over the limit.
    QTest::newRow("number too long") << QString(81, QLatin1Char('1')) << "longer";
    QTest::newRow("tel: empty") << "tel:" << "missing";
    // Once the separators are dropped nothing is left, so this counts as a missing number and not
    // as a malformed one.
    QTest::newRow("tel: separators only") << "tel:( ) -" << "missing";
    // "+" is accepted at the start of a number only.
    QTest::newRow("tel: + inside") << "tel:12+34" << "+";
    QTest::newRow("tel: parameters") << "tel:7042;phone-context=example.com" << "';'";
    QTest::newRow("callto: host smuggled") << "callto:bob@evil.example.com" << "number";
    QTest::newRow("callto: dial string smuggled") << "callto:600%2F1" << "number";
    QTest::newRow("tel: control character") << "tel:12%0A3" << "number";
}

void CallLinkTest::refusedForms()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const ParsedCall parsed = parseCallText(text);
    QVERIFY(std::holds_alternative<QString>(parsed));
    // Looks for a fragment, so a message can be reworded as long as it still names the cause.
    QVERIFY2(std::get<QString>(parsed).contains(reason), qPrintable(std::get<QString>(parsed)));
}

void CallLinkTest::plans_data()
{
    // In these rows directTarget is empty exactly when the call goes through the account.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accountServer");
    QTest::addColumn<bool>("throughAccount");
    QTest::addColumn<QString>("directTarget");
    QTest::newRow("bare number") << "600" << "pbx.example.com" << true << "";
    QTest::newRow("tel: link") << "tel:6-0-0" << "pbx.example.com" << true << "";
    // A request without a host goes through the account even when the account names no server.
    QTest::newRow("callto: link, account without server") << "callto:600" << "" << true << "";
    QTest::newRow("account's server") << "iax:pbx.example.com/600" << "pbx.example.com" << true << "";
    // Hosts compare without regard to case, and a server without a port counts as port 4569.
    QTest::newRow("account's server, case and default port")
        << "iax:PBX.example.com:4569/600" << "pbx.example.com" << true << "";
    QTest::newRow("account's server with its port") << "iax:pbx.example.com:4570/600" << "pbx.example.com:4570"
                                                    << true << "";
    // The port is part of the comparison: 4570 against the implied 4569 is another server, so the
    // call goes direct.
    QTest::newRow("same host, other port") << "iax:pbx.example.com:4570/600" << "pbx.example.com" << false
                                           << "pbx.example.com:4570";
    QTest::newRow("other host") << "iax:evil.example.com/600" << "pbx.example.com" << false
                                << "evil.example.com:4569";
    // A direct target has its port written out even if the link had none, with the link's user in
    // front.
    QTest::newRow("other host with user") << "iax:bob@10.1.1.1/600" << "pbx.example.com" << false
                                          << "bob@10.1.1.1:4569";
    // The parser strips the brackets, so the plan has to put them back before it adds the port.
    QTest::newRow("other host, IPv6") << "iax:[2001:db8::1]/600" << "pbx.example.com" << false
                                      << "[2001:db8::1]:4569";
    QTest::newRow("account without server") << "iax:pbx.example.com/600" << "" << false
                                            << "pbx.example.com:4569";
}

void CallLinkTest::plans()
{
    QFETCH(QString, text);
    QFETCH(QString, accountServer);
    QFETCH(bool, throughAccount);
    QFETCH(QString, directTarget);
    // std::get throws if a row's text is refused, so each row here needs a text the parser
    // accepts.
    const CallPlan plan = planCall(std::get<CallRequest>(parseCallText(text)), accountServer);
    QCOMPARE(plan.throughAccount, throughAccount);
    QCOMPARE(plan.directTarget, directTarget);
    // Fixed for the whole table: a new row must dial 600 in some spelling, as "tel:6-0-0" does.
    QCOMPARE(plan.number, QStringLiteral("600"));
}

QTEST_APPLESS_MAIN(CallLinkTest)
#include "tst_calllink.moc"
