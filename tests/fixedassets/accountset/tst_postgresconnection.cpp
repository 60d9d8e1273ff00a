#include "accountset/AccountSet.h"
#include "accountset/AccountSetErrors.h"
#include "accountset/DemoData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace FixedAssets;

namespace {

// What libpq reads from the environment; each row sets its own.
const QList<const char *> LibpqVariables{"PGPASSWORD", "PGPASSFILE", "PGSERVICE", "PGSERVICEFILE"};

} // namespace

// Connections follow libpq's conventions: the password from the URL, PGPASSWORD, a password
// file or a service file; parameters reach the server; a socket folder may be the host.
class tst_PostgresConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void libpqConventions_data();
    void libpqConventions();
    void droppedConnectionReopensWithItsPassword();

private:
    QString expand(QString text, const QString &file) const;

    QString m_host;
    int m_port = 0;
    QString m_database;
    QString m_role;
    QString m_password;
    QString m_socket;
};

void tst_PostgresConnection::initTestCase()
{
    const QString url = qEnvironmentVariable("ALLOCFIX_TEST_PG_URL");
    const QString role = qEnvironmentVariable("ALLOCFIX_TEST_PG_PASSWORD_ROLE");
    m_socket = qEnvironmentVariable("ALLOCFIX_TEST_PG_SOCKET_DIR");
    if (url.isEmpty() || role.isEmpty() || m_socket.isEmpty())
        QSKIP("needs the server, role and socket of scripts/lib/postgres.sh (scripts/check)");
    const AccountSetLocation location = AccountSetLocation::parse(url);
    m_host = location.host;
    m_port = location.port;
    m_database = location.database;
    m_role = role.section(u':', 0, 0);
    m_password = role.section(u':', 1);
    // An account set the password role may read.
    const AccountSet set = AccountSet::open(createDemoAccountSet(url, 3));
    set.exec(u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO "_s + m_role);
}

void tst_PostgresConnection::cleanup()
{
    AccountSet::closeAll();
    for (const char *name : LibpqVariables)
        qunsetenv(name);
}

QString tst_PostgresConnection::expand(QString text, const QString &file) const
{
    QString passFile = m_password;
    passFile.replace(u'\\', u"\\\\"_s).replace(u':', u"\\:"_s);
    return text.replace(u"PWFILE"_s, passFile)
        .replace(u"PWENC"_s, QString::fromLatin1(QUrl::toPercentEncoding(m_password)))
        .replace(u"PW"_s, m_password)
        .replace(u"ROLE"_s, m_role)
        .replace(u"HOST"_s, m_host)
        .replace(u"PORT"_s, QString::number(m_port))
        .replace(u"DB"_s, m_database)
        .replace(u"SOCKET"_s, QString::fromLatin1(QUrl::toPercentEncoding(m_socket)))
        .replace(u"FILE"_s, file);
}

void tst_PostgresConnection::libpqConventions_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QString>("file");            // written to FILE, owner-only
    QTest::addColumn<QString>("query");           // asked of the server once open
    QTest::addColumn<QString>("answer");          // or, when it does not open, part of the error

    const QString role = u"ROLE"_s;
    const QString user = u"SELECT current_user"_s;
    QTest::newRow("password in the URL, encoded")
        << u"postgresql://ROLE:PWENC@HOST:PORT/DB"_s << QStringList() << QString() << user << role;
    QTest::newRow("password in the URL, as typed")
        << u"postgresql://ROLE:PW@HOST:PORT/DB"_s << QStringList() << QString() << user << role;
    QTest::newRow("PGPASSWORD") << u"postgresql://ROLE@HOST:PORT/DB"_s
                                << QStringList{u"PGPASSWORD=PW"_s} << QString() << user << role;
    QTest::newRow("password file")
        << u"postgresql://ROLE@HOST:PORT/DB"_s << QStringList{u"PGPASSFILE=FILE"_s}
        << u"HOST:PORT:DB:ROLE:PWFILE\n"_s << user << role;
    const QString service = u"[books]\nhost=HOST\nport=PORT\ndbname=DB\nuser=ROLE\npassword=PW\n"_s;
    QTest::newRow("service in the URL")
        << u"postgresql://?service=books"_s << QStringList{u"PGSERVICEFILE=FILE"_s} << service
        << user << role;
    QTest::newRow("PGSERVICE") << u"postgresql://"_s
                               << QStringList{u"PGSERVICEFILE=FILE"_s, u"PGSERVICE=books"_s}
                               << service << user << role;
    QTest::newRow("Unix-socket host")
        << u"postgresql://allocfix@SOCKET:PORT/DB"_s << QStringList() << QString()
        << u"SELECT inet_server_addr() IS NULL"_s << u"true"_s;
    QTest::newRow("parameters reach the server")
        << u"postgresql://allocfix@HOST:PORT/DB?sslmode=disable&application_name=a%26b%20c"_s
        << QStringList() << QString() << u"SELECT current_setting('application_name')"_s
        << u"a&b c"_s;

    const QString refused; // no query: the connection is refused
    QTest::newRow("no password") << u"postgresql://ROLE@HOST:PORT/DB"_s << QStringList()
                                 << QString() << refused << u"no password supplied"_s;
    QTest::newRow("wrong password") << u"postgresql://ROLE:wrong-pw@HOST:PORT/DB"_s << QStringList()
                                    << QString() << refused << u"password authentication failed"_s;
    QTest::newRow("SSL required") << u"postgresql://allocfix@HOST:PORT/DB?sslmode=require"_s
                                  << QStringList() << QString() << refused
                                  << u"server does not support SSL"_s;
}

void tst_PostgresConnection::libpqConventions()
{
    QFETCH(QString, location);
    QFETCH(QStringList, environment);
    QFETCH(QString, file);
    QFETCH(QString, query);
    QFETCH(QString, answer);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"libpq"_s);
    if (!file.isEmpty()) {
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
        written.write(expand(file, path).toUtf8());
    }
    // No password file of the user's own may answer for a row.
    qputenv("PGPASSFILE", QFile::encodeName(folder.filePath(u"none"_s)));
    for (const QString &variable : std::as_const(environment)) {
        const QString value = expand(variable.section(u'=', 1), path);
        qputenv(variable.section(u'=', 0, 0).toLatin1().constData(), value.toUtf8());
    }
    location = expand(location, path);

    if (!query.isEmpty()) {
        const AccountSet set = AccountSet::open(location);
        QCOMPARE(set.scalar(query).toString(), expand(answer, path));
        return;
    }
    try {
        AccountSet::open(location);
        QFAIL("the connection was made");
    } catch (const AllocFix::Failure &failure) {
        QCOMPARE(failure.number(), AccountSetError::CannotOpen);
        QVERIFY2(failure.description().contains(answer), qPrintable(failure.description()));
        QVERIFY(!failure.description().contains(u"wrong-pw"_s));
        QCOMPARE(failure.description().count(u'\n'), 0);
    }
}

// The program names the set without its secrets in the property string; a connection the
// server drops must open again with the password and parameters it was first given.
void tst_PostgresConnection::droppedConnectionReopensWithItsPassword()
{
    const AccountSetLocation location = AccountSetLocation::parse(
        expand(u"postgresql://ROLE:PWENC@HOST:PORT/DB?sslpassword=key%27s%20pw"_s, {}));
    const AccountSet set = AccountSet::open(location);
    const QString pid = set.scalar(u"SELECT pg_backend_pid()"_s).toString();
    AccountSet::open(qEnvironmentVariable("ALLOCFIX_TEST_PG_URL"))
        .exec(u"SELECT pg_terminate_backend("_s + pid + u')');
    QVERIFY_THROWS_EXCEPTION(AllocFix::Failure, set.exec(u"SELECT 1"_s));

    qputenv("PGPASSFILE", "/nonexistent");
    const AccountSet again = AccountSet::fromProps(u"AcctSet="_s + location.url() + u';');
    QCOMPARE(again.scalar(u"SELECT current_user"_s).toString(), m_role);
    QVERIFY(again.database().connectOptions().contains(u"sslpassword='key\\'s pw'"_s));
}

QTEST_GUILESS_MAIN(tst_PostgresConnection)
#include "tst_postgresconnection.moc"
