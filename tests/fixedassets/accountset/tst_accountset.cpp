#include "accountset/AccountSet.h"
#include "accountset/AccountSetErrors.h"
#include "accountset/DemoData.h"
#include "accountset/Schema.h"
#include "support/AccountSetBackends.h"
#include "support/OlderAccountSet.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>

Q_DECLARE_METATYPE(FixedAssets::DemoShape)

using namespace Qt::StringLiterals;
using namespace FixedAssets;
using FixedAssets::Testing::addBackendColumn;
using FixedAssets::Testing::addBackendRows;
using FixedAssets::Testing::Backends;
using FixedAssets::Testing::createOlderAccountSet;
using FixedAssets::Testing::pooledConnections;

namespace {

int cardCount(const AccountSet &set)
{
    return set.scalar(u"SELECT count(*) FROM cards"_s).toInt();
}

QStringList expenseRows(const QString &location)
{
    QStringList rows;
    QSqlQuery query = AccountSet::open(location).exec(
        u"SELECT alter_id, seq, dept_id, account_id, rate FROM expense_rows ORDER BY 1, 2"_s);
    while (query.next()) {
        rows.append(u"%1 %2 %3 %4 %5"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                            query.value(2).toString(), query.value(3).toString(),
                                            query.value(4).toString()));
    }
    return rows;
}

// Raises the failure that opening the location raises, or fails the test.
AllocFix::Failure openFailure(const QString &location)
{
    try {
        AccountSet::open(location);
    } catch (const AllocFix::Failure &failure) {
        return failure;
    }
    return AllocFix::Failure(0, u"opened without an error"_s);
}

// Every row of the account set's data tables, in key order, as one digest: two sets with the same
// digest hold the same data.
QByteArray dataDigest(const AccountSet &set)
{
    // Each table with its key.
    const QList<std::pair<QString, QString>> tables{
        {u"item_classes"_s, u"1"_s},    {u"items"_s, u"1"_s},
        {u"accounts"_s, u"1"_s},        {u"account_item_classes"_s, u"1, 2"_s},
        {u"cards"_s, u"1"_s},           {u"card_departments"_s, u"1, 2"_s},
        {u"expense_rows"_s, u"1, 2"_s}, {u"expense_row_items"_s, u"1, 2, 3"_s}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[table, key] : tables) {
        QSqlQuery rows = set.exec(u"SELECT * FROM "_s + table + u" ORDER BY "_s + key);
        while (rows.next()) {
            QStringList values{table};
            for (int column = 0; column < rows.record().count(); ++column)
                values.append(rows.value(column).toString());
            hash.addData(QByteArray(values.join(u'|').toUtf8() + '\n'));
        }
    }
    return hash.result().toHex();
}

} // namespace

class tst_AccountSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FixedAssets::Testing::useEnglishTexts(); }
    void cleanup();

    void locationsAreParsed_data();
    void locationsAreParsed();
    void passwordsAreNeverShown_data();
    void passwordsAreNeverShown();
    void refusalsMaskEverySecret_data();
    void refusalsMaskEverySecret();
    void propertyStringNamesTheAccountSet_data();
    void propertyStringNamesTheAccountSet();

    void badFilesAreRefusedUntouched_data();
    void badFilesAreRefusedUntouched();
    void newerSchemaIsRefused_data();
    void newerSchemaIsRefused();
    void olderSchemaIsUpgraded_data();
    void olderSchemaIsUpgraded();
    void schemaRefusesBadExpenseRows_data();
    void schemaRefusesBadExpenseRows();
    void replacingASetInUseIsRefused();
    void connectionsArePooled_data();
    void connectionsArePooled();
    void failedCreateChangesNothing_data();
    void failedCreateChangesNothing();
    void demoCardsNeedEveryKindOfWork();
    void demoLedgerStaysAsItWas();
    void demoShapeMakesWhatItAsks();
    void demoShapeItCannotMakeIsRefused_data();
    void demoShapeItCannotMakeIsRefused();
    void demoSetHasTableStatistics();
};

void tst_AccountSet::cleanup()
{
    AccountSet::closeAll();
}

void tst_AccountSet::locationsAreParsed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // empty: refused

    QTest::newRow("sqlite: prefix") << u"sqlite:/data/set.fa"_s << u"sqlite:/data/set.fa"_s;
    QTest::newRow("plain path") << u"/data/./sub/../set.fa"_s << u"sqlite:/data/set.fa"_s;
    QTest::newRow("postgresql with port")
        << u"postgresql://fa@127.0.0.1:6543/books"_s << u"postgresql://fa@127.0.0.1:6543/books"_s;
    QTest::newRow("postgres, libpq's port, password hidden")
        << u"postgres://fa:secret@db.local/books"_s << u"postgresql://fa@db.local/books"_s;
    QTest::newRow("libpq's host") << u"postgresql:///books"_s << u"postgresql:///books"_s;
    QTest::newRow("Unix-socket host") << u"postgresql://fa@%2Frun%2Fpostgresql:5433/books"_s
                                      << u"postgresql://fa@%2Frun%2Fpostgresql:5433/books"_s;
    QTest::newRow("socket host as a parameter") << u"postgresql:///books?host=/run/postgresql"_s
                                                << u"postgresql://%2Frun%2Fpostgresql/books"_s;
    QTest::newRow("IPv6 host") << u"postgresql://fa@[::1]:6000/books"_s
                               << u"postgresql://fa@[::1]:6000/books"_s;
    QTest::newRow("parameters pass through")
        << u"postgresql://h/books?sslmode=require&application_name=a%26b"_s
        << u"postgresql://h/books?sslmode=require&application_name=a%26b"_s;
    QTest::newRow("service names the database")
        << u"postgresql://?service=books"_s << u"postgresql:///?service=books"_s;
    QTest::newRow("escaped separators")
        << u"postgresql://f%3Ba@h/b%3Bc%2Fd"_s << u"postgresql://f%3Ba@h/b%3Bc%2Fd"_s;
    QTest::newRow("empty") << u"  "_s << QString();
    QTest::newRow("sqlite without path") << u"sqlite:"_s << QString();
    QTest::newRow("path with separator") << u"/data/a;b.fa"_s << QString();
    QTest::newRow("folder") << u"/data/"_s << QString();
    QTest::newRow("folder by a dot") << u"/data/."_s << QString();
    QTest::newRow("several hosts as a parameter") << u"postgresql:///b?host=/a,b"_s << QString();
    QTest::newRow("unsupported scheme") << u"mysql://fa@h/books"_s << QString();
    QTest::newRow("postgresql without database") << u"postgresql://fa@host"_s << QString();
    QTest::newRow("port out of range") << u"postgresql://h:70000/b"_s << QString();
    QTest::newRow("several hosts") << u"postgresql://a,b/books"_s << QString();
    QTest::newRow("malformed escape") << u"postgresql://h/b%zz"_s << QString();
    QTest::newRow("escaped NUL") << u"postgresql://h/b%00"_s << QString();
    QTest::newRow("parameter without value") << u"postgresql://h/b?sslmode"_s << QString();
    QTest::newRow("separator in a parameter") << u"postgresql://h/b?options=a%3Bb"_s << QString();
}

void tst_AccountSet::locationsAreParsed()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    try {
        const AccountSetLocation location = AccountSetLocation::parse(text);
        QCOMPARE(location.url(), url);
    } catch (const AllocFix::Failure &failure) {
        QVERIFY2(url.isEmpty(), qPrintable(failure.description()));
        QCOMPARE(failure.number(), AccountSetError::BadLocation);
        // A path is named, a location is never repeated as typed.
        const bool path = !text.contains(u"://"_s) && !text.contains(u'=');
        QCOMPARE(failure.description().contains(text), path);
    }
}

void tst_AccountSet::passwordsAreNeverShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");

    QTest::newRow("in the URL") << u"postgresql://fa:s3cret@h/b"_s << u"s3cret"_s
                                << u"postgresql://fa:***@h/b"_s;
    QTest::newRow("unescaped separators")
        << u"postgresql://fa:a;b@c/d:e@h:5/b"_s << u"a;b@c/d:e"_s << u"postgresql://fa:***@h:5/b"_s;
    QTest::newRow("percent-encoded")
        << u"postgresql://fa:a%3Bb%40c@h/b"_s << u"a;b@c"_s << u"postgresql://fa:***@h/b"_s;
    QTest::newRow("as a parameter") << u"postgresql://fa@h/b?password=x%3By&sslmode=disable"_s
                                    << u"x;y"_s << u"postgresql://fa:***@h/b?sslmode=disable"_s;
    QTest::newRow("key password") << u"postgresql://fa@h/b?sslpassword=s3cret&sslmode=disable"_s
                                  << u"s3cret"_s
                                  << u"postgresql://fa@h/b?sslpassword=***&sslmode=disable"_s;
    QTest::newRow("every value but the harmless ones")
        << u"postgresql://fa@h/b?password=s3cret&options=-c%20x&application_name=books"_s
        << u"s3cret"_s << u"postgresql://fa:***@h/b?options=***&application_name=books"_s;
}

void tst_AccountSet::passwordsAreNeverShown()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    const AccountSetLocation location = AccountSetLocation::parse(text);
    // It reaches the connection: as the password, or as a parameter of its own.
    QVERIFY(
        location.password == password ||
        std::any_of(location.parameters.cbegin(), location.parameters.cend(),
                    [&password](const auto &parameter) { return parameter.second == password; }));
    QCOMPARE(location.shown(), shown);
    QVERIFY(!location.url().contains(password));
    // The canonical form travels in the property string whole.
    QCOMPARE(
        AccountSetLocation::fromProps(u"Language=CHS;AcctSet="_s + location.url() + u';').url(),
        location.url());
    // Nor does a refusal show it.
    try {
        AccountSetLocation::parse(text + (text.contains(u'?') ? u"&port=x"_s : u"?port=x"_s));
        QFAIL("a bad port was taken");
    } catch (const AllocFix::Failure &failure) {
        QVERIFY2(!failure.description().contains(password), qPrintable(failure.description()));
    }
}

void tst_AccountSet::refusalsMaskEverySecret_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name echoed") << u"postgresql://h/b?1password=s3cret"_s;
    QTest::newRow("names in capitals") << u"postgresql://h/b?PASSWORD=s3cret&x"_s;
    QTest::newRow("percent-encoded name") << u"postgresql://h/b?pass%77ord=s3cret&x"_s;
    QTest::newRow("separator in the value") << u"postgresql://h/b?password=a;s3cret&x"_s;
    QTest::newRow("key password") << u"postgresql://h/b?sslpassword=s3cret&x"_s;
    QTest::newRow("connection string for a path") << u"host=h password=s3cret dbname=b"_s;
    QTest::newRow("\"?\" missed") << u"postgresql://h/b&password=s3cret"_s;
    QTest::newRow("secret run on into a refused parameter")
        << u"postgresql://h/b&password=s3cret?bad-name=s3cret"_s;
    QTest::newRow("one mask hides where the next begins")
        << u"postgresql://u:pw&password=x@h/b?sslpass-word=s3cret"_s;
}

void tst_AccountSet::refusalsMaskEverySecret()
{
    QFETCH(QString, text);
    try {
        AccountSetLocation::parse(text);
        QFAIL("it was taken");
    } catch (const AllocFix::Failure &failure) {
        QVERIFY2(!failure.description().contains(u"s3cret"_s), qPrintable(failure.description()));
    }
}

void tst_AccountSet::propertyStringNamesTheAccountSet_data()
{
    QTest::addColumn<QString>("props");
    QTest::addColumn<QString>("url"); // empty: refused

    QTest::newRow("among other pairs")
        << u"Language=CHS;AcctSet=sqlite:/data/set.fa;"_s << u"sqlite:/data/set.fa"_s;
    QTest::newRow("name in other case, no final separator")
        << u"acctset=postgresql://fa@h:1/b"_s << u"postgresql://fa@h:1/b"_s;
    QTest::newRow("no pair") << u"Language=CHS;"_s << QString();
    QTest::newRow("empty string") << QString() << QString();
}

void tst_AccountSet::propertyStringNamesTheAccountSet()
{
    QFETCH(QString, props);
    QFETCH(QString, url);
    try {
        QCOMPARE(AccountSetLocation::fromProps(props).url(), url);
    } catch (const AllocFix::Failure &failure) {
        QVERIFY2(url.isEmpty(), qPrintable(failure.description()));
        QCOMPARE(failure.number(), AccountSetError::BadLocation);
    }
}

void tst_AccountSet::badFilesAreRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("content"); // "-": no file at all
    QTest::addColumn<QString>("otherTable"); // an SQLite file of something else
    QTest::addColumn<qint32>("number");

    QTest::newRow("missing file") << QByteArray("-") << QString() << AccountSetError::CannotOpen;
    QTest::newRow("corrupt file") << QByteArray("this is not a database at all, just text")
                                  << QString() << AccountSetError::CannotOpen;
    QTest::newRow("empty database")
        << QByteArray() << QString() << AccountSetError::NotAnAccountSet;
    QTest::newRow("foreign database")
        << QByteArray() << u"invoices"_s << AccountSetError::NotAnAccountSet;
}

void tst_AccountSet::badFilesAreRefusedUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, otherTable);
    QFETCH(qint32, number);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"set.fa"_s);
    if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (!otherTable.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(u"CREATE TABLE "_s + otherTable + u" (id INTEGER)"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"foreign"_s);
    }
    QFile original(path);
    const QByteArray before = original.open(QIODevice::ReadOnly) ? original.readAll() : "-";
    original.close();

    const AllocFix::Failure failure = openFailure(u"sqlite:"_s + path);
    QCOMPARE(failure.number(), number);
    QVERIFY2(failure.description().contains(path), qPrintable(failure.description()));
    QCOMPARE(failure.description().count(u'\n'), 0);

    QFile after(path);
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray("-"), before);
    QCOMPARE(pooledConnections(), 0);
}

void tst_AccountSet::newerSchemaIsRefused_data()
{
    addBackendRows();
}

void tst_AccountSet::newerSchemaIsRefused()
{
    FETCH_ACCOUNT_SET_LOCATION(location);
    AccountSet::create(AccountSetLocation::parse(location))
        .setProfileValue(u"SchemaVersion"_s, u"99"_s);
    AccountSet::closeAll();

    const AllocFix::Failure failure = openFailure(location);
    QCOMPARE(failure.number(), AccountSetError::TooNew);
    QVERIFY2(failure.description().contains(u"newer program"_s), qPrintable(failure.description()));
    QVERIFY(failure.description().contains(u"99"_s));
}

void tst_AccountSet::olderSchemaIsUpgraded_data()
{
    addBackendColumn();
    QTest::addColumn<int>("version");
    for (const QString &backend : Backends) {
        for (int version = 1; version < Schema::CurrentVersion; ++version)
            QTest::addRow("%s, version %d", qPrintable(backend), version) << backend << version;
    }
}

void tst_AccountSet::olderSchemaIsUpgraded()
{
    QFETCH(int, version);
    FETCH_ACCOUNT_SET_LOCATION(location);
    // With rows an older program let in that break today's rules: they are kept, not lost.
    constexpr int GuardedVersion = 3;
    createOlderAccountSet(location, version, 5, [version](const AccountSet &set) {
        if (version < GuardedVersion) {
            set.exec(u"INSERT INTO expense_rows (alter_id, seq, dept_id, account_id, rate)"
                     " VALUES (1001, 8, 401, 660201, 1.5), (1001, 9, 201, 660201, 0)"_s);
        }
    });

    const AccountSet set = AccountSet::open(location);
    QCOMPARE(Schema::versionOf(set), Schema::CurrentVersion);
    QVERIFY(!QUuid::fromString(Schema::identity(set)).isNull());
    QCOMPARE(set.scalar(u"SELECT count(*) FROM audit_log"_s).toInt(), 0);
    QCOMPARE(cardCount(set), 5);
    const QStringList rows = expenseRows(location);
    QCOMPARE(rows.contains(u"1001 8 401 660201 1.5"_s), version < GuardedVersion);
    QCOMPARE(rows.contains(u"1001 9 201 660201 0"_s), version < GuardedVersion);
    // From now on the rules hold.
    QVERIFY_THROWS_EXCEPTION(AllocFix::Failure,
                             set.exec(u"INSERT INTO expense_rows (alter_id, seq, dept_id,"
                                      " account_id, rate) VALUES (1001, 10, 401, 660201, 2)"_s));
}

void tst_AccountSet::schemaRefusesBadExpenseRows_data()
{
    addBackendColumn();
    QTest::addColumn<int>("department");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("accepted");
    for (const QString &backend : Backends) {
        const auto row = [&backend](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", qPrintable(backend), name) << backend;
        };
        row("rate 1") << 201 << 1.0 << true;
        row("small rate") << 201 << 0.0001 << true;
        row("legacy row, no department") << 0 << 0.5 << true;
        row("rate 0") << 201 << 0.0 << false;
        row("negative rate") << 201 << -0.25 << false;
        row("rate above 1") << 201 << 1.0001 << false;
        row("department is a product") << 401 << 1.0 << false;
        row("department is no item") << 999 << 1.0 << false;
    }
}

void tst_AccountSet::schemaRefusesBadExpenseRows()
{
    QFETCH(int, department);
    QFETCH(double, rate);
    QFETCH(bool, accepted);
    FETCH_ACCOUNT_SET_LOCATION(location);
    const AccountSet set = AccountSet::open(createDemoAccountSet(location, 1));
    const QStringList before = expenseRows(location);

    const QString insert = u"INSERT INTO expense_rows (alter_id, seq, dept_id, account_id, rate)"
                           " VALUES (1001, 9, ?, 660201, ?)"_s;
    const QString update = u"UPDATE expense_rows SET dept_id = ?, rate = ? WHERE alter_id = 1001"_s;
    for (const QString &sql : {insert, update}) {
        try {
            set.exec(sql, {department, rate});
            QVERIFY2(accepted, qPrintable(sql));
        } catch (const AllocFix::Failure &failure) {
            QVERIFY2(!accepted, qPrintable(failure.description()));
            QVERIFY2(failure.description().contains(u"an expense row's"_s),
                     qPrintable(failure.description()));
            QCOMPARE(expenseRows(location), before);
        }
    }
}

void tst_AccountSet::connectionsArePooled_data()
{
    addBackendRows();
}

void tst_AccountSet::connectionsArePooled()
{
    FETCH_ACCOUNT_SET_LOCATION(location);
    createDemoAccountSet(location, 1);
    AccountSet::closeAll();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(cardCount(AccountSet::fromProps(u"AcctSet="_s + location + u';')), 1);
    QCOMPARE(pooledConnections(), 1);
}

void tst_AccountSet::failedCreateChangesNothing_data()
{
    addBackendRows();
}

void tst_AccountSet::failedCreateChangesNothing()
{
    FETCH_ACCOUNT_SET_LOCATION(location);
    createDemoAccountSet(location, 3);
    QVERIFY_THROWS_EXCEPTION(
        AllocFix::Failure,
        AccountSet::create(AccountSetLocation::parse(location), [](const AccountSet &set) {
            addReferenceData(set);
            addDemoCards(set, 7);
            addDemoCards(set, 1); // same ID again
        }));
    QCOMPARE(cardCount(AccountSet::open(location)), 3);
    QVERIFY(!QFile::exists(locationFolder.filePath(u"set.fa.new"_s)));
}

void tst_AccountSet::replacingASetInUseIsRefused()
{
    const QTemporaryDir folder;
    const QString location = createDemoAccountSet(u"sqlite:"_s + folder.filePath(u"set.fa"_s), 3);
    {
        // Another program reads the set and keeps it open.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(AccountSetLocation::parse(location).path);
        QVERIFY(other.open());
        QSqlQuery read(other);
        QVERIFY(read.exec(u"SELECT count(*) FROM cards"_s) && read.next());
        read.finish();

        try {
            createDemoAccountSet(location, 7);
            QFAIL("a set in use was replaced");
        } catch (const AllocFix::Failure &failure) {
            QVERIFY2(failure.description().contains(u"another program has it open"_s),
                     qPrintable(failure.description()));
        }
        QVERIFY(read.exec(u"SELECT count(*) FROM cards"_s) && read.next());
        QCOMPARE(read.value(0).toInt(), 3);
        read.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    AccountSet::closeAll();

    createDemoAccountSet(location, 7);
    QCOMPARE(cardCount(AccountSet::open(location)), 7);
}

void tst_AccountSet::demoCardsNeedEveryKindOfWork()
{
    const QTemporaryDir folder;
    const AccountSet set =
        AccountSet::open(createDemoAccountSet(u"sqlite:"_s + folder.filePath(u"d.fa"_s), 10));
    QCOMPARE(cardCount(set), 10);
    // Every card is used by several departments whose shares make the whole card.
    QSqlQuery shares = set.exec(u"SELECT alter_id, count(*), sum(rate) FROM card_departments"
                                " GROUP BY alter_id"_s);
    int cards = 0;
    while (shares.next()) {
        ++cards;
        QVERIFY(shares.value(1).toInt() >= 2);
        QCOMPARE(qRound(shares.value(2).toDouble() * 10000), 10000);
    }
    QCOMPARE(cards, 10);
    const auto cardsWithLegacyRows = [&set](int rows) {
        return set
            .scalar(u"SELECT count(*) FROM (SELECT alter_id FROM expense_rows WHERE dept_id = 0"
                    " GROUP BY alter_id HAVING count(*) = ?) x"_s,
                    {rows})
            .toInt();
    };
    QCOMPARE(cardsWithLegacyRows(1), 6);
    QCOMPARE(cardsWithLegacyRows(2), 2);
}

void tst_AccountSet::demoLedgerStaysAsItWas()
{
    // allocfix --demo makes exactly this ledger, whatever else the generator can make: the
    // screenshots and the README show it. 60 cards go through every kind of card and split.
    const QTemporaryDir folder;
    const AccountSet set =
        AccountSet::open(createDemoAccountSet(u"sqlite:"_s + folder.filePath(u"d.fa"_s), 60));
    QCOMPARE(dataDigest(set),
             QByteArray("c1632db79b81f60d151e62497160195f7e28eecabb7d169269d31e7c06b5d1ab"));
}

void tst_AccountSet::demoShapeMakesWhatItAsks()
{
    const QTemporaryDir folder;
    const DemoShape shape{50, 40, 14, 2, 6};
    const AccountSet set =
        AccountSet::open(createDemoAccountSet(u"sqlite:"_s + folder.filePath(u"d.fa"_s), shape));
    const auto count = [&set](const QString &sql) { return set.scalar(sql).toInt(); };
    QCOMPARE(count(u"SELECT count(*) FROM cards"_s), 50);
    QCOMPARE(count(u"SELECT count(*) FROM items WHERE class_id = 2"_s), 40);
    QCOMPARE(count(u"SELECT count(*) FROM accounts WHERE detail = 1 AND number LIKE '%.%'"_s), 14);
    // Expense accounts with none, one, two and three item classes.
    QCOMPARE(count(u"SELECT count(DISTINCT n) FROM (SELECT a.account_id, count(c.seq) AS n"
                   " FROM accounts a LEFT JOIN account_item_classes c"
                   " ON c.account_id = a.account_id WHERE a.number LIKE '%.%'"
                   " GROUP BY a.account_id) x"_s),
             4);
    // Departments per card within the range, their shares making the whole card.
    QCOMPARE(count(u"SELECT count(*) FROM (SELECT alter_id FROM card_departments GROUP BY alter_id"
                   " HAVING count(*) BETWEEN 2 AND 6 AND abs(sum(rate) - 1) < 0.00001) x"_s),
             50);
    // One card in five needs manual work: two to six legacy rows that make the whole card.
    QCOMPARE(count(u"SELECT count(*) FROM (SELECT alter_id FROM expense_rows WHERE dept_id = 0"
                   " GROUP BY alter_id HAVING count(*) BETWEEN 2 AND 6"
                   " AND abs(sum(rate) - 1) < 0.00001) x"_s),
             10);
    QCOMPARE(count(u"SELECT count(*) FROM (SELECT alter_id FROM expense_rows WHERE dept_id = 0"
                   " GROUP BY alter_id HAVING count(*) = 1) x"_s),
             30);
    // Every row carries one item per class of its account.
    QCOMPARE(count(u"SELECT count(*) FROM expense_rows r JOIN account_item_classes c"
                   " ON c.account_id = r.account_id LEFT JOIN expense_row_items i"
                   " ON i.alter_id = r.alter_id AND i.row_seq = r.seq AND i.seq = c.seq"
                   " AND i.class_id = c.class_id WHERE i.item_id IS NULL"_s),
             0);
}

void tst_AccountSet::demoShapeItCannotMakeIsRefused_data()
{
    QTest::addColumn<DemoShape>("shape");
    QTest::newRow("one row per card") << DemoShape{10, 100, 10, 1, 3};
    QTest::newRow("fewer rows than at least") << DemoShape{10, 100, 10, 4, 3};
    QTest::newRow("no department beyond the ledger's") << DemoShape{10, 12, 10, 2, 3};
    QTest::newRow("fewer departments than rows") << DemoShape{10, 14, 10, 2, 3};
    QTest::newRow("no expense account beyond the ledger's") << DemoShape{10, 100, 4, 2, 3};
}

void tst_AccountSet::demoShapeItCannotMakeIsRefused()
{
    QFETCH(DemoShape, shape);
    const QTemporaryDir folder;
    try {
        createDemoAccountSet(u"sqlite:"_s + folder.filePath(u"d.fa"_s), shape);
        QFAIL("the shape was made");
    } catch (const AllocFix::Failure &failure) {
        QCOMPARE(failure.number(), AllocFix::ErrorNumber::InvalidArgument);
    }
    QVERIFY(!QFile::exists(folder.filePath(u"d.fa"_s)));
}

void tst_AccountSet::demoSetHasTableStatistics()
{
    // Without them PostgreSQL plans prepared card queries as if every table were large.
    const QTemporaryDir folder;
    const std::optional<QString> location = Testing::locationFor(u"postgresql"_s, folder);
    if (!location)
        QSKIP(Testing::PostgresMissing);
    const AccountSet set = AccountSet::open(createDemoAccountSet(*location, 20));
    QVERIFY(set.scalar(u"SELECT count(*) FROM pg_stats WHERE tablename = 'card_departments'"_s)
                .toInt() > 0);
}

QTEST_GUILESS_MAIN(tst_AccountSet)
#include "tst_accountset.moc"
