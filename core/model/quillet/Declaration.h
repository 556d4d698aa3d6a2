#pragma once

#include "quillet/Sections.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillet {

// The text of an untouched birth-date field: the mask with its blanks.
inline const QString kBlankDate = QStringLiteral("  .  .    ");
// The same field as some masked edits show it before anything is typed.
inline const QString kUnderscoreDate = QStringLiteral("__.__.____");

// The kind of post the declarant holds or applies for.
enum class PositionType {
    GovernmentMember = 0, // a member of the Government of the Russian Federation
    StatePosition = 1, // a state position of the Russian Federation
    CivilServant = 2, // a federal civil servant
};

// The position type as it is written into the record (the civil servant's record text is
// longer than the caption of its radio button).
QString positionTypeText(PositionType type);
int positionTypeIndex(PositionType type);
// The caption of the radio button.
QString positionTypeCaption(PositionType type);

// The 83 regions offered in the region list, in list order.
const QStringList& regionNames();
// The four relations offered for a relative, the last one selected at start.
const QStringList& relationNames();

struct TitlePage {
    // The declarant: the one who holds or applies for the post.
    QString surname;
    QString firstName;
    QString patronymic;
    QString birthDate = kBlankDate; // the masked text as shown
    QString workPlace; // main place of work or service and the post held
    QString region = QStringLiteral("Москва"); // one of `regionNames()`
    QString address; // the address within the region
    // The statement is about the declarant's spouse or child rather than about the declarant.
    bool aboutRelative = false;
    // Whose statement it is then, in the genitive: one of `relationNames()`, or as typed.
    QString relation = QStringLiteral("несовершеннолетнего сына");
    QString relativeSurname;
    QString relativeFirstName;
    QString relativePatronymic;
    QString relativeBirthDate = kBlankDate;
    QString relativeWorkPlace;
    bool applying = false; // applying for the post rather than holding it
    PositionType positionType = PositionType::CivilServant;
    QString recipient; // the office the statement goes to ("Справка в")
    QString fillDate; // the date the statement is signed, "dd.mm.yyyy"

    bool operator==(const TitlePage&) const = default;
};

// The post a statement is made for: the kind of position, held or applied for. In the order of
// the form codes.
enum class PositionKind {
    ApplyingCivilService,
    ApplyingGovernment,
    HoldingCivilService,
    HoldingGovernment,
    ApplyingStatePosition,
    HoldingStatePosition,
};
inline constexpr int kPositionKindCount = 6;

// Which of the twelve statements a title page makes: the post it is made for, and whether it is
// about the declarant or about a relative, and which relative. Its form code is the number the
// record text and the register keep: 1..12, two numbers a post in the order of `PositionKind`,
// the odd one about oneself and the even one about a relative.
class FormVariant {
public:
    explicit FormVariant(const TitlePage& title);
    // The relation stays empty: a code does not name the relative.
    FormVariant(PositionKind kind, bool aboutRelative);

    // The variant a form code stands for; none for a number no statement has.
    static std::optional<FormVariant> fromCode(int code);
    // Whether a code, any number, says the statement is about a relative (it is even).
    static bool isRelativeCode(int code);

    int code() const;
    PositionKind positionKind() const { return m_kind; }
    PositionType positionType() const;
    bool applying() const;
    bool aboutRelative() const { return m_aboutRelative; }
    // The relative as the title page names it ("супруги", ...); empty about oneself.
    const QString& relation() const { return m_relation; }

    bool operator==(const FormVariant&) const = default;

private:
    PositionKind m_kind;
    bool m_aboutRelative;
    QString m_relation;
};

// What differs with the form, for one kind of post: what goes about oneself, and what goes about
// a relative when that differs.
template <typename T> struct VariantRow {
    PositionKind kind;
    T self;
    std::optional<T> relative = std::nullopt;
};
// One row for each kind of post.
template <typename T> using VariantTable = std::array<VariantRow<T>, kPositionKindCount>;

template <typename T> const T& forVariant(const VariantTable<T>& table, const FormVariant& variant)
{
    for (const VariantRow<T>& row : table)
        if (row.kind == variant.positionKind())
            return variant.aboutRelative() && row.relative ? *row.relative : row.self;
    Q_UNREACHABLE();
}

// The word printed for an empty amount or section: "не имею" about oneself, "не имеет" otherwise.
QString noneText(bool aboutSelf);
inline QString noneText(const TitlePage& title)
{
    return noneText(!title.aboutRelative);
}

struct OtherIncomeRow {
    QString kind; // "Вид дохода"
    QString amount; // "Величина дохода"

    bool operator==(const OtherIncomeRow&) const = default;
};

struct IncomeSection {
    static constexpr int kFixedCount = 6;
    // Income from the main place of work, teaching, science, other creative work, bank deposits,
    // securities and shares.
    std::array<QString, kFixedCount> amounts;
    // In the order they were added; a row with an empty kind is not part of the statement.
    QList<OtherIncomeRow> otherIncomes;

    bool operator==(const IncomeSection&) const = default;
};

enum class RealEstateKind { Land = 1, House, Flat, Dacha, Garage, Other };
enum class VehicleKind { Car = 1, Truck, Trailer, Motorcycle, Agricultural, Water, Air, Other };

struct RealEstateRow {
    QString name;
    QString ownership;
    QString address;
    QString area; // square metres, as typed

    bool operator==(const RealEstateRow&) const = default;
};

struct VehicleRow {
    QString make;
    QString ownership;
    QString registration; // place of registration

    bool operator==(const VehicleRow&) const = default;
};

// The kinds a property row can be filed under.
template <typename Row> struct PropertyKindOf;
template <> struct PropertyKindOf<RealEstateRow> {
    using type = RealEstateKind;
};
template <> struct PropertyKindOf<VehicleRow> {
    using type = VehicleKind;
};

// A property section keeps one list per kind; the kind is the list a row belongs to, not a field.
// Like the frame it mirrors, every kind list starts with one empty row.
template <typename Row, int KindCount> struct PropertySection {
    using Kind = typename PropertyKindOf<Row>::type;
    static constexpr int kKindCount = KindCount;
    std::array<QList<Row>, KindCount> kinds;

    PropertySection()
    {
        for (auto& list : kinds)
            list.append(Row {});
    }

    // Adds an object the way the frame does: a list holding only its empty starting row takes
    // the object into that row, any other list gets a new row.
    void addObject(Kind kind, const Row& row)
    {
        QList<Row>& list = kinds.at(int(kind) - 1);
        if (list.size() == 1 && firstField(list.first()).isEmpty())
            list.first() = row;
        else
            list.append(row);
    }
    // Forwards to the typed form; kept for callers that still count kinds from 1.
    void addObject(int kind, const Row& row) { addObject(Kind(kind), row); }

    bool operator==(const PropertySection&) const = default;

    static const QString& firstField(const RealEstateRow& r) { return r.name; }
    static const QString& firstField(const VehicleRow& r) { return r.make; }
};

using RealEstateSection = PropertySection<RealEstateRow, 6>;
using VehicleSection = PropertySection<VehicleRow, 8>;

QString realEstateKindName(int kind); // "Земельный участок" .. "Иное недвижимое имущество"
QString vehicleKindName(int kind); // "Автомобиль легковой" .. "Иное транспортное средство"

// A row of one of the five table sections: five text columns (the row number is not data).
struct TableRow {
    static constexpr int kColumnCount = kTableColumnCount;
    std::array<QString, kColumnCount> cells;

    bool isBlank() const; // all five cells empty
    bool operator==(const TableRow&) const = default;
};

// Column meanings: bank, account number, opening date, kind and currency, balance.
using AccountRow = TableRow;
// Organisation, its address, share capital, share, basis of participation.
using ParticipationRow = TableRow;
// Kind of security, issuer, nominal value, number, total value.
using SecurityRow = TableRow;
// Kind of property, kind and term of use, basis of use, location, area.
using RealEstateInUseRow = TableRow;
// Content of the obligation, creditor or debtor, basis, amount, conditions.
using ObligationRow = TableRow;

// Table sections by number: 1 accounts (3), 2 participation (4.1), 3 securities (4.2),
// 4 real estate in use (5.1), 5 other obligations (5.2). The section itself names a table as
// well; this numbering is kept for callers that still use it.
enum class TableKind { Accounts = 1, Participation, Securities, RealEstateInUse, Obligations };
inline Section sectionOf(TableKind kind)
{
    return Section(int(Section::Accounts) + int(kind) - 1);
}

struct TableSection {
    // As the grid holds them; a fresh table has one empty row.
    QList<TableRow> rows { TableRow {} };

    // The rows that are part of the statement: those whose first column is not empty.
    QList<TableRow> filledRows() const;
    bool operator==(const TableSection&) const = default;
};

// Forwards to the section facts (`*sectionFacts(section).columns`).
const TableColumns& tableColumns(TableKind kind);

// One statement: the title page and its eight sections, as the window's controls hold them.
struct Declaration {
    static constexpr int kTableCount = quillet::kTableCount;

    TitlePage title;
    IncomeSection income;
    RealEstateSection realEstate;
    VehicleSection vehicles;
    std::array<TableSection, kTableCount> tables;

    // The table of one of the five table sections (3 to 5.2).
    TableSection& table(Section section) { return tables.at(sectionFacts(section).tableSlot); }
    const TableSection& table(Section section) const { return tables.at(sectionFacts(section).tableSlot); }
    // Forward to the section forms.
    TableSection& table(TableKind kind) { return table(sectionOf(kind)); }
    const TableSection& table(TableKind kind) const { return table(sectionOf(kind)); }

    bool operator==(const Declaration&) const = default;
};

} // namespace quillet
