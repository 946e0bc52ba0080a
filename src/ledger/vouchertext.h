#pragma once

#include <QString>
#include <memory>

namespace fw {
class Database;
}

// The ledger's transactions in the standard interface text: 凭证.txt (every
// voucher line of the year) and 余额.txt (per account and month the period,
// closing and opening amounts), written into a folder and read back from
// the files the descriptor's sections "凭证" and "余额" name there.
//
// A line whose month, date, code or number does not fit, or whose amount is
// no number, refuses the file with a message naming the line, and nothing
// of it is stored. Blank lines and lines with another number of fields than
// the descriptor's 字段数 are skipped. Vouchers are stored through the
// voucher store, one transaction for the whole file: a file that gives its
// vouchers in their order (as the export writes them), each with its lines
// together, is stored as it is read, so that a year's lines are never held;
// another is read whole, ordered, then stored.
//
// Errors. The exports answer an empty text or why the file could not be
// written. The imports answer an empty text or the refusal; a missing
// section, file or required column imports nothing and is no refusal. An
// engine error throws fw::DbError; what the import had written is rolled
// back. Nothing is shown.
struct CVoucherText {
    static QString ExportVouchersText(fw::Database* db, const QString& folder);
    static QString ExportBalancesText(fw::Database* db, const QString& folder);
    // The month-1 rows of 余额.txt become the accounts' opening lines; a
    // year file that holds vouchers is refused.
    static QString ImportOpeningBalancesText(const QString& descriptor, fw::Database* db,
                                             const QString& folder);
    // The lines of 凭证.txt become vouchers made by operator 102: numbered
    // per month 0001, 0002 ... (with a voucher class: per class) in the
    // order of their voucher word and number, the numbers compared as
    // numbers; reviewed by operator 103 only when the file marks them
    // posted. No operator is made: the operators of the year file are the
    // administrator's (the import command names a reviewer it lacks).
    static QString ImportVouchersText(const QString& descriptor, fw::Database* db,
                                      const QString& folder);
};

// The import of 凭证.txt, begun before the steps ahead of it: from the
// constructor on, a thread of its own reads the file (the first few
// thousand lines, no more, until Store takes them), so that the reading
// goes on while those steps store theirs. Store stores the vouchers as
// ImportVouchersText does and answers the same.
//
// Errors. Store answers an empty text or the refusal, and throws
// fw::DbError as ImportVouchersText does. The destructor stops the reading
// and waits for it.
class CVoucherFileImport {
public:
    CVoucherFileImport(const QString& descriptor, const QString& folder);
    ~CVoucherFileImport();
    CVoucherFileImport(const CVoucherFileImport&) = delete;
    CVoucherFileImport& operator=(const CVoucherFileImport&) = delete;

    QString Store(fw::Database* db);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The import of 余额.txt, begun before the steps ahead of it: from the
// constructor on, a thread of its own reads the file and its month-1 rows,
// so that the reading goes on while those steps store theirs. The year the
// rows must give is the year file's at construction. Store writes the
// opening lines as ImportOpeningBalancesText does and answers the same.
//
// Errors. Store answers an empty text or the refusal, and throws
// fw::DbError as ImportOpeningBalancesText does. The destructor waits for
// the reading.
class COpeningBalanceFileImport {
public:
    COpeningBalanceFileImport(const QString& descriptor, const QString& folder, fw::Database* db);
    ~COpeningBalanceFileImport();
    COpeningBalanceFileImport(const COpeningBalanceFileImport&) = delete;
    COpeningBalanceFileImport& operator=(const COpeningBalanceFileImport&) = delete;

    QString Store(fw::Database* db);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
