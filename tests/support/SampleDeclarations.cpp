/*
 * Builds fixed declarations for tests. One has the title page, income, property and every table
 * section filled, mixing in awkward values; the other has only the declarant's name and fill date.
 * setFormCode derives three title fields from a form variant code, and testSystem returns a fixed
 * system description.
 */
#include "SampleDeclarations.h"

namespace quillet::testing {

SystemInfo testSystem()
{
    // Fixed values, so nothing that records the system depends on the machine running the tests.
    return { QStringLiteral("Linux,6.1.0"), QString() };
}

void setFormCode(TitlePage& title, int code)
{
    // value() throws std::bad_optional_access when a code has no form variant, so a bad code fails
    // loudly instead of yielding a default.
    const FormVariant variant = FormVariant::fromCode(code).value();
    title.positionType = variant.positionType();
    title.applying = variant.applying();
    title.aboutRelative = variant.aboutRelative();
}

Declaration fullDeclaration()
{
    Declaration d;
    TitlePage& t = d.title;
    t.surname = QStringLiteral("Иванов");
    t.firstName = QStringLiteral("Иван");
    t.patronymic = QStringLiteral("Иванович");
    t.birthDate = QStringLiteral("01.02.1970");
    t.workPlace = QStringLiteral("Министерство финансов, советник");
    t.region = QStringLiteral("Санкт-Петербург");
    t.address = QStringLiteral("Невский пр., д. 1, кв. 2");
    // The declaration is about a relative, so the relative's name, birth date and workplace are
    // filled alongside the declarant's.
    t.aboutRelative = true;
    t.relation = QStringLiteral("супруги");
    t.relativeSurname = QStringLiteral("Иванова");
    t.relativeFirstName = QStringLiteral("Мария");
    t.relativePatronymic = QStringLiteral("Петровна");
    t.relativeBirthDate = QStringLiteral("03.04.1972");
    t.relativeWorkPlace = QStringLiteral("ГОУ СОШ № 5, учитель");
    t.applying = false;
    t.positionType = PositionType::StatePosition;
    t.recipient = QStringLiteral("Отдел кадров");
    t.fillDate = QStringLiteral("30.04.2010");

    // The six amounts mix a decimal comma, empty entries and leading zeros ("0012"), so each of
    // these forms of input appears once.
    d.income.amounts = { QStringLiteral("100000,5"), QString(), QStringLiteral("7"), QString(),
        QStringLiteral("0012"), QString() };
    d.income.otherIncomes = { { QStringLiteral("Пенсия"), QStringLiteral("1000") },
        { QStringLiteral("Подарок"), QString() }, // amount cleared after adding
        { QStringLiteral("Аренда"), QStringLiteral("2500,25") } };

    // Two flats and one other-kind object place several objects under one kind as well as objects
    // under different kinds.
    d.realEstate.addObject(RealEstateKind::Flat,
        { QStringLiteral("Квартира"), QStringLiteral("индивидуальная"), QStringLiteral("г. Москва"),
            QStringLiteral("54.3") });
    d.realEstate.addObject(RealEstateKind::Flat,
        { QStringLiteral("Квартира 2"), QStringLiteral("долевая, 1/3"), QStringLiteral("г. Тверь"),
            QStringLiteral("40") });
    d.realEstate.addObject(RealEstateKind::Other,
        { QStringLiteral("Сарай"), QStringLiteral("индивидуальная"), QStringLiteral("д. Горки"),
            QStringLiteral("12,5") });
    d.vehicles.addObject(VehicleKind::Car,
        { QStringLiteral("ВАЗ 2107"), QStringLiteral("индивидуальная"), QStringLiteral("ГИБДД г. Москвы") });
    d.vehicles.addObject(VehicleKind::Other,
        { QStringLiteral("Снегоход Буран"), QStringLiteral("индивидуальная"),
            QStringLiteral("Гостехнадзор") });

    // Each row is given as its cells in column order. The first account's bank description
    // contains commas and quotes, and its account number keeps its dashes.
    d.table(TableKind::Accounts).rows = {
        { { QStringLiteral("ОАО \"СБЕРБАНК РОССИИ\", Г МОСКВА, Г. МОСКВА, УЛ.ВАВИЛОВА,19"),
            QStringLiteral("408-17-810-4-38000012345"),
            QStringLiteral("01.01.1940"), // outside the typing range
            QStringLiteral("текущий рубли"), QStringLiteral("100") } },
        { { QStringLiteral("Банк"), QStringLiteral("123"), QString(), // date cleared after adding
            QStringLiteral("вклад рубли"), QStringLiteral("5") } },
    };
    d.table(TableKind::Participation).rows
        = { { { QStringLiteral("ООО \"Ромашка\""), QStringLiteral("г. Москва"), QStringLiteral("10000"),
            QStringLiteral("100*20"), QStringLiteral("учредитель") } } };
    // The securities table holds a value with a decimal comma and has a second row, so more than
    // one row is stored.
    d.table(TableKind::Securities).rows
        = { { { QStringLiteral("Вексель"), QStringLiteral("ОАО \"Банк\""), QStringLiteral("2,5"),
                QStringLiteral("4"), QStringLiteral("10") } },
              { { QStringLiteral("Облигация"), QStringLiteral("Минфин"), QStringLiteral("1000"),
                  QStringLiteral("1"), QStringLiteral("1000") } } };
    // Section 5.1 stays empty: its table keeps the one empty row a fresh table has.
    d.table(TableKind::Obligations).rows = { { { QStringLiteral("Кредит"), QStringLiteral("Банк"),
        QStringLiteral("договор"), QStringLiteral("50000"), QStringLiteral("10% годовых") } } };
    return d;
}

Declaration namedDeclaration()
{
    Declaration d;
    // Only the name and fill date are set; every other field keeps the value a fresh Declaration
    // has.
    d.title.surname = QStringLiteral("Иванов");
    d.title.firstName = QStringLiteral("Иван");
    d.title.patronymic = QStringLiteral("Иванович");
    d.title.fillDate = QStringLiteral("30.04.2010");
    return d;
}

} // namespace quillet::testing
