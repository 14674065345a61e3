/*
 * Runs a throwaway slapd for tests. start() writes a configuration and an LDIF file into a
 * temporary directory, loads the entries with slapadd, then launches slapd on a loopback port and
 * waits until it accepts a TCP connection. url() is of use only once start() has returned true,
 * because the port is chosen there. The destructor stops the process in its body, before the
 * members go, so the directory is removed only after the server has let go of it.
 */
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

inline const char *const slapdPeople = R"(dn: dc=example,dc=org
objectClass: dcObject
objectClass: organization
o: Example
dc: example

dn: cn=Anna Smith,dc=example,dc=org
objectClass: inetOrgPerson
cn: Anna Smith
sn: Smith
telephoneNumber: +49 30 1234567
mobile: +49 170 5550000

dn: cn=Bob Jones,dc=example,dc=org
objectClass: inetOrgPerson
cn: Bob Jones
sn: Jones
telephoneNumber: +49 30 7654321

dn: cn=Eve Evil,dc=example,dc=org
objectClass: inetOrgPerson
cn:: RXZlG1szMW0gRXZpbA==
sn: Evil
telephoneNumber: 0800 666
)";

// A slapd of the test's own on a free loopback port, with three people
// under dc=example,dc=org; the root DN cn=admin,dc=example,dc=org binds
// with "secret". Stopped when destroyed.
class SlapdProcess
{
public:
    bool start()
    {
        // With a path list given, findExecutable() looks there and not in PATH.
        const QString slapd = QStandardPaths::findExecutable(QStringLiteral("slapd"), {"/usr/sbin"});
        const QString slapadd = QStandardPaths::findExecutable(QStringLiteral("slapadd"), {"/usr/sbin"});
        if (slapd.isEmpty() || slapadd.isEmpty() || !m_dir.isValid())
            return false;
        // The mdb backend does not create its own directory, so it must exist before slapadd runs.
        QDir(m_dir.path()).mkdir(QStringLiteral("db"));
        write(QStringLiteral("slapd.conf"),
              "include /etc/ldap/schema/core.schema\n"
              "include /etc/ldap/schema/cosine.schema\n"
              "include /etc/ldap/schema/inetorgperson.schema\n"
              "modulepath /usr/lib/ldap\nmoduleload back_mdb\n"
              "database mdb\nmaxsize 10485760\nsuffix \"dc=example,dc=org\"\n"
              "rootdn \"cn=admin,dc=example,dc=org\"\nrootpw secret\n"
              "directory " + m_dir.filePath(QStringLiteral("db")).toUtf8() + "\n");
        write(QStringLiteral("people.ldif"), slapdPeople);
        // slapadd writes straight into the database files, so it has to finish before slapd opens
        // them.
        if (QProcess::execute(slapadd, {"-f", conf(), "-l", m_dir.filePath(QStringLiteral("people.ldif"))}) != 0)
            return false;
        // freePort() gives its port back before slapd binds it, so another process can take it in
        // between; each attempt picks a new one.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            // The -d option, even at level 0, keeps slapd in the foreground, so m_server follows
            // the real server and not a parent that exits at once.
            m_server.start(slapd, {"-d", "0", "-f", conf(), "-h", url()});
            if (answers())
                return true;
            m_server.kill();
            m_server.waitForFinished();
        }
        return false;
    }

    ~SlapdProcess()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    QString url() const { return QStringLiteral("ldap://127.0.0.1:%1").arg(m_port); }

private:
    QString conf() const { return m_dir.filePath(QStringLiteral("slapd.conf")); }

    void write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // Tries to connect for up to 5 s, and gives up early when slapd has exited, for example
    // because its port was taken.
    bool answers()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && m_server.state() != QProcess::NotRunning) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
};
