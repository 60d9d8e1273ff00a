// What a careless or hostile user hands the program, through the program: a password spelled
// any way, a file name that would drive the terminal, a card name a spreadsheet would compute,
// a forgotten argument, a kill.
#include "ProgramRun.h"
#include "accountset/AccountSet.h"
#include "accountset/DemoData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace FixedAssets;
using FixedAssets::Testing::ProgramRun;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("-");
}

// What a terminal would act on rather than show: a control character, or a bidi override or
// isolate.
bool terminalActsOn(const QString &line)
{
    return std::any_of(line.cbegin(), line.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        return code < 0x20 || code == 0x7f || (code >= 0x202a && code <= 0x202e) ||
               (code >= 0x2066 && code <= 0x2069);
    });
}

// Every entry under the folder, with the bytes of each file.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        tree.insert(path, entries.fileInfo().isDir() ? QByteArray("folder") : contentOf(path));
    }
    return tree;
}

// The files the process has open under the folder.
QStringList openFilesUnder(qint64 pid, const QString &folder)
{
    QStringList files;
    const QString fds = u"/proc/%1/fd"_s.arg(pid);
    const QStringList entries =
        QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : entries) {
        char target[4096];
        const ssize_t size =
            ::readlink(QFile::encodeName(fds + u'/' + fd).constData(), target, sizeof target);
        const QString file = QFile::decodeName(QByteArray(target, size > 0 ? size : 0));
        if (file.startsWith(folder + u'/'))
            files.append(file);
    }
    return files;
}

} // namespace

class tst_HostileInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { AccountSet::closeAll(); }

    void locationIsNeverRepeated_data();
    void locationIsNeverRepeated();
    void outsideNamesAreEscaped_data();
    void outsideNamesAreEscaped();
    void formulaStaysText_data();
    void formulaStaysText();
    void failingCommandCreatesNothing_data();
    void failingCommandCreatesNothing();
    void killedExportLeavesNothing_data();
    void killedExportLeavesNothing();
    void repeatedLinesKeepMemoryFlat();

private:
    ProgramRun run(const QStringList &arguments)
    {
        return Testing::runProgram(arguments, m_home->path(), false);
    }
    QString path(const QString &name) const { return m_home->filePath(name); }
    QString demoSet(int cards)
    {
        const QString location = u"sqlite:"_s + path(u"set.fa"_s);
        createDemoAccountSet(location, cards);
        AccountSet::closeAll();
        return location;
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_HostileInput::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkdir(u"runtime"_s));
    QFile::setPermissions(path(u"runtime"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_HostileInput::locationIsNeverRepeated_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");

    const QString server = u"postgresql://fa@127.0.0.1:1/x"_s;
    const QString notRepeated =
        u"the PostgreSQL location given (not repeated, it may hold a password)"_s;
    const QString unknown = u"not one of PostgreSQL's connection parameters"_s;
    QTest::newRow("\"?\" in the password")
        << QStringList{u"check"_s, u"postgresql://fa:hun?ter2@127.0.0.1:1/x"_s} << notRepeated;
    QTest::newRow("\"&\" in the password parameter")
        << QStringList{u"check"_s, server + u"?password=abc&hunter2"_s} << notRepeated;
    QTest::newRow("\"&\" and \"=\" in the password parameter")
        << QStringList{u"check"_s, server + u"?password=abc&hunter=2"_s} << unknown;
    QTest::newRow("\"=\" percent-encoded")
        << QStringList{u"check"_s, server + u"?password%3Dhunter2"_s} << notRepeated;
    QTest::newRow("key/value form")
        << QStringList{u"check"_s, u"host=127.0.0.1 port=1 password = hunter2 dbname=x"_s}
        << u"the location given (not repeated, it may hold a password)"_s;
    QTest::newRow("a secret under a name libpq does not know")
        << QStringList{u"check"_s, server + u"?passwd=hunter2"_s} << unknown;
    QTest::newRow("a parameter that is not harmless")
        << QStringList{u"check"_s, server + u"?options=-c%20hunter2&sslmode=disable"_s}
        << server + u"?options=***&sslmode=disable"_s;
    QTest::newRow("unsupported scheme")
        << QStringList{u"check"_s, u"mysql://fa:hunter2@h/x"_s}
        << u"the location given (not repeated, it may hold a password) is an unsupported"_s;
    QTest::newRow("in Chinese") << QStringList{u"-l"_s, u"CHS"_s, u"check"_s,
                                               u"postgresql://fa:hun?ter2@127.0.0.1:1/x"_s}
                                << u"给出的 PostgreSQL 位置（不重复显示，其中可能含有密码）"_s;
}

void tst_HostileInput::locationIsNeverRepeated()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const ProgramRun result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(says), qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    for (const QString &piece : {u"hunter"_s, u"ter2"_s, u"abc"_s})
        QVERIFY2(!result.err.contains(piece), qPrintable(result.err));
}

void tst_HostileInput::outsideNamesAreEscaped_data()
{
    QTest::addColumn<QString>("command"); // import: the name is the worksheet's; export: -o's
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("clear screen, colour and CR") << u"import"_s << u"\x1b[2J\x1b[31mevil\r.csv"_s
                                                 << u"\\u{001b}[2J\\u{001b}[31mevil\\r.csv"_s;
    QTest::newRow("window title and BEL")
        << u"export"_s << u"\x1b]0;title\x07.csv"_s << u"\\u{001b}]0;title\\u{0007}.csv"_s;
    QTest::newRow("bidi override")
        << u"export"_s << u"evil\u202Evsc.csv"_s << u"evil\\u{202e}vsc.csv"_s;
    QTest::newRow("line break") << u"import"_s << u"one\nallocfix: saved.csv"_s
                                << u"one\\nallocfix: saved.csv"_s;
}

void tst_HostileInput::outsideNamesAreEscaped()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString location = demoSet(25);
    if (command == u"import") {
        QFile worksheet(path(name));
        QVERIFY(worksheet.open(QIODevice::WriteOnly));
        worksheet.write("no,worksheet\r\n1,2\r\n");
    }
    const ProgramRun result = command == u"import"
                                  ? run({u"import"_s, location, path(name)})
                                  : run({u"export"_s, location, u"-o"_s, path(name)});
    const QString said = result.out + result.err;
    QVERIFY2(said.contains(shown), qPrintable(said));
    // Every line that names the file names it whole: no part of the name makes a line of its own.
    static const QRegularExpression acted(u"[\\x00-\\x1f\\x{202a}-\\x{202e}]"_s);
    const QString end = name.section(acted, -1);
    const QStringList lines = said.split(u'\n');
    for (const QString &line : lines)
        QVERIFY2(!line.contains(end) || line.contains(shown), qPrintable(line));
    for (const QString &line : lines)
        QVERIFY2(!terminalActsOn(line), line.toUtf8().toPercentEncoding().constData());
}

void tst_HostileInput::formulaStaysText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : {u"csv"_s, u"xlsx"_s}) {
        for (const QString &start : {u"="_s, u"+"_s, u"-"_s, u"@"_s, u"\t"_s, u"\r"_s}) {
            const QByteArray row = QUrl::toPercentEncoding(start) + " in " + suffix.toLatin1();
            QTest::newRow(row.constData()) << start + u"2+3"_s << suffix;
        }
    }
}

void tst_HostileInput::formulaStaysText()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    const QString location = demoSet(25);
    AccountSet::open(location).exec(u"UPDATE cards SET asset_name = ?"_s, {name});
    AccountSet::closeAll();
    const QString file = path(u"worksheet."_s + suffix);
    const ProgramRun exported = run({u"export"_s, location, u"-o"_s, file});
    QCOMPARE(exported.exitCode, 0);
    if (suffix == u"csv") {
        // The apostrophe keeps the name a text, and only the name: the rates stay numbers.
        const QString text = QString::fromUtf8(contentOf(file));
        QVERIFY(text.contains(u'\'' + name));
        QCOMPARE(text.count(u'\''), text.count(u'\'' + name));
        return;
    }
    // A spreadsheet file holds the name as a text cell, never as a formula.
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, file, u"xl/worksheets/sheet1.xml"_s});
    QVERIFY(unzip.waitForFinished());
    const QByteArray sheet = unzip.readAllStandardOutput();
    QVERIFY(sheet.contains("2+3</t>"));
    QVERIFY(!sheet.contains("<f>"));
}

void tst_HostileInput::failingCommandCreatesNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // SET: the path of an account set made first
    QTest::addColumn<QString>("says");
    QTest::newRow("the worksheet forgotten")
        << QStringList{u"import"_s, u"SET"_s} << u"The worksheet to import is missing"_s;
    QTest::newRow("the worksheet forgotten, sqlite:")
        << QStringList{u"import"_s, u"sqlite:SET"_s} << u"The worksheet to import is missing"_s;
    QTest::newRow("a missing worksheet on a first run")
        << QStringList{u"import"_s, u"HOME/missing.csv"_s} << u"missing.csv"_s;
    QTest::newRow("export into a missing folder on a first run")
        << QStringList{u"export"_s, u"-o"_s, u"HOME/none/w.csv"_s} << u"w.csv"_s;
}

void tst_HostileInput::failingCommandCreatesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    demoSet(25);
    arguments.replaceInStrings(u"SET"_s, path(u"set.fa"_s));
    arguments.replaceInStrings(u"HOME"_s, m_home->path());
    const QMap<QString, QByteArray> before = treeOf(m_home->path());
    const ProgramRun result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(says), qPrintable(result.err));
    QCOMPARE(treeOf(m_home->path()).keys(), before.keys());
    QCOMPARE(treeOf(m_home->path()), before);
}

void tst_HostileInput::killedExportLeavesNothing_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << u"xlsx"_s;
    QTest::newRow("csv") << u"csv"_s;
}

void tst_HostileInput::killedExportLeavesNothing()
{
    QFETCH(QString, suffix);
    const QString location = demoSet(3000);
    const QString folder = path(u"out"_s);
    QVERIFY(QDir().mkdir(folder));
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProcessEnvironment(Testing::programEnvironment(m_home->path(), false));
    process.start(Testing::programPath(),
                  {u"export"_s, location, u"-o"_s, folder + u"/w."_s + suffix});
    QVERIFY(process.waitForStarted());
    // Killed while it writes the file.
    QElapsedTimer waited;
    waited.start();
    const auto writing = [&] {
        return !openFilesUnder(process.processId(), folder).isEmpty() ||
               !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    while (!writing() && waited.elapsed() < 60000) {
        QVERIFY2(!process.waitForFinished(1),
                 qPrintable(u"the export ended before it could be killed: "_s +
                            QString::number(process.exitCode())));
    }
    // Not at once: a part file may be opened without a name and named a moment later.
    QVERIFY2(!process.waitForFinished(50), "the export ended before it could be killed");
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    QVERIFY(process.waitForFinished());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// The peak memory of an import of the filled lines written times times over, in KB, as GNU time
// tells it of the program alone.
static qint64 peakOfRepeatedLines(const QString &home, const QString &location,
                                  const QByteArray &header, const QByteArray &lines, int times)
{
    const QString worksheet = home + u"/repeated.csv"_s;
    QFile file(worksheet);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(header);
    for (int i = 0; i < times; ++i)
        file.write(lines);
    file.close();
    QProcess process;
    QProcessEnvironment environment = Testing::programEnvironment(home, false);
    // Under AddressSanitizer, freed memory waits in quarantine and would count as kept.
    if (environment.contains(u"ASAN_OPTIONS"_s)) {
        environment.insert(u"ASAN_OPTIONS"_s,
                           environment.value(u"ASAN_OPTIONS"_s) + u":quarantine_size_mb=0"_s);
    }
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(u"/usr/bin/time"_s, {u"-f"_s, u"peak %M"_s, Testing::programPath(), u"import"_s,
                                       location, worksheet});
    if (!process.waitForFinished(600000) || process.exitCode() != 2)
        return -1;
    const QString told = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return told.section(u"peak "_s, -1).toLongLong();
}

// What a faulty line costs is not kept past the faults shown: filled lines of two cards, each
// repeated and the cards' lines apart, cost the import what they cost a few times.
void tst_HostileInput::repeatedLinesKeepMemoryFlat()
{
    if (!QFile::exists(u"/usr/bin/time"_s))
        QSKIP("GNU time (Debian package time) is missing");
    const QString location = demoSet(25);
    const QString exported = path(u"ws.csv"_s);
    QCOMPARE(run({u"export"_s, location, u"-o"_s, exported}).exitCode, 0);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.readLine();
    QByteArray lines; // a filled line of each of two cards
    QString firstCard;
    while (!file.atEnd() && lines.count('\n') < 2) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        QStringList cells = line.mid(1, line.size() - 2).split(u"\",\""_s);
        QVERIFY(cells.size() > 12);
        if (cells[1] == firstCard)
            continue;
        firstCard = cells[1];
        cells[7] = cells[3].section(u' ', 0, 0); // the card's first department
        cells[8] = u"5101.01"_s;
        cells[12] = u"100"_s;
        lines += (u'"' + cells.join(u"\",\""_s) + u"\"\n"_s).toUtf8();
    }
    QCOMPARE(lines.count('\n'), 2);
    const qint64 few = peakOfRepeatedLines(m_home->path(), location, header, lines, 5000);
    const qint64 many = peakOfRepeatedLines(m_home->path(), location, header, lines, 75000);
    QVERIFY(few > 0 && many > 0);
    QVERIFY2(many - few < 30 * 1024,
             qPrintable(u"10,000 lines: %1 KB; 150,000 lines: %2 KB"_s.arg(few).arg(many)));
}

QTEST_GUILESS_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
