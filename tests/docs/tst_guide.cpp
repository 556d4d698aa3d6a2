// The guide quotes the program's own texts in «…» so that a user finds a message by its words.
// A text reworded in the program and not in the guide is a guide that lies: these tests find
// every quoted text among the string literals of the program's sources.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSourceDir = QString::fromUtf8(QUILLET_SOURCE_DIR);

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString unescape(QStringView literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const QChar c = literal[++i];
        // "\u00A0": a non-breaking space, as between a number and its unit.
        bool code = false;
        const ushort unit = c == u'u' ? literal.mid(i + 1, 4).toUShort(&code, 16) : 0;
        if (code) {
            out += QChar(unit);
            i += 4;
            continue;
        }
        out += c == u'n' || c == u'r' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
    }
    return out;
}

QString simplified(const QString& text)
{
    return text.simplified();
}

// The string literals of one C++ source, adjacent literals ("a" "b") joined as the compiler
// joins them; comments and character literals are skipped.
QStringList stringLiterals(const QString& source)
{
    QStringList literals;
    QString current;
    bool joining = false;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            i = source.indexOf(u'\n', i);
            if (i < 0)
                break;
            continue;
        }
        if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            const qsizetype end = source.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && source[j] != u'\'' && source[j] != u'\n')
                j += source[j] == u'\\' ? 2 : 1;
            i = j + 1;
            joining = false;
            continue;
        }
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n && source[j] != u'"' && source[j] != u'\n')
                j += source[j] == u'\\' ? 2 : 1;
            const QString piece = unescape(QStringView(source).mid(i + 1, j - i - 1));
            if (joining)
                literals.last() += piece;
            else
                literals.append(piece);
            joining = true;
            i = j + 1;
            continue;
        }
        if (!c.isSpace())
            joining = false;
        ++i;
    }
    return literals;
}

// Every string literal of the program, whitespace collapsed.
const QStringList& programTexts()
{
    static const QStringList texts = [] {
        QStringList all;
        for (const QString& folder : { u"app"_s, u"cli"_s, u"core"_s, u"entry"_s, u"office"_s, u"print"_s,
                 u"scan"_s, u"libs"_s, u"xlsx"_s }) {
            QDirIterator it(QDir(kSourceDir).filePath(folder), { u"*.cpp"_s, u"*.h"_s }, QDir::Files,
                QDirIterator::Subdirectories);
            while (it.hasNext())
                for (QString literal : stringLiterals(readText(it.next()))) {
                    // A caption's mnemonic marker ("Сохранить &таблицу…") is not on the screen.
                    static const QRegularExpression mnemonic(u"&(?=[^\\s&])"_s);
                    all.append(simplified(literal.remove(mnemonic)));
                }
        }
        return all;
    }();
    return texts;
}

bool inProgram(const QString& piece)
{
    for (const QString& text : programTexts())
        if (text.contains(piece))
            return true;
    return false;
}

QStringList guideFiles()
{
    QStringList files;
    const QDir guide(QDir(kSourceDir).filePath(u"docs/ru"_s));
    for (const QString& name : guide.entryList({ u"*.md"_s }, QDir::Files, QDir::Name))
        files.append(guide.filePath(name));
    files.append(QDir(kSourceDir).filePath(u"README.ru.md"_s));
    return files;
}

} // namespace

class TestGuide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The reader of the sources itself: joined literals, escapes, and what is not a literal.
    void literalsAreReadAsTheCompilerJoinsThem()
    {
        const QString source = u"// \"not this\"\n"
                               u"auto a = QStringLiteral(\"Поле \\\"%1\\\" должно \"\n"
                               u"                        \"быть больше\"); /* \"nor this\" */\n"
                               u"char q = '\"'; auto b = u\"второй\"_s + u\"третий\"_s;"_s;
        QCOMPARE(stringLiterals(source),
            (QStringList { u"Поле \"%1\" должно быть больше"_s, u"второй"_s, u"третий"_s }));
    }

    void quotedTextsAreTheProgramsOwn()
    {
        static const QRegularExpression quoted(u"«([^»]*)»"_s);
        QStringList missing;
        int quotes = 0;
        for (const QString& path : guideFiles()) {
            const QString text = readText(path);
            QVERIFY2(!text.isEmpty(), qPrintable(path));
            for (const QRegularExpressionMatch& m : quoted.globalMatch(text)) {
                ++quotes;
                // "…" stands for what the program puts in itself: a name, a number.
                for (const QString& piece : simplified(m.captured(1)).split(u'…', Qt::SkipEmptyParts)) {
                    const QString words = piece.trimmed();
                    if (!words.isEmpty() && !inProgram(words))
                        missing.append(QDir(kSourceDir).relativeFilePath(path) + u": «"_s + words + u'»');
                }
            }
        }
        QVERIFY2(quotes > 50, "the guide quotes hardly anything: is it read at all?");
        QVERIFY2(missing.isEmpty(),
            qPrintable(u"quoted in the guide but not in the program:\n"_s + missing.join(u'\n')));
    }

    // The commands and options the guide tells a user to type are the program's: each
    // `quillet-cli COMMAND` is a command it knows, each --option one it takes.
    void commandsAndOptionsAreThePrograms()
    {
        static const QRegularExpression command(u"quillet-cli ([a-z]+)"_s);
        static const QRegularExpression option(u"(?<![\\w-])(--[a-z][a-z-]*)"_s);
        QStringList missing;
        int found = 0;
        for (const QString& path : guideFiles()) {
            const QString text = readText(path);
            const QString where = QDir(kSourceDir).relativeFilePath(path) + u": "_s;
            for (const QRegularExpressionMatch& m : command.globalMatch(text)) {
                ++found;
                if (!programTexts().contains(m.captured(1)))
                    missing.append(where + u"quillet-cli "_s + m.captured(1));
            }
            for (const QRegularExpressionMatch& m : option.globalMatch(text)) {
                ++found;
                if (!inProgram(m.captured(1)))
                    missing.append(where + m.captured(1));
            }
        }
        QVERIFY2(found > 10, "the guide names hardly a command: is it read at all?");
        QVERIFY2(missing.isEmpty(),
            qPrintable(u"named in the guide but not in the program:\n"_s + missing.join(u'\n')));
    }

    // The keys the guide names do what it says because the program binds them: F1, Ctrl+N, ...
    void keysAreBound()
    {
        static const QRegularExpression key(u"\\b(Ctrl\\+(?:Shift\\+)?([A-Z]|Tab)|F([0-9]{1,2}))\\b"_s);
        QString sources;
        for (const QString& folder : { u"app"_s, u"entry"_s, u"scan"_s }) {
            QDirIterator it(
                QDir(kSourceDir).filePath(folder), { u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                sources += readText(it.next());
        }
        // Keys every text field or the desktop binds itself: Ctrl+F finds in the help window, as
        // QKeySequence::Find.
        const QHash<QString, QString> standard { { u"Ctrl+F"_s, u"QKeySequence::Find"_s } };
        QStringList unbound;
        for (const QString& path : guideFiles())
            for (const QRegularExpressionMatch& m : key.globalMatch(readText(path))) {
                const QString name = m.captured(1);
                QString binding = u"Qt::Key_"_s + m.captured(2);
                if (standard.contains(name))
                    binding = standard.value(name);
                else if (!m.captured(3).isEmpty())
                    binding = u"Qt::Key_F"_s + m.captured(3) + u')';
                if (!sources.contains(binding))
                    unbound.append(QDir(kSourceDir).relativeFilePath(path) + u": "_s + name);
            }
        QVERIFY2(unbound.isEmpty(),
            qPrintable(u"keys the guide names that nothing binds:\n"_s + unbound.join(u'\n')));
    }

    // Links between the pages and the pictures they show are files that exist.
    void linksLeadSomewhere()
    {
        static const QRegularExpression link(u"\\]\\(([^)#\\s]+)(#[^)]*)?\\)"_s);
        QStringList broken;
        const QString docs = QDir(kSourceDir).absoluteFilePath(u"docs"_s) + u'/';
        for (const QString& path : guideFiles()) {
            const QDir here = QFileInfo(path).dir();
            for (const QRegularExpressionMatch& m : link.globalMatch(readText(path))) {
                const QString target = m.captured(1);
                if (target.contains(u"://"_s))
                    continue;
                if (!QFileInfo::exists(here.filePath(target)))
                    broken.append(QDir(kSourceDir).relativeFilePath(path) + u" -> "_s + target);
                // The help window carries the guide and the pictures in docs/, nothing else: a link
                // out of docs/ is one it cannot open.
                else if (path.contains(u"/docs/"_s)
                    && !QFileInfo(here.filePath(target)).absoluteFilePath().startsWith(docs))
                    broken.append(QDir(kSourceDir).relativeFilePath(path) + u" -> "_s + target
                        + u" (out of the help window's reach)"_s);
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"
