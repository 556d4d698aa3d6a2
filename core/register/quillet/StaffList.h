#pragma once

#include "quillet/Register.h"
#include "quillet/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillet {

// Whom the office expects a statement from: the staff list the officer loads (a CSV or a
// workbook exported from the personnel system), one person a row.
struct StaffMember {
    QString name; // "Иванов Иван Иванович"
    QString birthDate; // "01.02.1970", or empty when the list has none
    QString position;
    QString department;

    bool operator==(const StaffMember&) const = default;
};

// The rows of a table (a CSV file's or a workbook sheet's) as a staff list: the header row names
// the columns (ФИО; дата рождения, which may be missing; должность; подразделение), in any order
// and case. Each row that cannot be taken is told in `problems` ("строка 5: нет ФИО").
Result<QList<StaffMember>> staffFromRows(const QList<QStringList>& rows, QStringList& problems);
// A CSV file's rows: UTF-8 (with or without its mark) or Windows-1251, ";" or "," between
// fields, fields in double quotes as RFC 4180 has them.
QList<QStringList> csvRows(const QByteArray& content);

// Where a person on the staff list stands for one reporting year.
enum class HandIn { Missing, Incomplete, Late, OnTime, Ambiguous };
QString handInText(HandIn state); // "не сдана", "неполная", "сдана с опозданием", "сдана", "не различить"

struct StaffState {
    StaffMember member;
    HandIn state = HandIn::Missing;
    const ReceivedStatement* statement = nullptr; // the official's own statement in force
};

// Each person of `staff` against the statements in force for `year` in `reg`: names match
// ignoring case, "ё" and extra blanks; namesakes are told apart by birth date, and where they
// cannot be (no birth date in the list, or two people of one name and birth date) the officer
// is told in `problems`. A statement filled in after 30 April of the next year is late.
QList<StaffState> staffStates(const StatementRegister& reg, const QList<StaffMember>& staff, int year,
    QList<RegisterProblem>& problems);

// The table of who has handed in for `year`, its caption with the deadlines; `only`, when given,
// keeps the rows of those states alone.
ReportTable staffTable(const QList<StaffState>& states, int year, const QDate& publicationDeadline,
    const QList<HandIn>& only = {});

} // namespace quillet
