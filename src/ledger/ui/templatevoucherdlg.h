#pragma once

#include <QString>
#include <memory>

#include "ledger/templatevoucher.h"
#include "ui/kqdlg.h"

class QPushButton;
class QTreeWidget;

namespace fw {
class Database;
}

// Dialog 877 "利用凭证分录模板生成凭证": runs an entry template for a voucher
// date (CTemplateVoucher) and shows each evaluated line's results beside
// its formulas. The default button starts the run, goes on after a pause
// (逐条暂停 stops after every evaluated line) and, once every line is done,
// writes the log entry and ends with OK; Lines() then holds the voucher
// lines in template order. A missing template or one without lines is
// said and cancels the dialog; a faulty account pattern is said and its
// line left out. Engine errors are shown and cancel the dialog.
class CTemplateVoucherDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 877;
    static constexpr int kListId = 1172;
    static constexpr int kPauseId = 1171;

    // The rows of list 1172.
    enum Row { SummaryRow = 0, AccountRow = 2, DirectionRow = 4, AmountRow = 6, QuantityRow = 8 };

    CTemplateVoucherDlg(fw::Database* db, const QString& number, int year, int month, int day,
                        QWidget* parent = nullptr);
    ~CTemplateVoucherDlg() override;

    const CVoucherLineArray& Lines() const { return m_run->Result(); }
    const CTemplateVoucher& Run() const { return *m_run; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* RunButton() const { return m_runButton; }
    QPushButton* PauseButton() const { return m_pauseButton; }
    bool Paused() const { return m_bPause; }
    // The 结果 (column 1) or 模板公式 (column 2) text of a row.
    QString RowText(Row row, int column) const;

    // Button 1171: 逐条暂停 on or off.
    void TogglePause();
    void UpdateButtonText();
    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void ShowLine(const CTemplateVoucher::LineResult& result);
    // Runs the loop; false after an engine error (shown, dialog cancelled).
    bool Process();

    fw::Database* m_db;
    std::unique_ptr<CTemplateVoucher> m_run;
    QTreeWidget* m_list;
    QPushButton* m_runButton;
    QPushButton* m_pauseButton;
    bool m_bPause = false;
};
