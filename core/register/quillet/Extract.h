#pragma once

#include "quillet/Countries.h"
#include "quillet/Register.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quillet {

// The extract of the register that the official website publishes.

// How the extract is made; what the officer decided for the cases the program cannot.
struct PublishOptions {
    // A statement with sections not read is published, with "сведения не получены" in the
    // cells of those sections; else it is left out.
    bool includeIncomplete = false;
    // An object whose country cannot be told from its address is published with "страна не
    // указана"; else the extract is not written until the officer names the country.
    bool countryUnknownWarn = false;
    // Free texts (the kind of an object, a vehicle's make, the position) are published as
    // written even when they hold an address, a registration plate or a VIN; else they are cut
    // before it.
    bool allowText = false;
    // The officer's countries: an address holding the first text (case and blanks aside) lies in
    // the country named second.
    QList<std::pair<QString, QString>> countries;
};

// The extract for the official website, as data: per reporting year the officials, each with
// their own line and the spouse's and minor children's (by relation, never by name).
struct PublishedObject {
    QString kind;
    QString area; // as declared, with a decimal comma
    std::optional<double> areaValue;
    QString country;
};
struct PublishedVehicle {
    QString kind;
    QString make;
};
struct PublishedPerson {
    QString label; // the official's name, or the relation: "Супруга", "Несовершеннолетний ребенок"
    bool official = false;
    // Sections not read are not published: a list not received is not an empty one.
    std::optional<QString> income; // as printed, "1 500 000,50"
    std::optional<double> incomeValue;
    std::optional<QList<PublishedObject>> owned;
    std::optional<QList<PublishedObject>> used;
    std::optional<QList<PublishedVehicle>> vehicles;
};
struct PublishedOfficial {
    int number = 0;
    QString name;
    QString position;
    QList<PublishedPerson> persons; // the official first
};
struct PublishedYear {
    int year = 0;
    QString caption;
    QList<PublishedOfficial> officials;
};

// The statements in force, one year after another: per official the official (name and position),
// then the spouse and each minor child without their names; income, real estate owned and in use
// (kind, area, country) and vehicles owned (kind, make). Nothing else. A relative whose official
// has no statement that year, or whose relation the extract cannot name, is left out and told in
// `problems`; so is a statement with sections not read, unless `includeIncomplete`. Every free
// text that holds an address, a plate or a VIN, every country that cannot be told and every
// "minor" who is of age is told, naming the statement, the section and the row.
QList<PublishedYear> publishedExtract(const StatementRegister& reg, const CountryNames& countries,
    QList<RegisterProblem>& problems, const PublishOptions& options = {});
// The extract as tables, one per reporting year.
QList<ReportTable> publishedTables(const QList<PublishedYear>& extract);
QList<ReportTable> publishedTables(const StatementRegister& reg, const CountryNames& countries,
    QList<RegisterProblem>& problems, const PublishOptions& options = {});
// The extract as JSON (UTF-8) for a website's content system; docs/published-extract.schema.json
// describes it.
QByteArray publishedJson(const QList<PublishedYear>& extract, const QString& title);

// What in a published free text may not be published: an address (г., ул., д., кв., пом., a
// postal code), a registration plate or a VIN. The text cut before the first of them (its words
// up to it), and what was found; nothing found leaves the text whole.
struct PrivateText {
    QString kept;
    QString found; // "адрес", "госномер", "VIN"; empty when nothing is found
};
enum class FreeText { RealEstate, Vehicle, Position };
PrivateText privateTextIn(const QString& text, FreeText kind);

} // namespace quillet
