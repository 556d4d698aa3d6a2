// quillet-cli speaks Russian to a user whose locale is Russian: its help and its complaints about
// a command line (and so does the window's --help), decided from LC_ALL, LC_MESSAGES and LANG as the C
// library decides, with no generated locale needed. The program itself is run, as a user runs it.

#include "CliRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using quillet::testing::CliRun;
using quillet::testing::runProgram;

namespace {

CliRun runCli(const QStringList& args, const QStringList& locale)
{
    return runProgram(QStringLiteral(QUILLET_CLI), args, locale);
}

// The commands a help text lists, in its order.
QStringList commands(const QString& help)
{
    static const QRegularExpression line(u"^  ([a-z-]+)"_s, QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch& m : line.globalMatch(help))
        names.append(m.captured(1));
    return names;
}

} // namespace

class TestCliLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpFollowsTheLocale_data()
    {
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<bool>("russian");
        QTest::newRow("LANG Russian") << QStringList { u"LANG=ru_RU.UTF-8"_s } << true;
        QTest::newRow("LANG ru") << QStringList { u"LANG=ru"_s } << true;
        QTest::newRow("LANG English") << QStringList { u"LANG=en_US.UTF-8"_s } << false;
        QTest::newRow("nothing set") << QStringList {} << false;
        QTest::newRow("C") << QStringList { u"LANG=C.UTF-8"_s } << false;
        QTest::newRow("LC_ALL over LANG")
            << QStringList { u"LC_ALL=C.UTF-8"_s, u"LANG=ru_RU.UTF-8"_s } << false;
        QTest::newRow("LC_MESSAGES over LANG")
            << QStringList { u"LC_MESSAGES=ru_RU.UTF-8"_s, u"LANG=en_GB.UTF-8"_s } << true;
        QTest::newRow("an empty LC_ALL does not count")
            << QStringList { u"LC_ALL="_s, u"LANG=ru_RU.UTF-8"_s } << true;
        QTest::newRow("Russian of Ukraine") << QStringList { u"LANG=ru_UA.UTF-8"_s } << true;
        QTest::newRow("not Russian though it starts so") << QStringList { u"LANG=rue_UA"_s } << false;
    }
    void helpFollowsTheLocale()
    {
        QFETCH(QStringList, locale);
        QFETCH(bool, russian);
        const CliRun help = runCli({ u"--help"_s }, locale);
        QCOMPARE(help.status, 0);
        QCOMPARE(help.out.startsWith(u"Использование: quillet-cli"_s), russian);
        QCOMPARE(help.out.startsWith(u"Usage: quillet-cli"_s), !russian);

        // A wrong command line: the reason, then the help, in the same language.
        const CliRun wrong = runCli({ u"show"_s }, locale);
        QCOMPARE(wrong.status, 2);
        QCOMPARE(wrong.err.startsWith(u"show: нужен один файл справки\n\nИспользование:"_s), russian);
        QCOMPARE(wrong.err.startsWith(u"show: expected one declaration file\n\nUsage:"_s), !russian);
        const CliRun unknown = runCli({ u"frobnicate"_s }, locale);
        QCOMPARE(unknown.status, 2);
        // The window's own --help, answered before any window is made, follows the same rule.
        const CliRun window = runProgram(QStringLiteral(QUILLET_WINDOW), { u"--help"_s }, locale);
        QCOMPARE(window.status, 0);
        QCOMPARE(window.out.startsWith(u"Использование: quillet [--help"_s), russian);
        QCOMPARE(window.out.startsWith(u"Usage: quillet [--help"_s), !russian);
        QCOMPARE(unknown.err.startsWith(
                     russian ? u"Неизвестная команда: frobnicate"_s : u"Unknown command: frobnicate"_s),
            true);
    }

    // A Russian user is never answered in English about a command line, whatever the command.
    void complaintsFollowTheLocale_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("register, a wrong format")
            << QStringList { u"register"_s, u"-o"_s, u"x.doc"_s }
            << u"register: имя файла ВЫХОДА должно оканчиваться"_s << u"register: OUT must end in"_s;
        QTest::newRow("publish, no files")
            << QStringList { u"publish"_s } << u"publish: не указаны файлы справок"_s
            << u"publish: expected one or more declaration files"_s;
        QTest::newRow("publish, an unknown option")
            << QStringList { u"publish"_s, u"--frob"_s, u"x"_s } << u"publish: лишний аргумент --frob"_s
            << u"publish: unexpected argument --frob"_s;
        QTest::newRow("compare, one folder")
            << QStringList { u"compare"_s, u"a"_s } << u"compare: нужны СТАРЫЙ и НОВЫЙ"_s
            << u"compare: expected OLD and NEW"_s;
        QTest::newRow("read from a scanner, a wrong source")
            << QStringList { u"read"_s, u"--scanner"_s, u"--source"_s, u"tray"_s }
            << u"read: --source принимает feeder или flatbed, а не tray"_s
            << u"read: --source takes feeder or flatbed, not tray"_s;
        QTest::newRow("scanners, an argument") << QStringList { u"scanners"_s, u"x"_s }
                                               << u"scanners: аргументы не нужны (см. quillet-cli --help)"_s
                                               << u"scanners: takes no arguments (see quillet-cli --help)"_s;
    }
    void complaintsFollowTheLocale()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        const CliRun ru = runCli(args, { u"LANG=ru_RU.UTF-8"_s });
        QVERIFY2(ru.err.contains(russian), qPrintable(ru.err));
        const CliRun en = runCli(args, { u"LANG=C.UTF-8"_s });
        QVERIFY2(en.err.contains(english), qPrintable(en.err));
    }

    // The Russian help names every command and option the English one does, in the same order:
    // a command added to one help and not the other is caught here.
    void bothHelpsListTheSameCommands()
    {
        const QStringList english = commands(runCli({ u"--help"_s }, { u"LANG=C"_s }).out);
        const QStringList russian = commands(runCli({ u"--help"_s }, { u"LANG=ru_RU.UTF-8"_s }).out);
        QVERIFY(english.contains(u"read"_s));
        QCOMPARE(russian, english);
    }
};

QTEST_GUILESS_MAIN(TestCliLanguage)
#include "tst_cli_language.moc"
