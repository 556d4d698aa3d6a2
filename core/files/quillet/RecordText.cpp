/*
 * Turns a declaration into record text and reads such text back into a RecordContent, which
 * mergeRecord then puts into a Declaration. writeDeclaration builds the person block once and puts
 * it ahead of every section body, one line per section. readRecord cuts each line with
 * separateLine and refuses lines whose person blocks differ. It then splits the bodies with
 * splitFields and hands the fields to readTitle, readIncome, readPropertyBody and readTableBody.
 * Blocks are found by searching for "]}", so every written block must end with a field; this is
 * why an empty kind is written as "[]".
 */
#include "quillet/RecordText.h"

namespace quillet {

namespace {

const QString kPersonTag = QStringLiteral("{PERSON}");
// The closing "]" of a block's last field followed by the block's closing brace. takeBlock and
// separateLine cut at its first occurrence, so it marks a block's end only when that block ends
// with a field.
const QString kBlockEnd = QStringLiteral("]}");

void appendField(QString& out, const QString& text)
{
    // Text goes in as it stands: splitFields ends a field at the first "]", so the format depends
    // on the text holding no bracket.
    out += u'[';
    out += text;
    out += u']';
}

template <typename Section_, typename WriteRow>
QString writePropertyBody(const Section_& property, const QString& tagPrefix, WriteRow writeRow)
{
    QString out;
    // One block per kind, tagged with the prefix and the kind number; for example, prefix "21" and
    // kind 3 give "{213}{".
    for (int kind = 1; kind <= Section_::kKindCount; ++kind) {
        out += u'{' + tagPrefix + QString::number(kind) + QStringLiteral("}{");
        bool any = false;
        for (const auto& row : property.kinds[kind - 1]) {
            // A row whose first field is empty is not written, so it is also not there when the
            // text is read back.
            if (Section_::firstField(row).isEmpty())
                continue;
            writeRow(out, row);
            any = true;
        }
        // An empty kind still gets one field, so that the reader's search for the block end
        // stops inside this kind.
        if (!any)
            out += QStringLiteral("[]");
        out += u'}';
    }
    return out;
}

// Moves the text up to and including the first "]}" of `rest` into `block`; false when there is
// none. Only views move: a body of a hundred thousand blocks is read in one pass over it.
bool takeBlock(QStringView& rest, QStringView& block)
{
    // The cut includes both characters of "]}", so `rest` starts at the next block's "{".
    const qsizetype end = rest.indexOf(kBlockEnd);
    if (end < 0)
        return false;
    block = rest.first(end + kBlockEnd.size());
    rest = rest.sliced(end + kBlockEnd.size());
    return true;
}

// Fields are taken in groups of fieldsPerRow, and a leftover group shorter than a row is dropped.
// For example, 9 fields with 4 per row give rows at 0 and 4, and field 8 is lost. The single empty
// field of a "[]" kind is shorter than any row, so that kind gives no object.
template <typename Section_, typename MakeRow>
void readPropertyBody(QStringView body, int fieldsPerRow, Section_& property, MakeRow makeRow)
{
    QStringView rest = body;
    QStringView block;
    // The loop ends at the first block with no "]}"; text after the last "]}" is ignored.
    for (int blockIndex = 1; !rest.isEmpty() && takeBlock(rest, block); ++blockIndex) {
        // The position of the block decides the kind, not the tag written in it; blocks past the
        // last kind go to the last kind.
        const auto kind = typename Section_::Kind(qMin(blockIndex, Section_::kKindCount));
        const QStringList fields = splitFields(block);
        for (qsizetype i = 0; i + fieldsPerRow <= fields.size(); i += fieldsPerRow)
            property.addObject(kind, makeRow(fields, i));
    }
}

// Only the first block is read, and its fields are regrouped into rows of kColumnCount cells; a
// short tail is dropped. A table written with no filled rows is "{tag}{}", which holds no "]}", so
// it reads as no rows.
QList<TableRow> readTableBody(QStringView body)
{
    QStringView rest = body;
    QStringView block;
    QList<TableRow> rows;
    if (!takeBlock(rest, block))
        return rows;
    const QStringList fields = splitFields(block);
    for (qsizetype i = 0; i + TableRow::kColumnCount <= fields.size(); i += TableRow::kColumnCount) {
        TableRow& row = rows.emplace_back();
        for (int c = 0; c < TableRow::kColumnCount; ++c)
            row.cells[c] = fields[i + c];
    }
    return rows;
}

// Takes the objects of a property body in the order they are read, each with its kind.
template <typename Read, int KindCount> struct ReadObjects {
    using Kind = decltype(Read::kind);
    static constexpr int kKindCount = KindCount;
    // A reference into the caller's list: in readRecord it is content.realEstate or
    // content.vehicles, which outlive the reader.
    QList<Read>& objects;

    template <typename Row> void addObject(Kind kind, const Row& row) { objects.append({ kind, row }); }
};

// Reads indices 0 to 15 without checks, so `f` must hold at least 16 fields; readRecord passes
// only blocks with exactly kPersonFieldCount fields.
void readTitle(const QStringList& f, TitlePage& title)
{
    title.surname = f[0];
    title.firstName = f[1];
    title.patronymic = f[2];
    title.birthDate = f[3];
    title.workPlace = f[4];

    const QString& place = f[5];
    // The region is the text before the first comma, and the address is the text after the first
    // ", ", trimmed. writePersonBlock joins them with ", ", so an empty region written as ",
    // Street 1" reads back as region "" and address "Street 1". Text with no comma gives an empty
    // region, and all of it, trimmed, becomes the address.
    const qsizetype comma = place.indexOf(u',');
    title.region = comma >= 0 ? place.left(comma) : QString();
    const qsizetype separator = place.indexOf(QStringLiteral(", "));
    title.address = (separator >= 0 ? place.mid(separator + 2) : place).trimmed();

    const QString& position = f[6];
    // The first match wins, in this order; a position text that matches neither, an empty one
    // included, becomes CivilServant.
    if (position.contains(positionTypeText(PositionType::GovernmentMember)))
        title.positionType = PositionType::GovernmentMember;
    else if (position.contains(positionTypeText(PositionType::StatePosition)))
        title.positionType = PositionType::StatePosition;
    else
        title.positionType = PositionType::CivilServant;
    title.recipient = f[7];

    // The post's kind comes from the text above; the code says whether it is held or applied for,
    // and whether the statement is about a relative. A code no statement has (what is no number
    // reads as 0) is a post held, about a relative when it is even: the relative's fields are read.
    const int code = f[8].toInt();
    const std::optional<FormVariant> variant = FormVariant::fromCode(code);
    title.applying = variant && variant->applying();
    title.aboutRelative = variant ? variant->aboutRelative() : FormVariant::isRelativeCode(code);
    if (title.aboutRelative) {
        title.relativeSurname = f[9];
        title.relativeFirstName = f[10];
        title.relativePatronymic = f[11];
        title.relativeBirthDate = f[12];
        title.relativeWorkPlace = f[13];
        title.relation = f[14];
    }
    title.fillDate = f[15];
    // The system fields 17 and 18 describe the machine that wrote the text; they are not read.
}

void readIncome(const QString& body, RecordContent& content)
{
    // The whole income body, "{tag}{...}", is taken as one block.
    const QStringList fields = splitFields(body);
    // With six fixed amounts, nine fields give amounts 0 to 5 and one pair from fields 6 and 7,
    // while field 8 has no partner and is dropped. Fewer than six fields leave `amounts` empty,
    // although their pairs loop still starts at six and so reads nothing.
    if (fields.size() >= IncomeSection::kFixedCount) {
        content.amounts.emplace();
        for (int i = 0; i < IncomeSection::kFixedCount; ++i)
            (*content.amounts)[i] = fields[i];
    }
    for (qsizetype k = IncomeSection::kFixedCount; k + 1 < fields.size(); k += 2)
        content.otherIncomes.append({ fields[k], fields[k + 1] });
}

} // namespace

// Writes 18 fields in readTitle's order. Every section line repeats this text, and readRecord
// compares the blocks character by character, so it must depend only on `title` and `system`.
QString writePersonBlock(const TitlePage& title, const SystemInfo& system)
{
    const FormVariant variant(title);
    QString out = kPersonTag + u'{';
    appendField(out, title.surname);
    appendField(out, title.firstName);
    appendField(out, title.patronymic);
    appendField(out, title.birthDate);
    appendField(out, title.workPlace);
    appendField(out, title.region + QStringLiteral(", ") + title.address);
    appendField(out, positionTypeText(title.positionType));
    appendField(out, title.recipient);
    // The code comes from FormVariant, and readTitle maps it back to applying and aboutRelative.
    appendField(out, QString::number(variant.code()));
    if (!variant.aboutRelative()) {
        // Six empty fields hold the relative's places, so the fill date stays at index 15 and the
        // count stays at 18.
        out += QStringLiteral("[][][][][][]");
    } else {
        appendField(out, title.relativeSurname);
        appendField(out, title.relativeFirstName);
        appendField(out, title.relativePatronymic);
        appendField(out, title.relativeBirthDate);
        appendField(out, title.relativeWorkPlace);
        appendField(out, title.relation);
    }
    appendField(out, title.fillDate);
    appendField(out, system.osVersion);
    appendField(out, system.frameworkVersions);
    out += u'}';
    return out;
}

QString writeSectionBody(Section section, const Declaration& d)
{
    QString out;
    switch (section) {
    case Section::Income:
        out = u'{' + sectionFacts(section).recordTag + QStringLiteral("}{");
        for (const QString& amount : d.income.amounts)
            appendField(out, amount);
        for (const OtherIncomeRow& row : d.income.otherIncomes) {
            // Pairs without a kind are left out, so readIncome gets only complete pairs back.
            if (row.kind.isEmpty())
                continue;
            appendField(out, row.kind);
            appendField(out, row.amount);
        }
        out += u'}';
        return out;
    case Section::RealEstate:
        return writePropertyBody(
            d.realEstate, sectionFacts(section).recordTag, [](QString& o, const RealEstateRow& r) {
                appendField(o, r.name);
                appendField(o, r.ownership);
                appendField(o, r.address);
                appendField(o, r.area);
            });
    case Section::Vehicles:
        return writePropertyBody(
            d.vehicles, sectionFacts(section).recordTag, [](QString& o, const VehicleRow& r) {
                appendField(o, r.make);
                appendField(o, r.ownership);
                appendField(o, r.registration);
            });
    case Section::Accounts:
    case Section::Participation:
    case Section::Securities:
    case Section::RealEstateInUse:
    case Section::Obligations:
        // The table sections leave the switch and share the generic writer below.
        break;
    }
    // All filled rows go flat into one block, and readTableBody regroups them by kColumnCount.
    out = u'{' + sectionFacts(section).recordTag + QStringLiteral("}{");
    for (const TableRow& row : d.table(section).filledRows())
        for (const QString& cell : row.cells)
            appendField(out, cell);
    out += u'}';
    return out;
}

QString writeSectionLine(Section section, const Declaration& declaration, const SystemInfo& system)
{
    return writePersonBlock(declaration.title, system) + writeSectionBody(section, declaration);
}

QString writeDeclaration(const Declaration& declaration, const SystemInfo& system)
{
    // Building the block once gives every line the same text, which is what readRecord's
    // comparison needs.
    const QString person = writePersonBlock(declaration.title, system);
    QString out;
    // readRecord finds each section's line at index int(section), so the lines must come in that
    // order.
    for (Section section : kAllSections)
        out += person + writeSectionBody(section, declaration) + QStringLiteral("\r\n");
    return out;
}

QStringList splitFields(QStringView block)
{
    QStringList fields;
    const qsizetype tagEnd = block.indexOf(u'}');
    // Index 0 means the block starts with "}", and index 1 means the tag is empty, as in "{}".
    if (tagEnd <= 1) // no "}" at all, or an empty tag
        return fields;
    // This skips the "}{" between the tag and the body without checking it. For "{3}{[a][]}",
    // tagEnd is 2, the body is "[a][]" at indices 4 to 8, and the fields are "a" and "".
    const qsizetype bodyStart = tagEnd + 2;
    const qsizetype bodyEnd = block.size() - 1; // the closing "}" is not part of the body
    if (bodyStart >= bodyEnd)
        return fields;

    // A field is the text between a "[" and the next "]" with no "[" in between: there is no
    // escape, so each is copied once, straight from the block.
    const QStringView body = block.sliced(bodyStart, bodyEnd - bodyStart);
    qsizetype fieldStart = -1; // past the "[" of the open field; -1 when none is open
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'[') {
            // A second "[" restarts the field, so "[a[b]" gives only "b".
            fieldStart = i + 1;
        } else if (c == u']') {
            if (fieldStart >= 0)
                fields.append(body.sliced(fieldStart, i - fieldStart).toString());
            fieldStart = -1;
        }
    }
    return fields;
}

SeparatedLine separateLine(const QString& line)
{
    // Text before "{PERSON}" is dropped. A line without the tag, or without a "]}" after it, gives
    // an empty person block and an empty body.
    const qsizetype start = line.indexOf(kPersonTag);
    if (start < 0)
        return {};
    const qsizetype end = line.indexOf(kBlockEnd, start);
    if (end < 0)
        return {};
    const qsizetype after = end + kBlockEnd.size();
    return { line.sliced(start, after - start), line.sliced(after) };
}

Result<RecordContent, RecordFailure> readRecord(const QStringList& lines, MessageSink& messages)
{
    std::array<SeparatedLine, kSectionCount> parts;
    // A missing line reads as an empty string, so its person block is empty and differs from any
    // non-empty first block.
    for (int i = 0; i < kSectionCount; ++i)
        parts[i] = separateLine(lines.value(i));

    for (int i = 1; i < kSectionCount; ++i) {
        // When all eight lines are empty, the blocks are all equal and this check passes; the
        // field count below then refuses them as NoPersonBlock.
        if (parts[i].personBlock != parts[0].personBlock) {
            messages.error(kIntegrityMessage);
            return RecordFailure { { kIntegrityMessage, QString() }, ReadOutcome::PersonBlocksDiffer };
        }
    }
    const QStringList person = splitFields(parts[0].personBlock);
    if (person.size() != kPersonFieldCount)
        return RecordFailure { { QStringLiteral("нет данных справки"), QString() },
            ReadOutcome::NoPersonBlock };

    RecordContent content;
    readTitle(person, content.title);
    readIncome(parts[int(Section::Income)].body, content);
    ReadObjects<ReadRealEstate, RealEstateSection::kKindCount> realEstate { content.realEstate };
    readPropertyBody(
        parts[int(Section::RealEstate)].body, 4, realEstate, [](const QStringList& f, qsizetype i) {
            return RealEstateRow { f[i], f[i + 1], f[i + 2], f[i + 3] };
        });
    ReadObjects<ReadVehicle, VehicleSection::kKindCount> vehicles { content.vehicles };
    readPropertyBody(parts[int(Section::Vehicles)].body, 3, vehicles, [](const QStringList& f, qsizetype i) {
        return VehicleRow { f[i], f[i + 1], f[i + 2] };
    });
    for (int t = 1; t <= Declaration::kTableCount; ++t) {
        // Table t is read from section Accounts + t - 1, so the five table sections must follow
        // Accounts one after another in the enum.
        const Section section = Section(int(Section::Accounts) + t - 1);
        content.tableRows[t - 1] = readTableBody(parts[int(section)].body);
    }
    return content;
}

void mergeTitle(const TitlePage& read, TitlePage& title)
{
    if (read.aboutRelative) {
        title = read;
        return;
    }
    // About oneself: the text carries no relative, so the relative's fields keep what they hold.
    TitlePage merged = read;
    merged.relation = title.relation;
    merged.relativeSurname = title.relativeSurname;
    merged.relativeFirstName = title.relativeFirstName;
    merged.relativePatronymic = title.relativePatronymic;
    merged.relativeBirthDate = title.relativeBirthDate;
    merged.relativeWorkPlace = title.relativeWorkPlace;
    title = merged;
}

// With rows A and B and read rows R1 and R2, i = 0 overwrites B with R1, and i = 1 appends R2,
// giving A, R1, R2. An empty table first gets a row to overwrite. Nothing read leaves the table
// untouched.
void mergeTableRows(const QList<TableRow>& read, TableSection& table)
{
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (i > 0 || table.rows.isEmpty())
            table.rows.append(TableRow {});
        table.rows.last() = read[i];
    }
}

void mergeRecord(const RecordContent& content, Declaration& declaration)
{
    mergeTitle(content.title, declaration.title);
    // Fixed amounts are replaced only when the income body held enough fields; otherwise the
    // declaration keeps its own.
    if (content.amounts)
        declaration.income.amounts = *content.amounts;
    // Other incomes and property objects are added after those already present, so merging the
    // same record twice doubles them.
    declaration.income.otherIncomes.append(content.otherIncomes);
    for (const ReadRealEstate& object : content.realEstate)
        declaration.realEstate.addObject(int(object.kind), object.row);
    for (const ReadVehicle& object : content.vehicles)
        declaration.vehicles.addObject(int(object.kind), object.row);
    for (int t = 1; t <= Declaration::kTableCount; ++t)
        mergeTableRows(content.rows(TableKind(t)), declaration.table(TableKind(t)));
}

} // namespace quillet
