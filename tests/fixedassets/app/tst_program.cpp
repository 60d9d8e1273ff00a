#include "ProgramRun.h"
#include "accountset/AccountSet.h"
#include "accountset/DemoData.h"
#include "accountset/Schema.h"
#include "accountset/SqlDriver.h"
#include "support/AccountSetBackends.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace Qt::StringLiterals;
using namespace FixedAssets;
using FixedAssets::Testing::addBackendRows;

namespace {

using Run = FixedAssets::Testing::ProgramRun;
using FixedAssets::Testing::runProgram;

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("-");
}

int modeOf(const QString &path)
{
    return static_cast<int>(
        std::filesystem::status(QFile::encodeName(path).toStdString()).permissions() &
        std::filesystem::perms::all);
}

// A raw connection, so that nothing upgrades or checks what the test looks at.
template<typename Use>
auto withRawConnection(const QString &location, const Use &use)
{
    const AccountSetLocation parsed = AccountSetLocation::parse(location);
    const SqlDriver driver(parsed.kind);
    const QString name = u"raw"_s;
    const auto remove = qScopeGuard([&name] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = driver.addConnection(parsed, name);
    driver.open(db, parsed);
    const auto result = use(db);
    db.close();
    return result;
}

bool execRaw(const QString &location, const QString &sql)
{
    return withRawConnection(location,
                             [&sql](QSqlDatabase &db) { return QSqlQuery(db).exec(sql); });
}

void dropTable(const QString &location, const QString &table)
{
    if (location.startsWith(u"postgresql"_s))
        execRaw(location, u"DROP TABLE IF EXISTS "_s + table);
}

// Every row of every table, or the bytes of a file that is no database.
QString dumpOf(const QString &location)
{
    const AccountSetLocation parsed = AccountSetLocation::parse(location);
    if (parsed.kind == AccountSetLocation::Kind::SQLite)
        return QString::fromLatin1(fileContent(parsed.path).toBase64());
    return withRawConnection(location, [](QSqlDatabase &db) {
        QStringList rows;
        const QStringList tables = db.tables();
        for (const QString &table : tables) {
            QSqlQuery query(u"SELECT * FROM "_s + table, db);
            while (query.next()) {
                QStringList values{table};
                for (int i = 0; i < query.record().count(); ++i)
                    values.append(query.value(i).toString());
                rows.append(values.join(u'|'));
            }
        }
        rows.sort();
        return rows.join(u'\n');
    });
}

int cardsIn(const QString &location)
{
    const int count = AccountSet::open(location).scalar(u"SELECT count(*) FROM cards"_s).toInt();
    AccountSet::closeAll();
    return count;
}

} // namespace

class tst_Program : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void firstRunCreatesTheDemoAccountSet();
    void demoCreatesTheCardsAskedFor_data();
    void demoCreatesTheCardsAskedFor();
    void demoOnEitherDatabase_data();
    void demoOnEitherDatabase();
    void badInputGetsOneClearLine_data();
    void badInputGetsOneClearLine();
    void withoutADisplayItSaysSo();
    void theFirstMessageIsInTheUsersLanguage_data();
    void theFirstMessageIsInTheUsersLanguage();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void demoReplacesOnlyItsOwnSet_data();
    void demoReplacesOnlyItsOwnSet();
    void demoSubcommandNeedsNoDisplay_data();
    void demoSubcommandNeedsNoDisplay();

private:
    Run run(const QStringList &arguments, bool withDisplay = true);
    QString demoPath() const { return m_home->filePath(u"data/FixedAssets/allocfix/demo.fa"_s); }

    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_Program::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QDir(m_home->path()).mkdir(u"runtime"_s);
    QFile::setPermissions(m_home->filePath(u"runtime"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Run tst_Program::run(const QStringList &arguments, bool withDisplay)
{
    return runProgram(arguments, m_home->path(), withDisplay);
}

void tst_Program::firstRunCreatesTheDemoAccountSet()
{
    const QString shot = m_home->filePath(u"wizard.png"_s);
    Run first = run({u"--screenshot"_s, shot});
    // The screenshot closes the wizard: the adjustment is not carried through.
    QCOMPARE(first.out, u"UpdateResult=0\n"_s);
    QCOMPARE(first.exitCode, 1);
    QCOMPARE(first.err, QString());
    QVERIFY(QFile::exists(shot));
    QCOMPARE(cardsIn(u"sqlite:"_s + demoPath()), 12);
    // For its owner only, and so is the folder the program made for it.
    QCOMPARE(modeOf(demoPath()), 0600);
    QCOMPARE(modeOf(QFileInfo(demoPath()).path()), 0700);
    QCOMPARE(modeOf(m_home->filePath(u"data/FixedAssets"_s)), 0700);

    // The next run opens the same account set instead of making a new one.
    AccountSet::open(u"sqlite:"_s + demoPath()).setProfileValue(u"Marker"_s, u"kept"_s);
    AccountSet::closeAll();
    const Run second = run({u"--screenshot"_s, shot});
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(AccountSet::open(u"sqlite:"_s + demoPath()).profileValue(u"Marker"_s), u"kept"_s);
    AccountSet::closeAll();
}

void tst_Program::demoCreatesTheCardsAskedFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("cards");
    QTest::newRow("--demo 500") << QStringList{u"--demo"_s, u"500"_s} << 500;
    QTest::newRow("--demo=3") << QStringList{u"--demo=3"_s} << 3;
    QTest::newRow("--demo alone") << QStringList{u"--demo"_s} << 12;
}

void tst_Program::demoCreatesTheCardsAskedFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, cards);
    // An earlier demo set is replaced, not added to, and keeps its mode.
    QVERIFY(QDir().mkpath(QFileInfo(demoPath()).path()));
    createDemoAccountSet(u"sqlite:"_s + demoPath(), 7);
    AccountSet::closeAll();
    QVERIFY(
        QFile::setPermissions(demoPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    const Run result =
        run(arguments + QStringList{u"--screenshot"_s, m_home->filePath(u"shot.png"_s)});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(cardsIn(u"sqlite:"_s + demoPath()), cards);
    QCOMPARE(modeOf(demoPath()), 0640);
}

void tst_Program::demoOnEitherDatabase_data()
{
    addBackendRows();
}

void tst_Program::demoOnEitherDatabase()
{
    FETCH_ACCOUNT_SET_LOCATION(location);
    // The PostgreSQL test database may hold another test's account set.
    const Run created = run({u"--demo"_s, u"30"_s, u"--force"_s, location, u"--screenshot"_s,
                             m_home->filePath(u"shot.png"_s)});
    QCOMPARE(created.err, QString());
    QCOMPARE(created.out, u"UpdateResult=0\n"_s);
    QCOMPARE(cardsIn(location), 30);
    const Run opened =
        run({location, u"-l"_s, u"ENG"_s, u"--screenshot"_s, m_home->filePath(u"shot.png"_s)});
    QCOMPARE(opened.err, QString());
    QCOMPARE(opened.exitCode, 1);
    QVERIFY(!QFile::exists(demoPath()));
}

void tst_Program::badInputGetsOneClearLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content"); // of set.fa before the run; "-": no such file
    QTest::addColumn<QString>("says");

    const QString set = u"SET"_s; // replaced by the path of set.fa
    QTest::newRow("missing file") << QStringList{set} << QByteArray("-")
                                  << u"There is no account set file"_s;
    QTest::newRow("corrupt file") << QStringList{set}
                                  << QByteArray("not a database, only some text that goes on")
                                  << u"Cannot open the account set"_s;
    QTest::newRow("empty file") << QStringList{set} << QByteArray()
                                << u"is not a fixed-asset account set"_s;
    QTest::newRow("unknown language") << QStringList{u"--language"_s, u"XYZ"_s} << QByteArray("-")
                                      << u"Unknown language \"XYZ\""_s;
    QTest::newRow("unreachable server")
        << QStringList{u"postgresql://fa@127.0.0.1:1/fa"_s} << QByteArray("-")
        << u"Cannot open the account set postgresql://fa@127.0.0.1:1/fa"_s;
    QTest::newRow("URL without database")
        << QStringList{u"postgresql://fa@127.0.0.1"_s} << QByteArray("-") << u"names no database"_s;
    QTest::newRow("demo into a missing folder")
        << QStringList{u"--demo"_s, u"/nonexistent-folder/set.fa"_s} << QByteArray("-")
        << u"does not exist"_s;
    QTest::newRow("two account sets")
        << QStringList{set, set} << QByteArray("-") << u"Give one account set"_s;
    QTest::newRow("unknown option") << QStringList{u"--colour"_s} << QByteArray("-") << u"colour"_s;

    const QString outOfRange = u"out of range (1 to 100000)"_s;
    const QString notACount = u"--demo takes a number of cards from 1 to 100000, not"_s;
    const QByteArray none("-");
    QTest::newRow("demo count of zero") << QStringList{u"--demo"_s, u"0"_s} << none << outOfRange;
    QTest::newRow("negative demo count") << QStringList{u"--demo"_s, u"-1"_s} << none << outOfRange;
    QTest::newRow("huge demo count") << QStringList{u"--demo=99999999999"_s} << none << outOfRange;
    QTest::newRow("word for a demo count")
        << QStringList{u"--demo"_s, u"abc"_s} << none << notACount;
    QTest::newRow("fraction for a demo count")
        << QStringList{u"--demo"_s, u"1.5"_s} << none << notACount;
    QTest::newRow("empty demo count") << QStringList{u"--demo="_s} << none << notACount;
    QTest::newRow("empty account set")
        << QStringList{QString()} << QByteArray("-") << u"names no account set: it is empty"_s;
    QTest::newRow("folder") << QStringList{u"HOME"_s} << QByteArray("-") << u"is a folder"_s;
    QTest::newRow("demo into a folder")
        << QStringList{u"--demo"_s, u"HOME"_s} << QByteArray("-") << u"is a folder"_s;
    QTest::newRow("demo into dir/")
        << QStringList{u"--demo"_s, u"HOME/new/"_s} << QByteArray("-") << u"it names a folder"_s;
    QTest::newRow("unsupported scheme") << QStringList{u"mysql://fa@127.0.0.1/fa"_s}
                                        << QByteArray("-") << u"is an unsupported location"_s;
    QTest::newRow("force without demo")
        << QStringList{u"--force"_s} << QByteArray("-") << u"--force goes only with --demo"_s;
    QTest::newRow("empty screenshot name")
        << QStringList{u"--screenshot"_s, QString()} << QByteArray("-") << u"needs a file name"_s;
    QTest::newRow("screenshot page without a screenshot")
        << QStringList{u"--screenshot-page"_s, u"manual"_s} << QByteArray("-")
        << u"--screenshot-page goes only with --screenshot"_s;
    QTest::newRow("unknown screenshot page")
        << QStringList{u"--screenshot"_s, u"HOME/s.png"_s, u"--screenshot-page"_s, u"editor"_s}
        << QByteArray("-") << u"takes only intro or manual"_s;
    QTest::newRow("export without -o") << QStringList{u"export"_s} << none << u"with -o"_s;
    QTest::newRow("export to a text file") << QStringList{u"export"_s, u"-o"_s, u"HOME/w.txt"_s}
                                           << none << u"name a .xlsx or .csv file"_s;
    QTest::newRow("import without a worksheet")
        << QStringList{u"import"_s} << none << u"Give the worksheet to import"_s;
    QTest::newRow("import into two account sets")
        << QStringList{u"import"_s, set, set, u"HOME/w.csv"_s} << none
        << u"Give the worksheet to import"_s;
    QTest::newRow("audit since no day")
        << QStringList{u"audit"_s, u"--since"_s, u"2024-13-01"_s, u"-o"_s, u"HOME/a.csv"_s} << none
        << u"--since takes a day as YYYY-MM-DD"_s;
    QTest::newRow("check as XML") << QStringList{u"check"_s, u"--format"_s, u"xml"_s} << none
                                  << u"--format is text or json"_s;
    QTest::newRow("an option of another subcommand")
        << QStringList{u"check"_s, u"--dry-run"_s} << none << u"dry-run"_s;
    QTest::newRow("check of a missing file")
        << QStringList{u"check"_s, set} << none << u"There is no account set file"_s;
    QTest::newRow("language before check")
        << QStringList{u"--language"_s, u"XYZ"_s, u"check"_s, set} << none
        << u"Unknown language \"XYZ\""_s;
    QTest::newRow("-l= before export")
        << QStringList{u"-l=ENG"_s, u"export"_s} << none << u"with -o"_s;
    QTest::newRow("an option of the wizard before check")
        << QStringList{u"--force"_s, u"check"_s} << none << u"--force goes only with --demo"_s;
    QTest::newRow("demo of a word") << QStringList{u"demo"_s, u"abc"_s, set} << none << notACount;
    QTest::newRow("demo with two account sets")
        << QStringList{u"demo"_s, u"5"_s, set, set} << none << u"Give one account set"_s;
    QTest::newRow("password of an unreachable server")
        << QStringList{u"postgresql://fa:s3cret@127.0.0.1:1/fa"_s} << QByteArray("-")
        << u"postgresql://fa:***@127.0.0.1:1/fa"_s;
    QTest::newRow("key password of an unreachable server")
        << QStringList{u"check"_s, u"postgresql://fa@127.0.0.1:1/fa?sslpassword=s3cret"_s} << none
        << u"postgresql://fa@127.0.0.1:1/fa?sslpassword=***"_s;
    QTest::newRow("password parameter in capitals")
        << QStringList{u"check"_s, u"postgresql://fa@127.0.0.1:1/fa?PASSWORD=s3cret"_s} << none
        << u"not one of PostgreSQL's connection parameters"_s;
    QTest::newRow("mistyped password parameter")
        << QStringList{u"check"_s, u"postgresql://fa@127.0.0.1:1/fa?1password=s3cret"_s} << none
        << u"names no account set"_s;
}

void tst_Program::badInputGetsOneClearLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    const QString path = m_home->filePath(u"set.fa"_s);
    if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    arguments.replaceInStrings(u"SET"_s, path);
    arguments.replaceInStrings(u"HOME"_s, m_home->path());
    const QStringList before =
        QDir(m_home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(u"allocfix: "_s), qPrintable(result.err));
    QVERIFY2(result.err.contains(says), qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    QVERIFY(!result.err.contains(u"s3cret"_s));
    // Nothing was made or changed on the way.
    QCOMPARE(fileContent(path), content);
    QCOMPARE(QDir(m_home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void tst_Program::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("--help") << QStringList{u"--help"_s} << u"Usage: allocfix"_s;
    QTest::newRow("-h with --demo") << QStringList{u"--demo"_s, u"-h"_s} << u"--force"_s;
    QTest::newRow("--help-all") << QStringList{u"--help-all"_s} << u"-platform <value>"_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << u"allocfix 1.0\n"_s;
    QTest::newRow("--help lists the subcommands")
        << QStringList{u"--help"_s} << u"\n  import  re-allocates them"_s;
    QTest::newRow("import --help") << QStringList{u"import"_s, u"--help"_s}
                                   << u"Usage: allocfix import [options] [account-set] worksheet"_s;
    QTest::newRow("export -h with options")
        << QStringList{u"export"_s, u"-o"_s, u"x.xlsx"_s, u"-h"_s} << u"--force"_s;
    QTest::newRow("audit --version")
        << QStringList{u"audit"_s, u"--version"_s} << u"allocfix 1.0\n"_s;
    QTest::newRow("language before import --help")
        << QStringList{u"--language"_s, u"ENG"_s, u"import"_s, u"--help"_s}
        << u"Usage: allocfix import [options] [account-set] worksheet"_s;
    QTest::newRow("--help in Chinese")
        << QStringList{u"-l"_s, u"CHS"_s, u"--help"_s} << u"用法：allocfix [选项] [account-set]"_s;
    QTest::newRow("demo --help in Chinese")
        << QStringList{u"--language=chs"_s, u"demo"_s, u"-h"_s} << u"替换不是演示账套的账套。"_s;
}

void tst_Program::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const Run result = run(arguments, false);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(says), qPrintable(result.out));
    QVERIFY(!QFile::exists(m_home->filePath(u"data"_s)));
}

void tst_Program::demoReplacesOnlyItsOwnSet_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    for (const QString &backend : FixedAssets::Testing::Backends) {
        const auto row = [&backend](const char *kind, const QString &says) {
            QTest::addRow("%s, %s", qPrintable(backend), kind)
                << backend << QString::fromLatin1(kind) << says;
        };
        row("real set", u"holds an account set of 7 cards that is not a demo set"_s);
        row("newer set", u"made by a newer program (schema version 99)"_s);
        row("foreign database", u"holds data of something else (tables invoices)"_s);
    }
    QTest::newRow("sqlite, not a database")
        << u"sqlite"_s << u"text"_s << u"cannot be read (file is not a database"_s;
}

void tst_Program::demoReplacesOnlyItsOwnSet()
{
    FETCH_ACCOUNT_SET_LOCATION(location);
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const auto cleanUp = qScopeGuard([&location] { dropTable(location, u"invoices"_s); });
    if (kind == u"foreign database") {
        const QStringList ours = Schema::tableNames();
        for (const QString &table : ours)
            dropTable(location, table);
        QVERIFY(execRaw(location, u"CREATE TABLE invoices (id INTEGER)"_s));
    } else if (kind == u"text") {
        QFile file(locationFolder.filePath(u"set.fa"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the books of a company, as text");
    } else {
        createDemoAccountSet(location, 7);
        const AccountSet set = AccountSet::open(location);
        set.exec(u"DELETE FROM profile WHERE name = 'DemoSet'"_s);
        if (kind == u"newer set")
            set.setProfileValue(u"SchemaVersion"_s, u"99"_s);
        AccountSet::closeAll();
    }
    const QString before = dumpOf(location);

    // The screenshot ends a run that wrongly goes on to the wizard.
    const QStringList demo{u"--demo"_s, u"5"_s, location, u"--screenshot"_s,
                           m_home->filePath(u"shot.png"_s)};
    const Run refused = run(demo);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(says), qPrintable(refused.err));
    QCOMPARE(refused.err.count(u'\n'), 1);
    QCOMPARE(dumpOf(location), before);

    // --force replaces an account set, never anything else.
    const Run forced = run(demo + QStringList{u"--force"_s});
    if (kind == u"real set" || kind == u"newer set") {
        QCOMPARE(forced.err, QString());
        QCOMPARE(cardsIn(location), 5);
    } else {
        QCOMPARE(forced.exitCode, 2);
        QCOMPARE(dumpOf(location), before);
    }
}

void tst_Program::demoSubcommandNeedsNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("set"); // empty: the demo set in the data folder
    QTest::addColumn<int>("cards");
    QTest::newRow("demo") << QStringList{u"demo"_s} << QString() << 12;
    QTest::newRow("demo N") << QStringList{u"demo"_s, u"5"_s} << QString() << 5;
    QTest::newRow("language before demo N SET")
        << QStringList{u"-l"_s, u"ENG"_s, u"demo"_s, u"7"_s, u"SET"_s} << u"SET"_s << 7;
    QTest::newRow("demo SET") << QStringList{u"demo"_s, u"SET"_s} << u"SET"_s << 12;
}

void tst_Program::demoSubcommandNeedsNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, set);
    QFETCH(int, cards);
    const QString path = set.isEmpty() ? demoPath() : m_home->filePath(u"set.fa"_s);
    arguments.replaceInStrings(u"SET"_s, path);
    const Run result = run(arguments, false);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(u"Created the demo account set sqlite:"_s + path +
                                   u" with %1 cards."_s.arg(cards)),
             qPrintable(result.out));
    QCOMPARE(cardsIn(u"sqlite:"_s + path), cards);
}

void tst_Program::withoutADisplayItSaysSo()
{
    const Run result = run({}, false);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err,
             u"allocfix: no display is available (set DISPLAY, or run under xvfb-run)\n"_s);
    QVERIFY(!QFile::exists(demoPath()));
}

void tst_Program::theFirstMessageIsInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    const QString chinese = u"zh_CN.UTF-8"_s;
    const QString english = u"C.UTF-8"_s;
    QTest::newRow("Chinese system")
        << chinese << QStringList{u"--force"_s} << u"--force 只能与 --demo 一起使用"_s;
    QTest::newRow("--language CHS") << english << QStringList{u"--force"_s, u"-l"_s, u"chs"_s}
                                    << u"--force 只能与 --demo 一起使用"_s;
    QTest::newRow("--language ENG") << chinese << QStringList{u"--language=ENG"_s, u"--force"_s}
                                    << u"--force goes only with --demo"_s;
    QTest::newRow("subcommand, -lCHS")
        << english << QStringList{u"check"_s, u"-lCHS"_s, u"--format"_s, u"xml"_s}
        << u"--format 是 text 或 json，不是“xml”"_s;
    QTest::newRow("unknown option")
        << chinese << QStringList{u"--colour"_s} << u"未知选项“colour”。"_s;
    QTest::newRow("account set") << chinese << QStringList{u"check"_s, u"HOME"_s} << u"文件夹"_s;
    QTest::newRow("no display") << chinese << QStringList{u"NODISPLAY"_s} << u"没有可用的显示"_s;
}

void tst_Program::theFirstMessageIsInTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const bool display = !arguments.removeOne(u"NODISPLAY"_s);
    const Run result = runProgram(arguments.replaceInStrings(u"HOME"_s, m_home->path()),
                                  m_home->path(), display, locale);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.startsWith(u"allocfix: "_s) && result.err.contains(says),
             qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
