#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "platform/db/database.h"

namespace fw {
class WriterWait;
}

// The state of one log-in: the open year data file, what its header table
// SYSTAB says, the logged-in operator with name, stored password and rights,
// and where data files are looked for. The application holds one; the log-in
// dialogs hold one of their own while the user chooses.
//
// The "window" arguments say whether a refusal is shown as a message; without
// it the refusal is only the false answer.
//
// Errors. Open and CheckDataFile never throw: an engine error while opening
// is the refusal "无法打开此文件！", and a file that another program holds for
// itself (a restore, an import, compacting, a transfer) is refused with the
// data layer's message that says so. Another program writing the file keeps
// the engine busy only for moments: the opening waits for it, up to ten
// seconds in all, and then refuses with BusyFileText, never as a damaged
// file; with window set, a wait longer than a moment shows WaitingText with
// 取消, and a wait given up is refused without a word. OpenAtAGlance waits
// no longer than a moment. ReadHeader, LoadOperator, LoadFirstOperator and LoadRights throw
// fw::DbError for an engine error (SYSTAB or the operator tables missing);
// their refusals are the false answer, shown through the interaction seam
// when window is set (LoadRights shows nothing). The header getters with
// refresh are for what is only shown: they keep the cached values when the
// read fails, silently; work that goes on with the header as the file holds
// it now reads it with ReadHeader, which says so. ReadLastUse
// and WriteLastUse return false when the settings store fails them, without
// a message.
class CKqEnvironment {
public:
    // Open errors; ReportOpenError shows their texts.
    enum OpenError {
        errNotFound = -1,
        errEmptyName = -2,
        errFolder = -4,
        errReadOnly = -5,
        errSystem = -6,
        errHidden = -7,
        errBadYearName = -8,
        errNoHeader = -9,
        errYearMismatch = -10,
        errNoOperators = -11,
        errUnknownOperator = -12,
        errCannotOpen = -13,
    };

    CKqEnvironment();
    // A copy takes every cached value, the open flag included, but not the
    // root folder, the file-dialog mode or the list style; its database stays
    // closed. Copying never opens or closes a database.
    CKqEnvironment(const CKqEnvironment& other);
    CKqEnvironment& operator=(const CKqEnvironment& other);
    virtual ~CKqEnvironment();

    // Checks the file, opens it, reads its header and loads the operator (the
    // given one, else the default one). The rights text is not loaded here.
    // A refusal leaves the environment as it was, its database included.
    // With readOnly the file is only read while it is tested.
    bool Open(const QString& path, const QString& operatorNo, bool window, const QString& ext,
              bool readOnly = false);
    // Open without messages for what a window only shows, waiting for
    // another program's write no longer than a moment. InUse: another
    // program writes the file now, which passed every check that needs no
    // read of it; the environment names the file (its full path) and the
    // operator and keeps its other values and its database.
    enum class Glance { Opened, InUse, Refused };
    Glance OpenAtAGlance(const QString& path, const QString& operatorNo, const QString& ext);
    // Open read-only and without messages, to test the file: a wait for
    // another program's write shows WaitingText. What kept the file from
    // being read then (that write beyond the patience, the wait given up, the
    // file taken by another program's whole-file work) is thrown as the data
    // layer's fw::DbError, with BusyFileText for a write; false for a file
    // that is no year data file for the operator.
    bool OpenToTest(const QString& path, const QString& operatorNo, const QString& ext);
    // What OpenToTest throws of a failure to read the file at the path:
    // another program's write beyond the patience (with BusyFileText), the
    // wait given up, the file taken for another program's whole-file work;
    // none for a failure of another kind.
    static std::optional<fw::DbError> InUseFailure(const QString& path, const fw::DbError& failure);
    // True when the path names a usable year data file; completes a missing
    // extension and takes over an explicit one as the data-file extension.
    bool CheckDataFile(QString& path, QString& folder, int& year, bool window);
    // Shows the code's message when window is set; answers 0. Error -10 names
    // the header's year when one is given, else the environment's.
    int ReportOpenError(int code, bool window, int headerYear = 0);
    // The message of an open error; empty for a code without one. Error -10
    // names the year the file should have.
    static QString OpenErrorText(int code, int headerYear, const QString& ext);
    // An engine error while the file at the path opens: errCannotOpen, the
    // data layer's own message when another program holds the file for
    // itself, or BusyFileText when another program kept writing it.
    int ReportCannotOpen(const fw::DbError& e, bool window, const QString& path);
    // The refusal of a file that another program kept writing while it opened.
    static QString BusyFileText(const QString& path);
    // What a log-in, and every later read of the open file, shows while it
    // waits for another program's write.
    static QString WaitingText(const QString& path);
    // What a write of the open file shows while it waits for another
    // program that reads or writes it.
    static QString UsingWaitText(const QString& path);
    // What a window shows in place of the unit name of a file that another
    // program writes now.
    static QString InUseLabel();

    // Reads SYSTAB; true when its year equals the file's year.
    bool ReadHeader(bool window);
    // Name and stored password of the operator number held.
    bool LoadOperator(bool window);
    // Picks the default operator: the first, or the second when the first is "101".
    bool LoadFirstOperator(bool window);
    // Fills the rights text; true when the operator has at least one right.
    bool LoadRights();
    // True when the right code is one of the codes of the rights text.
    bool HasRight(const QString& code) const;
    // True when the code is one of the codes of a rights text.
    static bool RightsHold(const QString& rights, const QString& code);
    // True when the logged-in operator has no password yet: the log-in must
    // have one set before the work starts.
    bool MustSetPassword() const;

    bool IsOpen() const { return m_bOpen; }
    // Closes the year database when it is open; the cached values stay.
    void CloseDatabase();
    // The year database, open or not.
    fw::Database* GetDatabase() { return m_pDB.get(); }

    // Data folder without a trailing separator, and the full data file path.
    QString GetDataDir() const { return m_strDataDir; }
    QString GetDataFilePath() const { return m_strDataFilePath; }
    QString GetDataFileExt() const { return m_strDataFileExt; }

    // Header values; a refresh re-reads SYSTAB first, without messages,
    // and keeps the cached values when the read fails.
    QString GetUnitName(bool refresh = false);
    QString GetSupervisor(bool refresh = false);
    QString GetIdentCode(bool refresh = false);
    QString GetLegalRep(bool refresh = false);
    QString GetT13(bool refresh = false);
    int GetYear(bool refresh = false);
    int GetMonth(bool refresh = false);
    // The business month as two digits ("03" for March, "00" before the first).
    QString GetMonthText(bool refresh = false);

    QString GetOperatorNo() const { return m_strOperatorNo; }
    QString GetOperatorName() const { return m_strOperatorName; }
    // The operator's password in its stored form.
    QString GetPassword() const { return m_strPassword; }
    QString GetRights() const { return m_strRights; }

    void SetHeaderTexts(const QString& unitName, const QString& supervisor, const QString& legalRep,
                        const QString& t13);
    void SetIdentCode(const QString& text) { m_strIdentCode = text; }
    void SetOperatorName(const QString& text) { m_strOperatorName = text; }
    // Takes a password in its stored form.
    void SetPassword(const QString& text) { m_strPassword = text; }
    void SetFileAndOperator(const QString& path, const QString& operatorNo);

    // The next year's data file (previous false) or the previous year's, in
    // the data folder; empty when that file does not exist.
    QString GetYearFilePath(bool previous) const;

    // Last use in the settings store, key "Software\RaDevaz\<internal name>\<edition>".
    // Read: true when all five values were read; values read before a missing
    // one stay in the outputs. Write: true when all five were written.
    static bool ReadLastUse(QString& dataPath, QString& operatorNo, const QString& internalName,
                            const QString& edition, QString& rootDir, int& fileDialogMode,
                            int& listStyle);
    static bool WriteLastUse(const QString& dataPath, const QString& operatorNo,
                             const QString& internalName, const QString& edition,
                             const QString& rootDir, int fileDialogMode, int listStyle);

    // Where data files are offered, and how the log-in shows them.
    QString GetRootDir() const { return m_strRootDir; }
    void SetRootDir(const QString& dir) { m_strRootDir = dir; }
    int GetFileDialogMode() const { return m_nFileDialogMode; }
    void SetFileDialogMode(int mode) { m_nFileDialogMode = mode; }
    int GetListStyle() const { return m_nListStyle; }
    void SetListStyle(int style) { m_nListStyle = style; }

    // The default root folder: "Korvane数据" in the user's home folder.
    static QString DefaultRootDir();

private:
    // Open and CheckDataFile within the patience of one opening; the file
    // checked, completed and, once found, full, goes to checkedPath.
    // What the data layer threw, if it refused the opening, goes to failure.
    bool OpenWithin(const QString& path, const QString& operatorNo, bool window, const QString& ext,
                    bool readOnly, fw::WriterWait& wait, QString* checkedPath = nullptr,
                    std::optional<fw::DbError>* failure = nullptr);
    bool CheckDataFile(QString& path, QString& folder, int& year, bool window, fw::WriterWait& wait,
                       std::optional<fw::DbError>* failure = nullptr);
    // With refresh set, re-reads the header without messages; a failed read
    // keeps the cached values.
    void Refresh(bool refresh);
    // The cached values a copy takes over.
    void CopyValues(const CKqEnvironment& other);

    std::unique_ptr<fw::Database> m_pDB;  // never null
    // While the log-in's read is open, a refusal is held here (its code and
    // header year) and shown once the read has ended, so that no box waits
    // for the person while the file is held.
    bool m_holdReports = false;
    std::optional<std::pair<int, int>> m_heldReport;
    QString m_strRootDir;
    int m_nFileDialogMode = 0;
    int m_nListStyle = 0;
    QString m_strDataDir;
    QString m_strDataFilePath;
    bool m_bOpen = false;
    QString m_strUnitName;
    QString m_strSupervisor;
    int m_nYear = 0;
    int m_nMonth = 0;
    QString m_strOperatorNo;
    QString m_strOperatorName;
    QString m_strIdentCode;
    QString m_strPassword;
    QString m_strRights;
    QString m_strDataFileExt;
    QString m_strLegalRep;
    QString m_strT13;
};
