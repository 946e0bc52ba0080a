#pragma once

// A bookkeeper at the program, offscreen through the interaction seam: the
// product as it starts from its own program file on a fresh machine, and
// what a user does with it: menus chosen as a click chooses them, keys
// typed, the template box, the voucher window and the voucher list.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>

#include "app/ui/kqaccountapp.h"
#include "forms/ui/kqgridarea.h"
#include "forms/ui/kqtemplatelist.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/accounteditdlg.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/dulkpzview.h"
#include "ledger/ui/voucherclassdlg.h"
#include "ledger/ui/voucherlistdlg.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/db/recordset.h"
#include "platform/ui/commands.h"
#include "platform/ui/doctemplate.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbtree.h"
#include "reportview/ui/kqbbrowcoldlgs.h"
#include "res/commandids.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqpassworddlg.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/newyearfiledlg.h"
#include "shell/ui/opendatafiledlg.h"
#include "support/freshmachine.h"
#include "support/scriptedinteraction.h"
#include "support/userinput.h"
#include "ui/kqedit.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kqtest {

// The product as it starts from its own program file.
class DesktopApp : public CKqAccountApp {
public:
    explicit DesktopApp(const QString& program) {
        setProgramPath(program);
        SetIdentity();
    }
};

// What is typed into one account dialog: the code part below the level
// shown, the name, and in the opening balances the amount and its side.
struct AccountEntry {
    QString code{}, name{};
    QString amount{};
    int direction = 1;
};

// A bookkeeper's session on a fresh machine, and what the session's tests
// look at and do.
class DesktopUserTest : public FreshMachineTest, protected UserInput {
protected:
    QString Messages() const { return ui.messageTexts().join('|'); }

    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // A menu entry's caption as a user reads it: without its mnemonic, its
    // key and its trailing dots ("打印(&P)...\tCtrl+P" reads 打印).
    static QString Caption(const QAction* action) {
        static const QRegularExpression tail(QStringLiteral("(\\(&?.\\))?[ .]*(\t.*)?$"));
        return action->text().remove(tail).remove('&');
    }
    // Chooses an item of the main window's menu bar as a click does: the
    // menu opens (its rules enable its items) and the item is triggered.
    static void Menu(CKqAccountApp& app, const QString& menu, const QString& item) {
        for (QAction* top : app.GetMainFrm()->menuBar()->actions()) {
            if (Caption(top) != menu || !top->menu()) continue;
            Q_EMIT top->menu()->aboutToShow();
            for (QAction* action : top->menu()->actions()) {
                if (action->isSeparator() || Caption(action) != item) continue;
                ASSERT_TRUE(action->isEnabled()) << item.toStdString() << " is grey";
                action->trigger();
                Flush();
                return;
            }
            FAIL() << "no " << item.toStdString() << " in " << menu.toStdString();
        }
        FAIL() << "no menu " << menu.toStdString();
    }
    // The operator's first log-in: no password yet, so one is set.
    void ExpectFirstPassword(const QString& password) {
        ui.onModal<CKqPasswordDlg>([password](CKqPasswordDlg& p) {
            p.m_password->setText(password);
            p.m_confirm->setText(password);
            p.pressOk();
        });
    }
    // The first start on a fresh machine: a new year file made from the
    // log-in dialog (新建), then the operator chosen (the one the dialog
    // proposes when op is empty) and his first password set.
    struct FirstStart {
        bool started = false;
        QString path;      // the new year file
        QString proposed;  // the operator the dialog proposed
    };
    FirstStart StartWithNewYearFile(CKqAccountApp& app, const QString& year, const QString& op,
                                    const QString& password) {
        FirstStart start;
        ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
            ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& n) {
                n.m_yearEdit->setText(year);
                ui.answerNext(fw::MsgAnswer::Yes);
                n.pressOk();
            });
            d.press(COpenDataFileDlg::kNewId);
            start.path = d.SelectedPath();
            start.proposed = d.m_operators->currentText();
            if (!op.isEmpty()) Choose(d.m_operators, op);
            ExpectFirstPassword(password);
            d.pressOk();
        });
        start.started = app.InitInstance();
        return start;
    }
    // Rows of a query on the open year file, the columns of a row joined
    // by "|".
    static QStringList Column(CKqAccountApp& app, const QString& sql) {
        QStringList values;
        fw::Recordset rs(*app.GetEnvironment().GetDatabase());
        for (rs.open(sql); !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.columnCount(); ++i) row << rs.value(i).toString().trimmed();
            values << row.join('|');
        }
        return values;
    }
    // Clicks the module's tab of the template box.
    static void SelectTab(CKqAccountApp& app, int module) {
        if (!app.IsTemplateBoxVisible()) app.ShowTemplateBox(true);
        CKqTemplateBox* box = app.GetMainFrm()->templateBox();
        ASSERT_NE(box, nullptr);
        for (int tab = 0; tab < app.GetModules().size(); ++tab)
            if (app.GetModules().at(tab)->m_nModuleNo == module) {
                box->tabControl()->setCurrentIndex(tab);
                return;
            }
        FAIL() << "no tab of module " << module;
    }
    // Selects a ledger template in the template box, as a click does.
    static void SelectTemplate(CKqAccountApp& app, int kind) {
        SelectTab(app, CZwDataType::kModuleNo);
        auto* ledger = dynamic_cast<CZwDataType*>(app.FindModule(CZwDataType::kModuleNo));
        ASSERT_NE(ledger, nullptr);
        CKqTemplateList* list = ledger->TemplateList();
        ASSERT_NE(list, nullptr);
        list->Refresh();
        list->clearSelection();
        list->topLevelItem(ledger->FindFormEntryIndex(kind, 0))->setSelected(true);
    }
    // The documents of one kind that are open, oldest first.
    template <typename Doc>
    static QList<Doc*> Open(CKqAccountApp& app) {
        QList<Doc*> docs;
        for (fw::DocTemplate* t : app.GetDocTemplates())
            for (fw::Document* d : t->documents())
                if (auto* doc = dynamic_cast<Doc*>(d)) docs << doc;
        return docs;
    }
    static void CloseAll(CKqAccountApp& app) {
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        Flush();
    }
    // The voucher's rows as "summary|account|debit|credit" (the plain form
    // keeps the account's name in a hidden cell).
    static QStringList Rows(CDulkpzDoc* doc) {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells;
            for (int field : {CDulkpzDoc::FieldSummary, CDulkpzDoc::FieldAccount,
                              CDulkpzDoc::FieldDebit, CDulkpzDoc::FieldCredit})
                cells << doc->m_rows[r].value(doc->FindColumnByField(field));
            if (!cells.join(QString()).isEmpty()) rows << cells.join('|');
        }
        return rows;
    }
    static void SetHead(CDulkpzDoc* doc, const QString& name, const QString& text) {
        int line = 0, position = 0;
        bool tail = false;
        ASSERT_TRUE(doc->FindNoteFieldByText(name, line, position, tail)) << name.toStdString();
        doc->SetCellValue(line, position, tail ? "FOOT" : "HEAD", text);
    }
    static QString Head(CDulkpzDoc* doc, const QString& name) {
        QString text = name;
        doc->GetNoteFieldText(text);
        return text;
    }
    // A new voucher from the template box (文件→新建), its date (yyyymmdd)
    // and number filled in and its rows typed into the grid, moving on
    // with Tab, saved with Ctrl+S and closed.
    struct Typed {
        const char* summary;
        const char* account;
        const char* debit;
        const char* credit;
    };
    // A new voucher from the template box (文件→新建) with its date
    // (yyyymmdd) and number filled in, the focus in its grid; null, with a
    // failure, when no window opened.
    CDulkpzView* NewVoucher(CKqAccountApp& app, const QString& date, const QString& number) {
        SelectTemplate(app, CDulkpzDoc::kKind);
        EXPECT_TRUE(fw::runCommand(app, res::ID_FILE_NEW));
        const QList<CDulkpzDoc*> docs = Open<CDulkpzDoc>(app);
        EXPECT_EQ(docs.size(), 1) << Messages().toStdString();
        CDulkpzDoc* doc = docs.value(0);
        auto* view = doc ? dynamic_cast<CDulkpzView*>(doc->views().value(0)) : nullptr;
        if (!view) {
            ADD_FAILURE() << "no voucher window";
            return nullptr;
        }
        EXPECT_FALSE(doc->IsReadOnly());
        SetHead(doc, "制证年", date.left(4));
        SetHead(doc, "制证月", date.mid(4, 2));
        SetHead(doc, "制证日", date.mid(6, 2));
        SetHead(doc, "凭证号", number);
        view->area()->setFocus();
        return view;
    }
    void MakeVoucher(CKqAccountApp& app, const QString& date, const QString& number,
                     const QList<Typed>& rows) {
        CDulkpzView* view = NewVoucher(app, date, number);
        ASSERT_NE(view, nullptr);
        auto* doc = dynamic_cast<CDulkpzDoc*>(view->document());
        ASSERT_NE(doc, nullptr);
        const int summary = doc->FindColumnByField(CDulkpzDoc::FieldSummary);
        for (int r = 0; r < rows.size(); ++r) {
            view->SetCurrentCell(r, summary, 0, "TEXT");
            for (const char* text :
                 {rows[r].summary, rows[r].account, rows[r].debit, rows[r].credit}) {
                Type(view->area(), QString::fromUtf8(text));
                Key(view->area(), Qt::Key_Tab);
            }
        }
        Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        EXPECT_TRUE(doc->IsStored()) << doc->saveReport().join('|').toStdString();
        app.GetMainFrm()->sendCommand(res::ID_FILE_CLOSE);
        Flush();
        EXPECT_TRUE(Open<CDulkpzDoc>(app).isEmpty()) << "a saved voucher closes unasked";
    }
    // Opens a document of the kind through the voucher list, choosing all
    // vouchers of the year; browse asks for the one window that browses.
    void OpenFromList(CKqAccountApp& app, int kind,
                      const std::function<void(CVoucherListDlg&)>& more = {}) {
        SelectTemplate(app, kind);
        ui.onModal<CVoucherListDlg>([more](CVoucherListDlg& d) {
            d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
            d.OnComboChosen(CVoucherListDlg::kMonthId);
            d.list()->selectAll();
            if (more)
                more(d);
            else
                d.pressOk();
        });
        ASSERT_TRUE(fw::runCommand(app, res::ID_FILE_OPEN));
    }

    // 文件→操作环境注册: the operator chosen in the log-in dialog with his
    // password, or, at his first log-in, a password set.
    void LogIn(CKqAccountApp& app, const QString& op, const QString& password, bool first,
               const QString& year = QString()) {
        ui.onModal<COpenDataFileDlg>([=, this](COpenDataFileDlg& d) {
            if (!year.isEmpty()) Choose(d.m_years, year);
            Choose(d.m_operators, op);
            if (first)
                ExpectFirstPassword(password);
            else
                Type(d.m_password, password);
            d.pressOk();
        });
        Menu(app, "文件", "操作环境注册");
        ASSERT_EQ(app.GetEnvironment().GetOperatorNo(), op) << Messages().toStdString();
    }

    // The report tab shown, and its tree; null, with a failure, when there is none.
    CKqbbTree* ReportTree(CKqAccountApp& app) {
        SelectTab(app, CBbDataType::kModuleNo);
        auto* reports = dynamic_cast<CBbDataType*>(app.FindModule(CBbDataType::kModuleNo));
        CKqbbTree* tree = reports ? reports->Tree() : nullptr;
        if (!tree) ADD_FAILURE() << "no report tree";
        return tree;
    }

    // 文件→新建 on the report tree's top item: the new sheet; null, with a
    // failure, when no sheet window opened.
    CKqbbDoc* NewReportSheet(CKqAccountApp& app) {
        CKqbbTree* tree = ReportTree(app);
        if (!tree) return nullptr;
        tree->setCurrentItem(tree->topLevelItem(0));
        Menu(app, "文件", "新建");
        const QList<CKqbbDoc*> docs = Open<CKqbbDoc>(app);
        EXPECT_EQ(docs.size(), 1) << Messages().toStdString();
        return docs.value(0);
    }

    // 格式→增加行、栏 on the sheet shown: the rows and columns typed into its dialog.
    void AddRowsAndColumns(CKqAccountApp& app, const QString& rows, const QString& columns) {
        ui.onModal<CKqbbRowColDlg>([rows, columns](CKqbbRowColDlg& d) {
            d.Field(CKqbbRowColDlg::IDC_ROW_COUNT)->setText(rows);
            d.Field(CKqbbRowColDlg::IDC_COLUMN_COUNT)->setText(columns);
            d.pressOk();
        });
        Menu(app, "格式", "增加行、栏");
    }

    // 设置→凭证分类设置: one voucher class added in its edit dialog.
    void AddVoucherClass(CKqAccountApp& app, const QString& code, const QString& name) {
        int added = 0;
        ui.onModal<CVoucherClassEditDlg>([&](CVoucherClassEditDlg& d) {
            if (added++) return;
            d.codeEdit()->clear();
            Type(d.codeEdit(), code);
            d.nameEdit()->clear();
            Type(d.nameEdit(), name);
            d.pressOk();
        });
        ui.onModal<CVoucherClassListDlg>([](CVoucherClassListDlg& d) {
            d.press(CVoucherClassListDlg::kNewId);
            d.pressCancel();
        });
        SelectTab(app, CZwDataType::kModuleNo);
        Menu(app, "设置", "凭证分类设置");
        EXPECT_EQ(Column(app, "SELECT CNO,NA FROM CERCLS"), QStringList({code + "|" + name}));
    }

    // The account dialogs of the chart and the opening balances take the
    // next entry each; with none left the dialog is cancelled.
    void AnswerAccountDialogs() {
        ui.onModal<CAccountEditDlg>([this](CAccountEditDlg& d) {
            if (accounts.isEmpty()) return;
            const AccountEntry a = accounts.takeFirst();
            if (!a.code.isNull()) {
                d.codeEdit()->clear();
                Type(d.codeEdit(), a.code);
            }
            if (!a.name.isNull()) {
                d.nameEdit()->clear();
                Type(d.nameEdit(), a.name);
            }
            if (!a.amount.isNull()) {
                // An account's balance is typed where the caret waits: in
                // its amount, never in its code.
                EXPECT_EQ(d.focusWidget(), d.amountEdit()) << d.windowTitle().toStdString();
                d.amountEdit()->clear();
                Type(d.amountEdit(), a.amount);
                d.OnQuantityOrAmountLeft();
                // The side is chosen, never taken as the dialog offers it.
                (a.direction == 1 ? d.debitButton() : d.creditButton())->click();
            }
            d.pressOk();
        });
    }
    static void Select(CAccountDirDlg& d, const QString& code) {
        d.list()->clearSelection();
        d.list()->SelectItems({code});
    }

    // The texts of a book's field column, row by row.
    template <class Doc>
    static QStringList Cells(Doc* doc, int field) {
        const int column = doc->FindColumnByField(field);
        QStringList texts;
        for (int r = 0; r < doc->GetRowCount(); ++r)
            texts << (column >= 0 ? doc->CellText(r, column) : QStringLiteral("<none>"));
        return texts;
    }

    // An amount the year file holds, with two decimals.
    static QString Amount(CKqAccountApp& app, const QString& sql) {
        return QString::number(Column(app, sql).value(0).toDouble(), 'f', 2);
    }

    ScriptedInteraction ui;
    QList<AccountEntry> accounts;
};

}  // namespace kqtest
