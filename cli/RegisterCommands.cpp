/*
 * Runs the register commands staff, add, register, publish and compare, each with its own exit
 * status: 2 for a wrong command line, 1 when something failed or a file was skipped, 0 otherwise.
 * Every command first takes --database out of its arguments, or falls back to a SQLite file in the
 * program folder. add, register, publish and compare then go through parse(); register, publish
 * and compare also pass the shared checks in commandLine(). publish and compare open the register,
 * when there is one, so that sections not read are known. The results are written as tables to OUT
 * or as text to standard output. Problems with single files are told on the error stream.
 */
#include "RegisterCommands.h"
#include "Language.h"

#include "quillet/Comparison.h"
#include "quillet/Countries.h"
#include "quillet/Extract.h"
#include "quillet/FileWriting.h"
#include "quillet/Files.h"
#include "quillet/Register.h"
#include "quillet/ReportTable.h"
#include "quillet/ReportXlsx.h"
#include "quillet/StaffList.h"
#include "quillet/WorkbookRows.h"
#include "quillet/WorkingDays.h"
#include "quillet/office/OfficeRegister.h"

#include <QDir>
#include <QFileInfo>

#include <QDate>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace quillet::cli {

// The English help for the five register commands. It is kept line for line in step with
// registerUsageRussian() so that both languages describe the same options. The 18-column
// description indent matches the other commands' entries.
QString registerUsage()
{
    return QStringLiteral(
        "  staff [--database URL] [--year YEAR] LIST.csv|LIST.xlsx\n"
        "                  Load the staff list of the reporting year YEAR (default: last year) into the\n"
        "                  register: columns ФИО, дата рождения (optional), должность, подразделение.\n"
        "  add [--database URL] FILE_OR_FOLDER...\n"
        "                  Record in the register the declaration files given and those in the folders\n"
        "                  given that it does not know yet, each with the sections it holds.\n"
        "  register [--database URL] [--only STATES] [-o OUT] [FILE_OR_FOLDER...]\n"
        "                  The register of statements received: the declaration files given and those\n"
        "                  in the folders given, grouped by official and reporting year, one row per\n"
        "                  statement (whom it is about, form code, fill date, whether all eight\n"
        "                  sections are there, annual income, counts of real estate, vehicles,\n"
        "                  accounts and obligations); of two statements of one person and year the\n"
        "                  one filled in later is in force. A section that was not read is shown as\n"
        "                  \"не считан\", never as nothing declared. The statements the register holds\n"
        "                  stand in it with or without their files given. With a staff list in it,\n"
        "                  a table per year says who has not handed in, whose statement is incomplete\n"
        "                  and who handed in late, with the deadlines; --only не-сдали,неполные,\n"
        "                  с-опозданием keeps those rows alone.\n"
        "  publish [--database URL] [--include-incomplete] [--country-unknown=warn]\n"
        "          [--country \"PART OF THE ADDRESS=COUNTRY\"]... [--allow-text] [--fragment] [-o OUT]\n"
        "          FILE_OR_FOLDER...\n"
        "                  The extract for the official website from the statements in force: per\n"
        "                  official a row with name and position, then the spouse and each minor child\n"
        "                  (not named); income, real estate owned and in use (kind, area, country),\n"
        "                  vehicles owned (kind, make). Nothing else is published. A statement with\n"
        "                  sections not read is left out and named (exit status 1); with\n"
        "                  --include-incomplete it is published with \"сведения не получены\" in the\n"
        "                  cells of those sections. A country that cannot be told from an address is\n"
        "                  never guessed: each such object is named and nothing is written until the\n"
        "                  officer names the country (--country, an address holding PART lies in\n"
        "                  COUNTRY) or --country-unknown=warn publishes \"страна не указана\". A kind,\n"
        "                  make or position holding an address, a plate or a VIN is named and cut\n"
        "                  before it, or published as written with --allow-text. A \"minor\" child of\n"
        "                  age is named. OUT may also be .json (the same rows as data, see\n"
        "                  docs/published-extract.schema.json); --fragment writes the tables alone\n"
        "                  (no page, no style) for a website's content system. The extract's files\n"
        "                  can be read by everyone (0644).\n"
        "  compare [--database URL] [-o OUT] OLD NEW\n"
        "                  What changed from last year: OLD and NEW are two declaration files, or two\n"
        "                  folders matched by official and family member. Lists the income change in\n"
        "                  roubles and per cent, and the real estate, vehicles, accounts and\n"
        "                  obligations that appeared or disappeared; a section not read in either\n"
        "                  statement is not compared.\n"
        "                  --database names the office's register: postgresql://USER@HOST:PORT/DB\n"
        "                  for a server the officers share, or a SQLite file (default:\n"
        "                  register.sqlite in $QUILLET_HOME, or ~/Quillet). read records every\n"
        "                  statement in it; register, publish and compare learn from it which sections\n"
        "                  of a declaration file were not read.\n"
        "                  OUT's extension decides its format: .xlsx, .html, .csv (UTF-8, ';') or .txt;\n"
        "                  without -o a plain-text table goes to standard output. OUT is written whole\n"
        "                  or not at all. A file that is skipped is told on standard error, and the exit\n"
        "                  status is then 1.\n");
}

// The Russian counterpart of registerUsage(), spliced into kUsageRussian at its %1.
QString registerUsageRussian()
{
    return QStringLiteral(
        "  staff [--database АДРЕС] [--year ГОД] СПИСОК.csv|СПИСОК.xlsx\n"
        "                  Записать в реестр список сотрудников за отчётный ГОД (по умолчанию —\n"
        "                  прошлый): столбцы ФИО, дата рождения (может не быть), должность,\n"
        "                  подразделение.\n"
        "  add [--database АДРЕС] ФАЙЛ_ИЛИ_ПАПКА...\n"
        "                  Записать в реестр указанные файлы справок и файлы в указанных папках,\n"
        "                  которых в нём ещё нет, каждую с теми разделами, что есть в файле.\n"
        "  register [--database АДРЕС] [--only СОСТОЯНИЯ] [-o ВЫХОД] [ФАЙЛ_ИЛИ_ПАПКА...]\n"
        "                  Реестр принятых справок: указанные файлы справок и файлы в указанных\n"
        "                  папках по служащему и отчётному году, строка на справку (о ком, код\n"
        "                  формы, дата заполнения, все ли восемь разделов, годовой доход, число\n"
        "                  объектов недвижимости, транспортных средств, счетов и обязательств); из\n"
        "                  двух справок одного человека за год действует заполненная позже. Раздел,\n"
        "                  который не считан, показывается как «не считан», а не как пустой. Справки,\n"
        "                  записанные в реестр, показываются и без их файлов. Если в реестре есть\n"
        "                  список сотрудников, таблица за каждый год показывает, кто не\n"
        "                  сдал справку, у кого она неполная и кто сдал с опозданием, и сроки;\n"
        "                  --only не-сдали,неполные,с-опозданием оставляет только эти строки.\n"
        "  publish [--database АДРЕС] [--include-incomplete] [--country-unknown=warn]\n"
        "          [--country \"ЧАСТЬ АДРЕСА=СТРАНА\"]... [--allow-text] [--fragment] [-o ВЫХОД]\n"
        "          ФАЙЛ_ИЛИ_ПАПКА...\n"
        "                  Сведения для официального сайта по действующим справкам: служащий с\n"
        "                  должностью, затем супруг(а) и несовершеннолетние дети (без имён); доход,\n"
        "                  недвижимость в собственности и в пользовании (вид, площадь, страна),\n"
        "                  транспортные средства (вид, марка). Больше ничего не публикуется.\n"
        "                  Справка с несчитанными разделами не публикуется и называется (код\n"
        "                  возврата 1); с --include-incomplete публикуется, а в графах этих разделов\n"
        "                  стоит «сведения не получены». Страна, которую нельзя определить по адресу,\n"
        "                  не угадывается: каждый такой объект называется, и ничего не пишется, пока\n"
        "                  страна не указана (--country: адрес, в котором есть ЧАСТЬ, — в СТРАНЕ) или\n"
        "                  не задан --country-unknown=warn («страна не указана»). Вид объекта, марка\n"
        "                  или должность с адресом, госномером или VIN называются и обрезаются перед\n"
        "                  ними; с --allow-text публикуются как написаны. О «несовершеннолетнем»\n"
        "                  ребёнке, которому уже 18, говорится. ВЫХОД может быть и .json (те же\n"
        "                  строки как данные, см. docs/published-extract.schema.json); --fragment\n"
        "                  пишет одни таблицы (без страницы и стилей) для системы управления сайтом.\n"
        "                  Файлы сведений для сайта может читать каждый (0644).\n"
        "  compare [--database АДРЕС] [-o ВЫХОД] СТАРЫЙ НОВЫЙ\n"
        "                  Что изменилось с прошлого года: два файла справок или две папки,\n"
        "                  сопоставленные по служащему и члену семьи; изменение дохода в рублях и\n"
        "                  процентах, появившиеся и исчезнувшие объекты, транспортные средства,\n"
        "                  счета и обязательства; раздел, не считанный в одной из справок, не\n"
        "                  сравнивается.\n"
        "                  --database — реестр отдела кадров: postgresql://ПОЛЬЗОВАТЕЛЬ@СЕРВЕР:ПОРТ/БАЗА\n"
        "                  для общего сервера или файл SQLite (по умолчанию register.sqlite в\n"
        "                  $QUILLET_HOME или в ~/Quillet). read записывает в него каждую справку;\n"
        "                  register, publish и compare узнают из него, какие разделы файла справки не\n"
        "                  считаны.\n"
        "                  Формат ВЫХОДА по расширению: .xlsx, .html, .csv (UTF-8, ';') или .txt;\n"
        "                  без -o текстовая таблица выводится на стандартный вывод. ВЫХОД пишется\n"
        "                  целиком или не пишется вовсе. О пропущенном файле говорится в потоке\n"
        "                  ошибок, и код возврата тогда 1.\n");
}

// Returns QUILLET_HOME made absolute against the working directory when it is set and non-empty,
// otherwise Quillet in the home folder. For example, QUILLET_HOME=data with working directory /srv
// gives /srv/data. The default register file and holidays.txt are looked up here.
QString programFolder()
{
    const QString home = qEnvironmentVariable("QUILLET_HOME");
    return home.isEmpty() ? QDir::home().filePath(u"Quillet"_s) : QFileInfo(home).absoluteFilePath();
}

// Takes the first --database and its value out of args, so the command's own parser never sees
// them. A second --database stays in args and is then rejected as an unexpected argument. Returns
// nullopt after telling the reason; callers turn that into exit status 2.
std::optional<office::RegisterLocation> takeRegisterLocation(
    QStringList& args, const QString& command, QTextStream& err)
{
    QString given;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != u"--database"_s)
            continue;
        // --database is the last argument and has no value after it.
        if (i + 1 >= args.size()) {
            err << command << ": --database "
                << say(u"needs a URL or a file", u"нужен адрес или файл реестра") << '\n';
            return std::nullopt;
        }
        given = args[i + 1];
        // Both the option and its value are removed, and the loop stops at the first occurrence.
        args.remove(i, 2);
        break;
    }
    // An explicitly empty value, as in --database "", also falls back to the default register
    // file.
    if (given.isEmpty())
        given = office::defaultRegisterFile(programFolder());
    const Result<office::RegisterLocation> location = office::parseRegisterLocation(given);
    if (!location.ok()) {
        err << command << ": " << location.error().message << '\n';
        return std::nullopt;
    }
    return location.value();
}

namespace {

// One command's parsed command line. Only add, register, publish and compare build it; the fields
// a command does not use stay at their defaults.
struct Arguments {
    // The -o file; empty means the result goes to standard output.
    QString output;
    // Positional arguments in order, including a lone "-" and everything after "--".
    QStringList inputs;
    office::RegisterLocation database;
    PublishOptions publish; // publish: what the officer decided
    bool fragment = false; // publish: the tables alone, for a website's content system
    QList<HandIn> only; // register: the staff rows of these states alone
    // The office's register, when there is one: what it knows of the files given.
    std::unique_ptr<office::RegisterDatabase> reg;
};

// Shared by add, register, publish and compare. An option belonging to another command is not
// recognised and ends in "unexpected argument", for example --only given to publish. Returns
// nullopt after telling the reason.
std::optional<Arguments> parse(const QString& command, const QStringList& given, QTextStream& err)
{
    Arguments parsed;
    QStringList args = given;
    const std::optional<office::RegisterLocation> database = takeRegisterLocation(args, command, err);
    if (!database)
        return std::nullopt;
    parsed.database = *database;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Options that belong only to publish are matched only when the command is publish.
        const bool publish = command == u"publish"_s;
        if (a == u"--include-incomplete"_s && publish) {
            parsed.publish.includeIncomplete = true;
        } else if (a == u"--allow-text"_s && publish) {
            parsed.publish.allowText = true;
        } else if (a == u"--fragment"_s && publish) {
            parsed.fragment = true;
        } else if ((a.startsWith(u"--country-unknown="_s)
                       || (a == u"--country-unknown"_s && i + 1 < args.size()))
            && publish) {
            // section(u'=', 1) keeps everything after the first '=', so --country-unknown=warn
            // gives "warn". "stop" is accepted and leaves countryUnknownWarn false; any other word
            // is an error.
            const QString choice = a.contains(u'=') ? a.section(u'=', 1) : args[++i];
            if (choice == u"warn"_s) {
                parsed.publish.countryUnknownWarn = true;
            } else if (choice != u"stop"_s) {
                err << command << ": --country-unknown "
                    << say(u"takes warn or stop, not ", u"принимает warn или stop, а не ") << choice << '\n';
                return std::nullopt;
            }
        } else if (a == u"--country"_s && publish && i + 1 < args.size()) {
            const QString choice = args[++i];
            // The last '=' splits the value, so the address part may itself contain '='.
            // "a=b=Франция" gives the part "a=b" and the country "Франция". A missing '=' (-1), a
            // leading '=' (0) or an empty country after trimming is refused.
            const qsizetype equals = choice.lastIndexOf(u'=');
            if (equals <= 0 || choice.mid(equals + 1).trimmed().isEmpty()) {
                err << command << ": --country "
                    << say(u"takes \"PART OF THE ADDRESS=COUNTRY\", not ",
                           u"принимает \"ЧАСТЬ АДРЕСА=СТРАНА\", а не ")
                    << choice << '\n';
                return std::nullopt;
            }
            // Each --country adds one pair, both sides trimmed. Several --country options
            // accumulate in the order given.
            parsed.publish.countries.append(
                { choice.left(equals).trimmed(), choice.mid(equals + 1).trimmed() });
        } else if (a == u"--only"_s && command == u"register"_s && i + 1 < args.size()) {
            // Takes a comma list with empty pieces skipped and words trimmed and lowercased;
            // Russian and English names are both accepted. "late,неполные" appends Late and then
            // Incomplete. A repeated --only or a repeated word appends again. An unknown word is
            // quoted as written and ends parsing.
            for (const QString& word : args[++i].split(u',', Qt::SkipEmptyParts)) {
                const QString w = word.trimmed().toLower();
                if (w == u"не-сдали"_s || w == u"missing"_s)
                    parsed.only.append(HandIn::Missing);
                else if (w == u"неполные"_s || w == u"incomplete"_s)
                    parsed.only.append(HandIn::Incomplete);
                else if (w == u"с-опозданием"_s || w == u"late"_s)
                    parsed.only.append(HandIn::Late);
                else {
                    err << command << ": --only " << say(u"takes", u"принимает")
                        << u" не-сдали, неполные, с-опозданием: "_s << word << '\n';
                    return std::nullopt;
                }
            }
        } else if (a == u"-o"_s && i + 1 < args.size() && parsed.output.isEmpty()) {
            parsed.output = args[++i];
        } else if (a == u"--"_s) {
            parsed.inputs += args.mid(i + 1);
            break;
        } else if (!a.startsWith(u'-') || a == u"-"_s) {
            parsed.inputs.append(a);
        } else {
            err << command << ": " << say(u"unexpected argument ", u"лишний аргумент ") << a << '\n';
            return std::nullopt;
        }
    }
    return parsed;
}

// Prints one line on err for each line that problemLines() makes of the problems.
void tellProblems(const QList<RegisterProblem>& problems, QTextStream& err)
{
    for (const QString& line : problemLines(problems))
        err << line << '\n';
}

// The tables to OUT (whole or not at all) or, without OUT, as text to standard output; false
// with the reason told when OUT cannot be written.
bool writeTables(const QString& command, const QString& output, const QList<ReportTable>& tables,
    const QString& title, QTextStream& out, QTextStream& err, const ReportFileOptions& options = {})
{
    // Without OUT, the plain-text table goes to standard output and is flushed so that it shows at
    // once.
    if (output.isEmpty()) {
        out << reportText(tables);
        out.flush();
        return true;
    }
    const Result<QStringList> written = writeReportFile(output, tables, title, options);
    if (!written.ok()) {
        err << command << ": " << written.error().message << '\n';
        return false;
    }
    // Any notes from writing the file are told on err, each prefixed with the file name. The path
    // itself goes to out, so the caller sees where the tables went.
    for (const QString& note : written.value())
        err << output << ": " << note << '\n';
    out << output << '\n';
    return true;
}

// Checks the command line common to the three commands; the exit status 2 when it is wrong.
std::optional<Arguments> commandLine(const QString& command, const QStringList& args, QTextStream& err)
{
    // parse() has already told the reason when it returns nothing.
    std::optional<Arguments> parsed = parse(command, args, err);
    if (!parsed)
        return std::nullopt;
    // The register shows what the office's register holds even with no files given.
    if (parsed->inputs.isEmpty() && command != u"register"_s) {
        err << command << ": "
            << say(u"expected one or more declaration files or folders",
                   u"не указаны файлы справок или папки")
            << '\n';
        return std::nullopt;
    }
    // A .json OUT is accepted only for publish; for register and compare it fails the extension
    // check below.
    const bool json = command == u"publish"_s && parsed->output.endsWith(u".json"_s, Qt::CaseInsensitive);
    // Names the formats this command accepts in the message, with .json listed only for publish.
    if (!parsed->output.isEmpty() && !isReportFileName(parsed->output) && !json) {
        const QString formats
            = command == u"publish"_s ? u".xlsx, .html, .csv, .json"_s : u".xlsx, .html, .csv"_s;
        err << command << ": "
            << say(u"OUT must end in %1 or .txt: "_s.arg(formats),
                   u"имя файла ВЫХОДА должно оканчиваться на %1 или .txt: "_s.arg(formats))
            << parsed->output << '\n';
        return std::nullopt;
    }
    // Compared case-insensitively. Only publish can set fragment, and a fragment without -o is
    // refused too, because an empty output ends in neither suffix.
    if (parsed->fragment && !parsed->output.endsWith(u".html"_s, Qt::CaseInsensitive)
        && !parsed->output.endsWith(u".htm"_s, Qt::CaseInsensitive)) {
        err << command << ": --fragment " << say(u"writes an .html file", u"пишет файл .html") << '\n';
        return std::nullopt;
    }
    return parsed;
}

// Opens the office's register, if there is one yet, and reads what it knows of files; false
// with the reason told when it is there and cannot be read.
bool openRegister(const QString& command, Arguments& parsed, QTextStream& err)
{
    // A missing register is not an error: the result then holds a null pointer, and publish and
    // compare go on without an index.
    Result<std::unique_ptr<office::RegisterDatabase>> opened
        = office::RegisterDatabase::openIfThere(parsed.database);
    if (!opened.ok()) {
        err << command << ": " << opened.error().message << '\n';
        return false;
    }
    // The register is moved into parsed.reg so that it lives as long as Arguments. Later calls
    // only borrow it as a raw pointer.
    parsed.reg = std::move(opened).value();
    if (parsed.reg) {
        // Loads what the register knows of files before the register is used as a reading index. A
        // failure here stops the command with status 1.
        if (const Result<void> loaded = parsed.reg->loadFiles(); !loaded.ok()) {
            err << command << ": " << loaded.error().message << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

// Does not call openRegister(): registerView() is given the register location itself, together
// with the --only states and the holidays file. A command-line error gives 2; failing to build the
// view or write OUT gives 1.
int registerStatements(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<Arguments> parsed = commandLine(u"register"_s, args, err);
    if (!parsed)
        return 2;
    const Result<office::RegisterView> view = office::registerView(
        parsed->database, parsed->inputs, parsed->only, QDir(programFolder()).filePath(u"holidays.txt"_s));
    if (!view.ok()) {
        err << "register: " << view.error().message << '\n';
        return 1;
    }
    tellProblems(view.value().problems, err);
    // An empty result is an error only without --only. With --only, no matching rows is a valid
    // answer and goes on to be written.
    if (view.value().tables.isEmpty() && parsed->only.isEmpty()) {
        err << "register: ни одной справки не прочитано\n";
        return 1;
    }
    if (!writeTables(
            u"register"_s, parsed->output, view.value().tables, u"Реестр принятых справок"_s, out, err))
        return 1;
    // The tables are written even when a file was skipped, but the status is then 1.
    return view.value().anythingSkipped ? 1 : 0;
}

// Uses parse() directly rather than commandLine(), so -o is parsed and then refused below. Returns
// 2 for a wrong command line. Returns 1 when recording fails or when any file was skipped.
int addStatements(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<Arguments> parsed = parse(u"add"_s, args, err);
    if (!parsed)
        return 2;
    // add writes no report, so an -o is refused with the same message as missing inputs.
    if (parsed->inputs.isEmpty() || !parsed->output.isEmpty()) {
        err << "add: " << say(u"expected declaration files or folders", u"не указаны файлы справок или папки")
            << '\n';
        return 2;
    }
    QList<RegisterProblem> problems;
    // recordFiles() can fill problems even when it fails, so they are told before the error
    // itself.
    const Result<int> recorded = office::recordFiles(parsed->database, parsed->inputs, problems);
    tellProblems(problems, err);
    if (!recorded.ok()) {
        err << "add: " << recorded.error().message << '\n';
        return 1;
    }
    // The count is the number of statements recordFiles() reports as recorded.
    out << u"Записано в реестр «%1» справок: %2."_s.arg(
        parsed->database.shown(), QString::number(recorded.value()))
        << '\n';
    // Only problems marked skipped make the status 1; other problems are told but leave it at 0.
    return std::any_of(problems.begin(), problems.end(), [](const RegisterProblem& p) { return p.skipped; })
        ? 1
        : 0;
}

// Has its own small parser after --database is taken out. It accepts only --year YEAR and exactly
// one file. The status is 2 for a wrong command line, 1 when loading fails or any row had a
// problem.
int loadStaff(const QStringList& given, QTextStream& out, QTextStream& err)
{
    QStringList args = given;
    const std::optional<office::RegisterLocation> database = takeRegisterLocation(args, u"staff"_s, err);
    if (!database)
        return 2;
    // The default reporting year is the current year minus one.
    int year = QDate::currentDate().year() - 1;
    QString file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--year"_s && i + 1 < args.size()) {
            bool ok = false;
            year = args[++i].toInt(&ok);
            // toInt() fails on anything that is not a whole number. Years outside 2000 to 2100
            // inclusive are refused too.
            if (!ok || year < 2000 || year > 2100) {
                err << "staff: --year " << say(u"takes a year, not ", u"— это год, а не ") << args[i] << '\n';
                return 2;
            }
        } else if (file.isEmpty() && !args[i].startsWith(u'-')) {
            file = args[i];
        } else {
            err << "staff: " << say(u"unexpected argument ", u"лишний аргумент ") << args[i] << '\n';
            return 2;
        }
    }
    if (file.isEmpty()) {
        err << "staff: "
            << say(u"expected the staff list, a .csv or .xlsx file",
                   u"не указан список сотрудников, файл .csv или .xlsx")
            << '\n';
        return 2;
    }
    QStringList problems;
    // Problems are told one per line, each prefixed with the file name. Any problem makes the
    // status 1, even when the list was stored.
    const Result<int> kept = office::loadStaffList(*database, year, file, problems);
    for (const QString& problem : problems)
        err << file << ", " << problem << '\n';
    if (!kept.ok()) {
        err << "staff: " << kept.error().message << '\n';
        return 1;
    }
    // The first arg() fills %1 with the year. The two-string arg() then fills %2 and %3 with the
    // register's shown name and the count.
    out << u"Список сотрудников за %1 год записан в реестр «%2»: человек — %3."_s.arg(year).arg(
        database->shown(), QString::number(kept.value()))
        << '\n';
    return problems.isEmpty() ? 0 : 1;
}

// Runs in this order: the command line, then the register, then the country names, then reading
// the files, then the extract. Problems are told next, and the command stops on an empty extract
// or an unsettled country. Only then is OUT written. Every stop before writing leaves OUT
// untouched.
int publishStatements(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<Arguments> parsed = commandLine(u"publish"_s, args, err);
    if (!parsed)
        return 2;
    if (!openRegister(u"publish"_s, *parsed, err))
        return 1;
    // Without the installed country names no address can be placed, so the command stops with
    // status 1.
    const Result<CountryNames>& countries = CountryNames::installed();
    if (!countries.ok()) {
        err << "publish: " << countries.error().message << '\n';
        return 1;
    }
    // parsed->reg may be null when there is no register; the files are then read without knowing
    // which sections went unread.
    const StatementRegister reg = readRegister(parsed->inputs, parsed->reg.get());
    QList<RegisterProblem> problems = reg.problems;
    // Starts from the reading problems; publishedExtract() can add its own, for example about
    // countries or text that was cut.
    const QList<PublishedYear> extract = publishedExtract(reg, countries.value(), problems, parsed->publish);
    tellProblems(problems, err);
    if (extract.isEmpty()) {
        err << "publish: нечего публиковать: ни одной справки служащего не прочитано\n";
        return 1;
    }
    // What the website shows must be true: a country the program cannot tell is never guessed.
    const qsizetype unsettled
        = std::count_if(problems.begin(), problems.end(), [](const RegisterProblem& p) { return p.blocks; });
    if (unsettled > 0) {
        err << u"publish: сведения для сайта не записаны: страна не определена у объектов: %1 (они названы "
               u"выше); укажите её (--country \"ЧАСТЬ АДРЕСА=СТРАНА\") или опубликуйте их со словами «страна "
               u"не "
               u"указана» (--country-unknown=warn)"_s.arg(unsettled)
            << '\n';
        return 1;
    }
    const QString title = u"Сведения о доходах, об имуществе и обязательствах имущественного характера"_s;
    // JSON is written whole with public access; other formats go through writeTables() with the
    // same access and, when fragment is set, HTML fragment mode. Without -o the text table goes to
    // standard output and these file options do not apply.
    if (parsed->output.endsWith(u".json"_s, Qt::CaseInsensitive)) {
        const Result<void, WriteFailure> written
            = writeWholeFile(parsed->output, publishedJson(extract, title), FileAccess::Public);
        if (!written.ok()) {
            err << "publish: " << written.error().message << ": " << parsed->output << '\n';
            return 1;
        }
        out << parsed->output << '\n';
    } else if (!writeTables(u"publish"_s, parsed->output, publishedTables(extract), title, out, err,
                   { FileAccess::Public, parsed->fragment ? HtmlPage::Fragment : HtmlPage::Whole })) {
        return 1;
    }
    // The extract has already been written at this point. A skipped or failing file still makes
    // the status 1.
    const bool skipped = std::any_of(
        problems.begin(), problems.end(), [](const RegisterProblem& p) { return p.skipped || p.fails; });
    return skipped ? 1 : 0;
}

// Compares two declaration files directly, or two paths read as registers when either of them is a
// folder. The status is 2 for a wrong command line. It is 1 for an unreadable file, a register
// error, a failure writing OUT, an empty comparison, or a skipped file in folder mode.
int compareStatements(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<Arguments> parsed = commandLine(u"compare"_s, args, err);
    if (!parsed)
        return 2;
    if (!openRegister(u"compare"_s, *parsed, err))
        return 1;
    // Null when there is no register; the statements are then compared as read.
    const ReadingIndex* index = parsed->reg.get();
    // Checked after the register is opened, so a register that cannot be read is told before a
    // wrong number of paths.
    if (parsed->inputs.size() != 2) {
        err << "compare: "
            << say(u"expected OLD and NEW, two declaration files or two folders",
                   u"нужны СТАРЫЙ и НОВЫЙ: два файла справок или две папки")
            << '\n';
        return 2;
    }
    const QString& oldPath = parsed->inputs[0];
    const QString& newPath = parsed->inputs[1];
    QList<StatementComparison> comparisons;
    bool skipped = false;
    // File mode is used only when neither path is a folder. A file paired with a folder goes to
    // the register branch, and each path is read as a register.
    if (!QFileInfo(oldPath).isDir() && !QFileInfo(newPath).isDir()) {
        Result<ReceivedStatement> older = readReceivedStatement(oldPath);
        if (!older.ok()) {
            err << oldPath << ": " << older.error().message << '\n';
            return 1;
        }
        Result<ReceivedStatement> newer = readReceivedStatement(newPath);
        if (!newer.ok()) {
            err << newPath << ": " << newer.error().message << '\n';
            return 1;
        }
        // Applying the index marks the sections that were not read, so those sections are left out
        // of the comparison.
        applyReadingIndex(older.value(), index);
        applyReadingIndex(newer.value(), index);
        // Two different people are only warned about. The comparison is still made, and the status
        // is not changed by it.
        if (older.value().personKey() != newer.value().personKey())
            err << "compare: справки не об одном человеке: " << older.value().personName() << " и "
                << newer.value().personName() << '\n';
        comparisons.append(quillet::compareStatements(older.value(), newer.value()));
    } else {
        const StatementRegister older = readRegister({ oldPath }, index);
        const StatementRegister newer = readRegister({ newPath }, index);
        tellProblems(older.problems, err);
        tellProblems(newer.problems, err);
        // In folder mode any skipped file makes the status 1 at the end, after the output is
        // written.
        skipped = older.anythingSkipped() || newer.anythingSkipped();
        comparisons = compareRegisters(older, newer);
        if (comparisons.isEmpty()) {
            err << "compare: ни одной справки не прочитано\n";
            return 1;
        }
    }
    // Without -o the comparison's own text form is printed rather than the generic table text that
    // writeTables() would produce.
    if (parsed->output.isEmpty()) {
        out << comparisonText(comparisons);
        out.flush();
    } else if (!writeTables(u"compare"_s, parsed->output, { comparisonTable(comparisons) },
                   u"Изменения по сравнению с прошлым годом"_s, out, err)) {
        return 1;
    }
    return skipped ? 1 : 0;
}

} // namespace quillet::cli
