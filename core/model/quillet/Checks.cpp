/*
 * Checks made before printing. prePrintChecks runs them in a fixed order: required title fields,
 * the minimum length of the work-place texts, and then half-filled tables. A failed title check or
 * a short work place stops printing with an error. Half-filled tables only lead to a yes/no
 * question through the same MessageSink.
 */
#include "quillet/Checks.h"

#include "quillet/FieldRules.h"

namespace quillet {

bool isRecipientRequired(const TitlePage& title)
{
    // Only a Government member is exempt from the recipient field.
    return title.positionType != PositionType::GovernmentMember;
}

bool isTitlePageComplete(const Declaration& declaration)
{
    const TitlePage& t = declaration.title;
    // The birth date counts as empty in both blank mask forms. amounts[0] is the income from the
    // main place of work.
    return !t.surname.isEmpty() && !t.firstName.isEmpty() && !t.patronymic.isEmpty()
        && t.birthDate != kBlankDate && t.birthDate != kUnderscoreDate
        && !declaration.income.amounts[0].isEmpty() && !t.address.isEmpty()
        && (!isRecipientRequired(t) || !t.recipient.isEmpty());
}

bool isLastRowConsistent(const TableSection& table)
{
    // A table with no rows counts as consistent.
    if (table.rows.isEmpty())
        return true;
    int filled = 0;
    // A date or an account number typed only in part is neither filled nor empty: the row is
    // not finished.
    for (const QString& cell : table.rows.last().cells) {
        if (isUnfinishedMaskedText(cell))
            return false;
        filled += cell.isEmpty() ? 0 : 1;
    }
    // For example, 2 of 5 cells filled gives false. Only the last row is checked; earlier rows are
    // not.
    return filled == 0 || filled == TableRow::kColumnCount;
}

bool areTablesConsistent(const Declaration& declaration)
{
    for (const TableSection& table : declaration.tables)
        if (!isLastRowConsistent(table))
            return false;
    return true;
}

QString partialTablesQuestion(const Declaration& declaration)
{
    QString text = QStringLiteral("У вас частично заполнены следующие разделы: ");
    bool any = false;
    // Each inconsistent table adds its section's checkLine to the question, in table order.
    for (int i = 0; i < Declaration::kTableCount; ++i) {
        if (!isLastRowConsistent(declaration.tables[i])) {
            text += tableSectionFacts(i).checkLine;
            any = true;
        }
    }
    // An empty result tells prePrintChecks not to ask anything.
    if (!any)
        return {};
    return text + QStringLiteral("\r\nВы хотите напечатать справку?");
}

PrePrintResult prePrintChecks(const Declaration& declaration, MessageSink& messages)
{
    const TitlePage& t = declaration.title;
    if (!isTitlePageComplete(declaration)) {
        messages.error(kIncompleteTitleMessage);
        return PrePrintResult::IncompleteTitle;
    }
    // size() counts QString code units, so a two-letter work place such as "ИП" fails.
    if (t.workPlace.size() < 3) {
        messages.error(kShortWorkPlaceMessage);
        return PrePrintResult::ShortWorkPlace;
    }
    // The relative's work place is checked only when the statement is about a relative.
    if (t.aboutRelative && t.relativeWorkPlace.size() < 3) {
        messages.error(kShortRelativeWorkPlaceMessage);
        return PrePrintResult::ShortRelativeWorkPlace;
    }
    const QString question = partialTablesQuestion(declaration);
    // The user is asked only when some table is half-filled. "No" ends with Declined, and "Yes"
    // goes on to Go.
    if (!question.isEmpty() && !messages.askYesNo(question))
        return PrePrintResult::Declined;
    return PrePrintResult::Go;
}

} // namespace quillet
