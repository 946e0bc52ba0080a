#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"

class CKqDataType;
class CKqEnvironment;
class QWidget;

// One carry item of the year-end transfer as the dialog lists it: the key
// module number × 1000 + the module's own key (its group digit is key / 100
// mod 10, its item number key mod 100), the caption, the tables it fills
// and whether they hold rows in the open year data file, unknown until
// CountRows has counted them.
struct CTransferItem {
    enum class Rows { Unknown, None, Some };
    int key = 0;
    QString caption;
    QString tables;
    Rows rows = Rows::Unknown;
};

// The year-end transfer: carries chosen kinds of data from the newest
// earlier year data file of the same folder into the open one. The modules
// list their carry items and carry each one themselves.
//
// Errors. Items throws nothing. FindSourceFile, OpenSource and CountRows
// throw fw::DbError. Transfer catches each
// module's fw::DbError and answers the items that failed with the reason;
// a full or failing disk fails every item. Transfer shows nothing.
class CYearEndTransfer {
public:
    CYearEndTransfer(CKqEnvironment& env, const QList<CKqDataType*>& modules)
        : m_env(env), m_modules(modules) {}

    // The newest year data file of the ten years before the open one that
    // opens as a year data file for operator "101"; each is only read while
    // tested, and nothing is logged. Empty when there is none. A file that
    // another program keeps from being read (CKqEnvironment::OpenToTest)
    // throws what kept it: the newest year is in use, not missing.
    static QString FindSourceFile(CKqEnvironment& env);
    // Opens the source read-only, its reads waiting for another program's
    // write with the box that names it; its year text is the first four
    // characters of its file name. A file that another program has come to
    // keep from being read since it was found throws what kept it, as
    // FindSourceFile does (CKqEnvironment::InUseFailure).
    void OpenSource(const QString& path);
    QString SourceYear() const { return m_sourceYear; }
    fw::Database* Source() { return &m_source; }

    // Every module's items in module-list order; of the items whose own key
    // is 100 or more only the first with a given key mod 100 is listed.
    // Their rows are unknown.
    QList<CTransferItem> Items();
    // Counts the rows of the items' tables in the open year data file, in
    // one read, which waits for another program's write as reads do: every
    // item's rows are known then (a table the file lacks holds none), or,
    // when the file could not be read, the error is thrown and the items
    // stay as they were.
    void CountRows(QList<CTransferItem>& items);

    struct Failure {
        QString caption;
        QString reason;
    };
    // Carries the items in order, calling step after each; the status
    // window is handed to the modules for their progress texts. The open
    // file is taken for the transfer alone (fw::ExclusiveUse), and every
    // item is written in one transaction: a cut-short transfer leaves the
    // file as it was. While another program has the file nothing is
    // carried and Refusal says why; so too when a program that opens it
    // through the engine alone (a database tool, a script) keeps reading
    // or writing it beyond the database's busy timeout, or the wait for it
    // is given up with 取消. The old year is read in one read
    // transaction, as one state; while another program writes there, its
    // beginning waits with the read's box, which names the old year's file
    // (OpenSource gives the source its wait texts). A write that outlasts
    // that wait fails every item with the words that the old year's file is
    // being written (CKqEnvironment::BusyFileText); a wait given up carries
    // nothing, and Refusal says so.
    QList<Failure> Transfer(const QList<CTransferItem>& items, QWidget* status,
                            const std::function<void(int done, int total)>& step = {});
    // Why the last Transfer carried nothing; empty when it ran.
    const QString& Refusal() const { return m_refusal; }
    // The log entry of a transfer (the shell's operation 6): "转账：" source
    // year "到" current year, then the items carried.
    void Log(const QStringList& carried);
    // Whether another program had the old year's file open during the last
    // Transfer: what it saved after the transfer began was not carried.
    bool SourceShared() const { return m_sourceShared; }
    // The closing message of the last Transfer and its failures: "结转完毕！"
    // only when every item was carried; otherwise first that none or not all
    // of them were and that the transfer is to be run again, then the items
    // that failed with their reasons (one line for the items next to each
    // other that failed for one reason). When another program had the old
    // year's file open, it ends saying that changes saved there since the
    // transfer began were not carried (or, when nothing was, to carry again
    // once that program has closed the file).
    QString ClosingMessage(const QList<Failure>& failures) const;

private:
    CKqEnvironment& m_env;
    QList<CKqDataType*> m_modules;
    fw::Database m_source;
    QString m_sourceYear;
    QString m_refusal;
    bool m_sourceShared = false;
    int m_itemCount = 0;  // items of the last Transfer
};
