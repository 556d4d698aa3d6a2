#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"

namespace quillet {

// The recipient field ("Справка в") is shown unless the declarant is a member of the Government;
// only a shown recipient is required.
bool isRecipientRequired(const TitlePage& title);

// The fields shown in yellow until they are filled: the declarant's three names, the birth date,
// the address, the income from the main place of work, and the recipient while it is shown.
bool isTitlePageComplete(const Declaration& declaration);

// The last row of a table has its five cells all empty or all filled.
bool isLastRowConsistent(const TableSection& table);
bool areTablesConsistent(const Declaration& declaration);

inline const QString kIncompleteTitleMessage
    = QStringLiteral("Внимание! Заполните обязательные поля, выделенные желтым цветом, в разделах: Титульная "
                     "страница, 1. Сведения о доходах!");
inline const QString kShortWorkPlaceMessage
    = QStringLiteral("Поле \"Основное место работы\" должно быть не меньше трёх знаков.");
inline const QString kShortRelativeWorkPlaceMessage
    = QStringLiteral("Дополнительное поле \"Основное место работы\" должно быть не меньше трёх знаков.");

// The question asked when tables are partly filled, or an empty text when they are not.
QString partialTablesQuestion(const Declaration& declaration);

enum class PrePrintResult {
    Go, // printing may go on
    IncompleteTitle, // stopped: required fields are empty
    ShortWorkPlace, // stopped: focus WorkPlace
    ShortRelativeWorkPlace, // stopped: focus WorkPlace2
    Declined, // the user answered No to the partial-tables question
};

// The checks made before printing, in order; the first failure shows its message (or asks its
// question) through `messages` and ends the checks.
PrePrintResult prePrintChecks(const Declaration& declaration, MessageSink& messages);

} // namespace quillet
