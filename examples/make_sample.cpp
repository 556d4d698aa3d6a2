// Writes the example declaration: a federal civil servant with income, property, vehicles,
// accounts, securities and obligations. The file is written by the program's own writer, so it is
// exactly what the window would save for the same entries.

#include "quillet/Declaration.h"
#include "quillet/DeclarationFile.h"
#include "quillet/SystemInfo.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace quillet;

// Builds the whole sample in memory; the title page and each section are filled directly, with no
// checks beyond those the writer itself makes.
static Declaration sampleDeclaration()
{
    Declaration d;
    TitlePage& t = d.title;
    t.surname = QStringLiteral("Смирнова");
    t.firstName = QStringLiteral("Елена");
    t.patronymic = QStringLiteral("Викторовна");
    // Dates are kept as text in day.month.year form, as the title page's fields hold them.
    t.birthDate = QStringLiteral("14.07.1975");
    t.workPlace = QStringLiteral("Федеральная налоговая служба, главный специалист-эксперт отдела кадров");
    t.region = QStringLiteral("Московская область");
    t.address = QStringLiteral("г. Подольск, ул. Кирова, д. 12, кв. 45");
    t.positionType = PositionType::CivilServant;
    // With `applying` false the statement is that of a declarant who already holds the position.
    t.applying = false;
    // A civil servant names the receiving personnel department; only a member of the Government
    // names none.
    t.recipient = QStringLiteral("Управление кадров Федеральной налоговой службы");
    // The fill date is set here although the title page does not show it; the window shows it
    // above the tabs.
    t.fillDate = QStringLiteral("15.03.2010");

    // Amounts are text with one decimal comma and no thousands marks, as an amount field holds
    // them; an empty string leaves that income line blank.
    d.income.amounts = { QStringLiteral("612480,50"), QStringLiteral("48000"), QString(), QString(),
        QStringLiteral("3215,77"), QStringLiteral("1200") };
    d.income.otherIncomes = {
        { QStringLiteral("Пенсия по выслуге лет"), QStringLiteral("96000") },
        { QStringLiteral("Продажа автомобиля"), QStringLiteral("250000") },
    };

    // Each object is added under its kind, with its cells in the order the section's columns take.
    d.realEstate.addObject(RealEstateKind::Land,
        { QStringLiteral("Земельный участок под садоводство"), QStringLiteral("индивидуальная"),
            QStringLiteral("Московская область, Чеховский район, д. Новоселки, участок 17"),
            QStringLiteral("600") });
    d.realEstate.addObject(RealEstateKind::Flat,
        { QStringLiteral("Квартира"), QStringLiteral("общая долевая, 1/2"),
            QStringLiteral("Московская область, г. Подольск, ул. Кирова, д. 12, кв. 45"),
            QStringLiteral("54,3") });
    d.realEstate.addObject(RealEstateKind::Garage,
        { QStringLiteral("Гараж"), QStringLiteral("индивидуальная"),
            QStringLiteral("г. Подольск, ГСК \"Заря\", бокс 112"), QStringLiteral("18") });

    d.vehicles.addObject(VehicleKind::Car,
        { QStringLiteral("Toyota Corolla"), QStringLiteral("индивидуальная"),
            QStringLiteral("МОТОТРЭР ГИБДД ГУВД по Московской области") });
    d.vehicles.addObject(VehicleKind::Trailer,
        { QStringLiteral("МЗСА 817711"), QStringLiteral("индивидуальная"),
            QStringLiteral("РЭП ГИБДД г. Подольска") });

    // Each row is an inner brace list of its cells; the outer braces build the row itself.
    d.table(TableKind::Accounts).rows = {
        { { QStringLiteral("ОАО \"СБЕРБАНК РОССИИ\", Г МОСКВА, Г. МОСКВА, УЛ.ВАВИЛОВА,19"),
            QStringLiteral("408-17-810-4-38000012345"), QStringLiteral("12.05.2004"),
            QStringLiteral("текущий, рубли"), QStringLiteral("15230,40") } },
        { { QStringLiteral("ОАО БАНК ВТБ, Г МОСКВА, Г. МОСКВА, УЛ.ЛЕСНАЯ,6"),
            QStringLiteral("423-06-840-5-00000001234"), QStringLiteral("01.09.2008"),
            QStringLiteral("депозитный, доллар США"), QStringLiteral("3000") } },
    };
    // Cells are stored exactly as written here: "5*100" goes into the file unchanged.
    d.table(TableKind::Participation).rows = {
        { { QStringLiteral("ОАО \"Газпром\""), QStringLiteral("г. Москва, ул. Наметкина, д. 16"),
            QStringLiteral("118367564500"), QStringLiteral("5*100"), QStringLiteral("покупка акций") } },
    };
    d.table(TableKind::Securities).rows = {
        { { QStringLiteral("Облигации федерального займа"),
            QStringLiteral("Министерство финансов Российской Федерации"), QStringLiteral("1000"),
            QStringLiteral("20"), QStringLiteral("20000") } },
    };
    d.table(TableKind::RealEstateInUse).rows = {
        { { QStringLiteral("Квартира"), QStringLiteral("безвозмездное пользование, бессрочное"),
            QStringLiteral("фактическое предоставление матерью"),
            QStringLiteral("г. Москва, ул. Профсоюзная, д. 3, кв. 8"), QStringLiteral("42,6") } },
    };
    d.table(TableKind::Obligations).rows = {
        { { QStringLiteral("Ипотечный кредит"), QStringLiteral("ОАО \"СБЕРБАНК РОССИИ\""),
            QStringLiteral("кредитный договор от 10.06.2008 № 1234"), QStringLiteral("1200000"),
            QStringLiteral("12% годовых, до 2023 года") } },
    };
    return d;
}

int main(int argc, char** argv)
{
    // The application object is created first so that arguments() can be read from it.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so exactly one output path is required; usage
    // errors exit with 2.
    if (args.size() != 2) {
        err << "usage: make-sample OUT.qlt\n";
        return 2;
    }
    // The same writer the window uses does the saving, so a failure here shows what the window
    // would report; a failed save exits with 1.
    const Result<void> saved = saveDeclarationFile(args[1], sampleDeclaration(), currentSystemInfo());
    if (!saved.ok()) {
        err << saved.error().message << '\n';
        return 1;
    }
    return 0;
}
