// The guide quotes the program's own texts in «…» so that a user finds a message by its words.
// A text reworded in the program and not in the guide is a guide that lies: these tests find
// every quoted text among the string literals of the program's sources.

#include <QDir>
#include <QDirIterator>
#include <QFile>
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

    // Links between the pages and the pictures they show are files that exist.
    void linksLeadSomewhere()
    {
        static const QRegularExpression link(u"\\]\\(([^)#\\s]+)(#[^)]*)?\\)"_s);
        QStringList broken;
        for (const QString& path : guideFiles()) {
            const QDir here = QFileInfo(path).dir();
            for (const QRegularExpressionMatch& m : link.globalMatch(readText(path))) {
                const QString target = m.captured(1);
                if (target.contains(u"://"_s))
                    continue;
                if (!QFileInfo::exists(here.filePath(target)))
                    broken.append(QDir(kSourceDir).relativeFilePath(path) + u" -> "_s + target);
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"
