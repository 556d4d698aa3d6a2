/*
 * Reads the rows of an .xlsx workbook held in memory, without writing it to disk. zipParts finds
 * each archive entry through the zip central directory, and unpack inflates one entry after
 * checking its declared size against a cap. workbookRows then finds the first sheet's part through
 * workbook.xml and its relationships, loads the shared strings table, and walks the sheet's XML.
 * Each cell lands in its row at the column its reference letters name.
 */
#include "quillet/WorkbookRows.h"

#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace quillet {

namespace {

// What one part of the workbook may unpack to: a staff list of thousands of people is a few
// megabytes; a part that claims more is not a staff list.
constexpr qint64 kPartLimit = 64 * 1024 * 1024;

// Reads four bytes at `at` as little-endian: bytes 01 02 03 04 give 0x04030201. The caller must
// make sure all four are inside `b`.
quint32 le32(const QByteArray& b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
        | quint32(uchar(b[at + 3])) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// The parts of a zip archive by name, each still packed: method, where its data starts, sizes.
struct Part {
    // The zip compression method: 0 is stored, 8 is deflate; unpack refuses any other.
    int method = 0;
    // Offset in the archive where the packed bytes begin, past the local header and its own name
    // and extra field.
    qsizetype data = 0;
    qint64 packed = 0;
    // The unpacked size the central directory claims; unpack checks the inflated bytes against it.
    qint64 size = 0;
};

// Finds the end record, then walks `count` central directory entries from the offset it gives.
// Each entry is checked against the archive's bounds before its fields are read.
Result<QHash<QString, Part>> zipParts(const QByteArray& zip)
{
    const Error damaged { u"файл повреждён или это не книга .xlsx"_s, QString() };
    // The end record is within the last 64 KB (its comment is at most that long).
    qsizetype end = -1;
    // Starts where the fixed 22 bytes of the end record last fit and goes back at most 65535 more
    // bytes. An archive under 22 bytes never enters the loop and is refused.
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 65535; --at)
        if (le32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return damaged;
    const quint16 count = le16(zip, end + 10);
    qsizetype at = qsizetype(le32(zip, end + 16));
    QHash<QString, Part> parts;
    for (int i = 0; i < count; ++i) {
        if (at < 0 || at + 46 > zip.size() || le32(zip, at) != 0x02014b50)
            return damaged;
        Part part;
        part.method = le16(zip, at + 10);
        part.packed = le32(zip, at + 20);
        part.size = le32(zip, at + 24);
        const quint16 nameLength = le16(zip, at + 28);
        const quint16 extraLength = le16(zip, at + 30);
        const quint16 commentLength = le16(zip, at + 32);
        const qsizetype local = qsizetype(le32(zip, at + 42));
        if (at + 46 + nameLength > zip.size())
            return damaged;
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        if (local < 0 || local + 30 > zip.size() || le32(zip, local) != 0x04034b50)
            return damaged;
        // The local header's own name and extra lengths are used here, since they may differ from
        // the directory's.
        part.data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        if (part.data + part.packed > zip.size())
            return damaged;
        // Under a name that occurs twice, the later entry replaces the earlier.
        parts.insert(name, part);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return parts;
}

// The size cap is checked before any buffer is allocated, so a claimed size over 64 MB costs
// nothing.
Result<QByteArray> unpack(const QByteArray& zip, const Part& part)
{
    if (part.size > kPartLimit)
        return Error { u"книга слишком велика для списка сотрудников"_s, QString() };
    if (part.method == 0)
        return zip.mid(part.data, qsizetype(part.packed));
    if (part.method != 8)
        return Error { u"книга сжата неизвестным способом"_s, QString() };
    QByteArray out(qsizetype(part.size), Qt::Uninitialized);
    z_stream stream {};
    // Negative window bits read raw deflate with no zlib header, as zip entries are stored.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Error { u"книга не распаковывается"_s, QString() };
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + part.data));
    stream.avail_in = uInt(part.packed);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // A single Z_FINISH pass into a buffer of exactly the declared size. Data longer than that
    // fills the buffer without reaching Z_STREAM_END and is refused below.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // A part that unpacks to other than it says is damaged (or a bomb that lies about its size).
    if (result != Z_STREAM_END || qint64(stream.total_out) != part.size)
        return Error { u"файл повреждён или это не книга .xlsx"_s, QString() };
    return out;
}

// "C7" -> 2 (columns from 0).
int columnOf(QStringView reference)
{
    // Letters count in base 26 with no zero digit: "AB7" gives 1*26+2 = 28, then 27. Reading stops
    // at the first non-letter, and a reference with no letters gives -1.
    int column = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > 16384)
            return -1;
    }
    return column - 1;
}

} // namespace

Result<QList<QStringList>> workbookRows(const QByteArray& workbook)
{
    const Result<QHash<QString, Part>> parts = zipParts(workbook);
    if (!parts.ok())
        return parts.error();
    // The first sheet: the workbook names it, its relations say which part it is.
    QString sheetPart = u"xl/worksheets/sheet1.xml"_s;
    // Without both parts the default sheet path stands. A part that fails to unpack leaves firstId
    // or the target unset, with the same result.
    if (parts.value().contains(u"xl/workbook.xml"_s)
        && parts.value().contains(u"xl/_rels/workbook.xml.rels"_s)) {
        const Result<QByteArray> book = unpack(workbook, parts.value().value(u"xl/workbook.xml"_s));
        const Result<QByteArray> rels
            = unpack(workbook, parts.value().value(u"xl/_rels/workbook.xml.rels"_s));
        // xml.name() is the local name, so the prefixed r:id attribute matches "id". Only the
        // first sheet element is read.
        QString firstId;
        if (book.ok())
            for (QXmlStreamReader xml(book.value()); !xml.atEnd() && firstId.isEmpty();)
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet"_s)
                    for (const QXmlStreamAttribute& a : xml.attributes())
                        if (a.name() == u"id"_s)
                            firstId = a.value().toString();
        if (rels.ok() && !firstId.isEmpty())
            for (QXmlStreamReader xml(rels.value()); !xml.atEnd();)
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship"_s
                    && xml.attributes().value(u"Id"_s) == firstId) {
                    const QString target = xml.attributes().value(u"Target"_s).toString();
                    // A target is relative to the xl folder unless it starts with '/'.
                    sheetPart = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
                    break;
                }
    }
    if (!parts.value().contains(sheetPart))
        return Error { u"в книге нет листа"_s, QString() };
    QStringList shared;
    if (parts.value().contains(u"xl/sharedStrings.xml"_s)) {
        const Result<QByteArray> strings = unpack(workbook, parts.value().value(u"xl/sharedStrings.xml"_s));
        if (!strings.ok())
            return strings.error();
        QString current;
        bool inItem = false;
        for (QXmlStreamReader xml(strings.value()); !xml.atEnd();) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // A string item may be split into runs; their t texts are joined into one entry.
            if (token == QXmlStreamReader::StartElement && xml.name() == u"si"_s) {
                inItem = true;
                current.clear();
            } else if (token == QXmlStreamReader::StartElement && xml.name() == u"t"_s && inItem) {
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (token == QXmlStreamReader::StartElement && (xml.name() == u"rPh"_s)) {
                xml.skipCurrentElement(); // a reading hint, not the text
            } else if (token == QXmlStreamReader::EndElement && xml.name() == u"si"_s) {
                shared.append(current);
                inItem = false;
            }
        }
    }
    const Result<QByteArray> sheet = unpack(workbook, parts.value().value(sheetPart));
    if (!sheet.ok())
        return sheet.error();
    QList<QStringList> rows;
    QStringList row;
    int column = 0;
    QString type;
    QString value;
    for (QXmlStreamReader xml(sheet.value()); !xml.atEnd();) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"row"_s) {
                row.clear();
            } else if (xml.name() == u"c"_s) {
                // A cell with a missing or unreadable reference goes after the last column filled
                // so far in its row.
                column = columnOf(xml.attributes().value(u"r"_s));
                if (column < 0)
                    column = int(row.size());
                type = xml.attributes().value(u"t"_s).toString();
                value.clear();
            } else if (xml.name() == u"v"_s || xml.name() == u"t"_s) {
                // Takes the v of a stored value or the t of an inline string.
                value += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"c"_s) {
                if (type == u"s"_s) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    // A shared index that is not a number, or is out of range, gives an empty
                    // string.
                    value = ok ? shared.value(index) : QString();
                }
                // Columns skipped in the sheet are filled with empty strings, so each value sits
                // at its own index.
                while (row.size() <= column)
                    row.append(QString());
                row[column] = value;
            } else if (xml.name() == u"row"_s) {
                // Rows are appended in the order they occur; a row's own number is not read, so
                // rows the sheet leaves out do not appear.
                rows.append(row);
            }
        }
    }
    return rows;
}

} // namespace quillet
