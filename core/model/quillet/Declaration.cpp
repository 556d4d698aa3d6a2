/*
 * The model's text and lookup helpers: names of position types, FormVariant's mapping between a
 * title page and a form code, the fixed name lists, and row helpers. FormVariant resolves a title
 * page's position type and applying flag to a PositionKind through the kPositionKinds table. It
 * also converts that kind to and from the 1..12 form code. The name lists are function statics,
 * built on first use and returned by reference.
 */
#include "quillet/Declaration.h"

namespace quillet {

QString positionTypeText(PositionType type)
{
    // CivilServant breaks out to the common return after the switch. Any value outside the three
    // enumerators therefore also gets the civil servant text.
    switch (type) {
    case PositionType::GovernmentMember:
        return QStringLiteral("Член правительства Российской Федерации");
    case PositionType::StatePosition:
        return QStringLiteral("Государственная должность Российской Федерации");
    case PositionType::CivilServant:
        break;
    }
    return QStringLiteral("Федеральный государственный гражданский служащий");
}

QString positionTypeCaption(PositionType type)
{
    // Only the civil servant's caption differs from its record text, being shorter.
    if (type == PositionType::CivilServant)
        return QStringLiteral("Федеральный государственный служащий");
    return positionTypeText(type);
}

int positionTypeIndex(PositionType type)
{
    // The index equals the enumerator's value, 0..2.
    return int(type);
}

namespace {

// The posts in the order of their form codes.
struct PositionKindFacts {
    PositionKind kind;
    PositionType type;
    bool applying;
};
// The rows are in PositionKind order, and each pair of type and applying flag appears exactly
// once.
constexpr std::array<PositionKindFacts, kPositionKindCount> kPositionKinds { {
    { PositionKind::ApplyingCivilService, PositionType::CivilServant, true },
    { PositionKind::ApplyingGovernment, PositionType::GovernmentMember, true },
    { PositionKind::HoldingCivilService, PositionType::CivilServant, false },
    { PositionKind::HoldingGovernment, PositionType::GovernmentMember, false },
    { PositionKind::ApplyingStatePosition, PositionType::StatePosition, true },
    { PositionKind::HoldingStatePosition, PositionType::StatePosition, false },
} };
// Checks at compile time that row i holds kind i, so factsOf can index the table by kind.
static_assert(
    [] {
        for (size_t i = 0; i < kPositionKinds.size(); ++i)
            if (size_t(kPositionKinds[i].kind) != i)
                return false;
        return true;
    }(),
    "kPositionKinds is looked up by the kind");

const PositionKindFacts& factsOf(PositionKind kind)
{
    // at() throws std::out_of_range for a kind outside 0..5.
    return kPositionKinds.at(size_t(kind));
}

} // namespace

FormVariant::FormVariant(PositionKind kind, bool aboutRelative)
    : m_kind(kind)
    , m_aboutRelative(aboutRelative)
{ }

// HoldingCivilService is kept only if no row matches. Since every type and flag pair is in the
// table, the loop always finds one row. The relation is kept only for a statement about a
// relative.
FormVariant::FormVariant(const TitlePage& title)
    : m_kind(PositionKind::HoldingCivilService)
    , m_aboutRelative(title.aboutRelative)
    , m_relation(title.aboutRelative ? title.relation : QString())
{
    for (const PositionKindFacts& facts : kPositionKinds)
        if (facts.type == title.positionType && facts.applying == title.applying)
            m_kind = facts.kind;
}

std::optional<FormVariant> FormVariant::fromCode(int code)
{
    // Twelve codes exist: six kinds times self or relative.
    if (code < 1 || code > 2 * kPositionKindCount)
        return std::nullopt;
    // Code 7 gives (7-1)/2 = 3, HoldingGovernment, and being odd it is about oneself. Code 8 gives
    // the same kind, about a relative.
    return FormVariant(PositionKind((code - 1) / 2), isRelativeCode(code));
}

bool FormVariant::isRelativeCode(int code)
{
    // Holds for any even integer, including 0 and negative numbers.
    return code % 2 == 0;
}

int FormVariant::code() const
{
    // This is the inverse of fromCode: HoldingGovernment (3) gives 2*3+1 = 7 about oneself and
    // 2*3+2 = 8 about a relative.
    return 2 * int(m_kind) + (m_aboutRelative ? 2 : 1);
}

PositionType FormVariant::positionType() const
{
    return factsOf(m_kind).type;
}

bool FormVariant::applying() const
{
    return factsOf(m_kind).applying;
}

QString noneText(bool aboutSelf)
{
    return aboutSelf ? QStringLiteral("не имею") : QStringLiteral("не имеет");
}

const QStringList& regionNames()
{
    // List order sets the combo-box indices. "Москва" comes first and matches TitlePage's default
    // region.
    static const QStringList names = QStringList {
        QStringLiteral("Москва"),
        QStringLiteral("Санкт-Петербург"),
        QStringLiteral("Ленинградская область"),
        QStringLiteral("Московская область"),
        QStringLiteral("Алтайский край"),
        QStringLiteral("Амурская область"),
        QStringLiteral("Архангельская область"),
        QStringLiteral("Астраханская область"),
        QStringLiteral("Белгородская область"),
        QStringLiteral("Брянская область"),
        QStringLiteral("Владимирская область"),
        QStringLiteral("Волгоградская область"),
        QStringLiteral("Вологодская область"),
        QStringLiteral("Воронежская область"),
        QStringLiteral("Еврейская автономная область"),
        QStringLiteral("Забайкальский край"),
        QStringLiteral("Ивановская область"),
        QStringLiteral("Иркутская область"),
        QStringLiteral("Кабардино-Балкарская Республика"),
        QStringLiteral("Калининградская область"),
        QStringLiteral("Калужская область"),
        QStringLiteral("Камчатский край"),
        QStringLiteral("Карачаево-Черкесская Республика"),
        QStringLiteral("Кемеровская область"),
        QStringLiteral("Кировская область"),
        QStringLiteral("Костромская область"),
        QStringLiteral("Краснодарский край"),
        QStringLiteral("Красноярский край"),
        QStringLiteral("Курганская область"),
        QStringLiteral("Курская область"),
        QStringLiteral("Липецкая область"),
        QStringLiteral("Магаданская область"),
        QStringLiteral("Мурманская область"),
        QStringLiteral("Ненецкий автономный округ"),
        QStringLiteral("Нижегородская область"),
        QStringLiteral("Новгородская область"),
        QStringLiteral("Новосибирская область"),
        QStringLiteral("Омская область"),
        QStringLiteral("Оренбургская область"),
        QStringLiteral("Орловская область"),
        QStringLiteral("Пензенская область"),
        QStringLiteral("Пермский край"),
        QStringLiteral("Приморский край"),
        QStringLiteral("Псковская область"),
        QStringLiteral("Республика Адыгея (Адыгея)"),
        QStringLiteral("Республика Алтай"),
        QStringLiteral("Республика Башкортостан"),
        QStringLiteral("Республика Бурятия"),
        QStringLiteral("Республика Дагестан"),
        QStringLiteral("Республика Ингушетия"),
        QStringLiteral("Республика Калмыкия"),
        QStringLiteral("Республика Карелия"),
        QStringLiteral("Республика Коми"),
        QStringLiteral("Республика Марий Эл"),
        QStringLiteral("Республика Мордовия"),
        QStringLiteral("Республика Саха (Якутия)"),
        QStringLiteral("Республика Северная Осетия - Алания"),
        QStringLiteral("Республика Татарстан (Татарстан)"),
        QStringLiteral("Республика Тыва"),
        QStringLiteral("Республика Хакасия"),
        QStringLiteral("Ростовская область"),
        QStringLiteral("Рязанская область"),
        QStringLiteral("Самарская область"),
        QStringLiteral("Саратовская область"),
        QStringLiteral("Сахалинская область"),
        QStringLiteral("Свердловская область"),
        QStringLiteral("Смоленская область"),
        QStringLiteral("Ставропольский край"),
        QStringLiteral("Тамбовская область"),
        QStringLiteral("Тверская область"),
        QStringLiteral("Томская область"),
        QStringLiteral("Тульская область"),
        QStringLiteral("Тюменская область"),
        QStringLiteral("Удмуртская Республика"),
        QStringLiteral("Ульяновская область"),
        QStringLiteral("Хабаровский край"),
        QStringLiteral("Ханты-Мансийский автономный округ — Югра"),
        QStringLiteral("Челябинская область"),
        QStringLiteral("Чеченская Республика"),
        QStringLiteral("Чувашская Республика — Чувашия"),
        QStringLiteral("Чукотский автономный округ"),
        QStringLiteral("Ямало-Ненецкий автономный округ"),
        QStringLiteral("Ярославская область"),
    };
    return names;
}

const QStringList& relationNames()
{
    // The last entry equals TitlePage's default relation.
    static const QStringList names = QStringList { QStringLiteral("супруги"), QStringLiteral("супруга"),
        QStringLiteral("несовершеннолетней дочери"), QStringLiteral("несовершеннолетнего сына") };
    return names;
}

QString realEstateKindName(int kind)
{
    static const QStringList names = QStringList { QStringLiteral("Земельный участок"),
        QStringLiteral("Жилой дом"), QStringLiteral("Квартира"), QStringLiteral("Дача"),
        QStringLiteral("Гараж"), QStringLiteral("Иное недвижимое имущество") };
    // Kinds count from 1, as RealEstateKind::Land = 1 does. value() returns an empty QString for a
    // kind outside 1..6, such as 0 or 7.
    return names.value(kind - 1);
}

QString vehicleKindName(int kind)
{
    static const QStringList names
        = QStringList { QStringLiteral("Автомобиль легковой"), QStringLiteral("Автомобиль грузовой"),
              QStringLiteral("Автоприцеп"), QStringLiteral("Мототранспортное средство"),
              QStringLiteral("Сельскохозяйственная техника"), QStringLiteral("Водный транспорт"),
              QStringLiteral("Воздушный транспорт"), QStringLiteral("Иное транспортное средство") };
    // The same 1-based lookup as above, for vehicle kinds 1..8.
    return names.value(kind - 1);
}

bool TableRow::isBlank() const
{
    for (const QString& cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

QList<TableRow> TableSection::filledRows() const
{
    QList<TableRow> result;
    // Only the first column decides. A row with an empty first cell is dropped even if its other
    // cells hold text.
    for (const TableRow& row : rows)
        if (!row.cells[0].isEmpty())
            result.append(row);
    return result;
}

const TableColumns& tableColumns(TableKind kind)
{
    // Maps a table number to its section: TableKind::Accounts gives Section::Accounts, and later
    // kinds follow in order. It then dereferences that section's columns pointer.
    return *sectionFacts(sectionOf(kind)).columns;
}

} // namespace quillet
