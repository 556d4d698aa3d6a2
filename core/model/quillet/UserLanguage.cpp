#include "quillet/UserLanguage.h"

#include <QByteArray>

namespace quillet {

bool userLocaleIsRussian()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QByteArray value = qgetenv(name);
        // A variable set to an empty value is skipped; the first with a value decides, so LC_ALL=C
        // beats LANG=ru_RU.
        if (value.isEmpty())
            continue;
        return value == "ru" || value.startsWith("ru_") || value.startsWith("ru.") || value.startsWith("ru@");
    }
    return false;
}

} // namespace quillet
