/*
 * Keeps the language of this run in one file-scope variable and picks between an English and a
 * Russian text by it. languageFromEnvironment() only reports what the locale suggests; nothing
 * changes until setLanguage() stores a choice. Every later say() reads that stored choice. The
 * Russian help is built once, when the program starts, from the main commands' text and the
 * register commands' Russian usage.
 */
#include "Language.h"
#include "RegisterCommands.h"

#include "quillet/UserLanguage.h"

namespace quillet::cli {

namespace {

// Starts as English, so any say() made before setLanguage() returns the English text.
Language g_language = Language::English;

} // namespace

Language languageFromEnvironment()
{
    // There are only two outcomes: any locale that userLocaleIsRussian() does not call Russian
    // gives English.
    return userLocaleIsRussian() ? Language::Russian : Language::English;
}

void setLanguage(Language language)
{
    g_language = language;
}

Language language()
{
    return g_language;
}

QString say(QStringView english, QStringView russian)
{
    // The chosen view is copied into an owned QString, so the caller may pass temporary views.
    return (g_language == Language::Russian ? russian : english).toString();
}

// %1 takes registerUsageRussian() when the program starts. This places the staff, add, register,
// publish and compare entries between read and --help, with the same two-space indent and
// description column.
const QString kUsageRussian = QStringLiteral(
    "Использование: quillet-cli КОМАНДА [АРГУМЕНТЫ]\n"
    "\n"
    "Команды:\n"
    "  show ФАЙЛ.qlt   Загрузить файл справки в пустую справку и вывести восемь строк\n"
    "                  её разделов, по одной в строке (UTF-8).\n"
    "  seal            Прочитать строку раздела (UTF-8) со стандартного ввода и вывести\n"
    "                  зашифрованный текст, который несёт её штрих-код.\n"
    "  unseal --key КЛЮЧ\n"
    "                  Прочитать со стандартного ввода текст отсканированного штрих-кода и\n"
    "                  вывести строку раздела (UTF-8), расшифрованную закрытым ключом КЛЮЧ\n"
    "                  (\"private.key\").\n"
    "  print ФАЙЛ.qlt [-o ВЫХОД.pdf] [--printer ИМЯ] [--yes]\n"
    "                  Напечатать справку так, как её печатает окно: проверки перед печатью,\n"
    "                  затем справка со штрих-кодами — в ВЫХОД.pdf, на принтер ИМЯ или на\n"
    "                  принтер по умолчанию (если принтеров нет совсем — в ФАЙЛ.pdf в рабочей\n"
    "                  папке). На вопрос о частично заполненных таблицах ответ «Да» только\n"
    "                  с --yes.\n"
    "  read [--key КЛЮЧ] [-o ВЫХОД] ФАЙЛ...\n"
    "                  Считать напечатанные справки со сканов (PNG, JPEG, TIFF, BMP) и файлов\n"
    "                  PDF: каждый штрих-код PDF417 на каждой странице находится,\n"
    "                  расшифровывается закрытым ключом КЛЮЧ (по умолчанию private.key в рабочей\n"
    "                  папке) и относится к своей справке, страницы в любом порядке. Каждая\n"
    "                  справка записывается в файл справки: ВЫХОД — этот файл для одной справки\n"
    "                  или папка (создаётся, если её нет) для нескольких или когда имя кончается\n"
    "                  на '/' (по умолчанию — автоматические имена в рабочей папке). Выводится,\n"
    "                  какие разделы считаны и каких нет; код возврата 1, если справка неполная,\n"
    "                  штрих-код не прочитан или не найден ни один.\n"
    "%1"
    "  --help          Показать эту справку.\n"
    "  --version       Показать версию программы.\n"
    "\n"
    "Сообщения выводятся в стандартный поток ошибок; код возврата 1, если команда не выполнена.\n"
    "Руководство: man -L ru quillet-cli.\n").arg(registerUsageRussian());

} // namespace quillet::cli
