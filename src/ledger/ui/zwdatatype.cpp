#include "ledger/ui/zwdatatype.h"

#include <QHash>
#include <QLabel>

#include "forms/ui/formchildfrm.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqdoctemplate.h"
#include "ledger/ui/dulkpzalldoc.h"
#include "ledger/ui/dulkpzallview.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/dulkpzview.h"
#include "platform/ui/view.h"

namespace {

// One document template of the ledger with its single form entry. The
// voucher and the voucher summary open in their own documents and views;
// a kind whose document is not built yet is listed, and opening it says so.
struct TemplateEntry {
    int kind;
    bool built;
    bool allowsCopies;
    const char* rightCode;
    const char* name;
    const char* title;  // empty: the name
    int openOnly;
    int icon;
};

constexpr TemplateEntry kTemplates[] = {
    {100, true, false, "0114", "记账凭证", "记账凭证", 0, 636},
    {101, true, true, "0115", "记账凭证汇总表", "记账凭证汇总表", 1, 637},
    {102, false, false, "0101", "会计账簿", "", 1, 633},
    {107, false, true, "0107", "分类账记录搜索", "搜索分类账记录", 1, 634},
    {106, false, false, "0106", "账簿余额及发生额表", "账簿余额及发生额表", 1, 630},
    {108, false, true, "0108", "利息计算表", "浏览或打印利息计算表", 1, 632},
    {110, false, true, "0106", "会计账簿与相关账簿余额对照表", "会计账簿与相关账簿余额对照表", 1,
     623},
    {109, false, true, "0109", "账户表", "浏览或打印账户表", 1, 608},
    {111, false, true, "0129", "固定资产卡片", "", 1, 674},
};

// The windows of kinds built above the ledger, by kind.
struct Windows {
    fw::DocTemplate::DocumentFactory makeDocument;
    fw::DocTemplate::ViewFactory makeView;
    fw::DocTemplate::FrameFactory makeFrame;
};
QHash<int, Windows>& WindowsAbove() {
    static QHash<int, Windows> windows;
    return windows;
}

}  // namespace

void CZwDataType::SetDocumentWindows(int kind, fw::DocTemplate::DocumentFactory makeDocument,
                                     fw::DocTemplate::ViewFactory makeView,
                                     fw::DocTemplate::FrameFactory makeFrame) {
    if (!makeFrame) makeFrame = [] { return new CFormChildFrm; };
    WindowsAbove().insert(
        kind, Windows{std::move(makeDocument), std::move(makeView), std::move(makeFrame)});
}

void CZwDataType::Initialize() {
    SetLedgerIdentity();
    // The application keeps the templates; without one there is nothing to register.
    if (CKqModuleHost* host = KqModuleHost()) {
        bool first = true;
        for (const TemplateEntry& colFormat : kTemplates) {
            const auto above = WindowsAbove().constFind(colFormat.kind);
            const bool built = colFormat.built || above != WindowsAbove().constEnd();
            auto* t =
                above != WindowsAbove().constEnd()
                    ? new CKqDocTemplate(kResourceId, above->makeDocument, above->makeFrame,
                                         above->makeView, colFormat.kind, colFormat.allowsCopies)
                : colFormat.kind == CDulkpzDoc::kKind
                    ? CKqDocTemplate::create<CDulkpzDoc, CFormChildFrm, CDulkpzView>(
                          kResourceId, colFormat.kind, colFormat.allowsCopies)
                : colFormat.kind == CDulkpzAllDoc::kKind
                    ? CKqDocTemplate::create<CDulkpzAllDoc, CFormChildFrm, CDulkpzAllView>(
                          kResourceId, colFormat.kind, colFormat.allowsCopies)
                    : CKqDocTemplate::create<CKqDoc, CFormChildFrm, fw::View>(
                          kResourceId, colFormat.kind, colFormat.allowsCopies);
            t->ModuleNo = kModuleNo;
            t->Built = built;
            t->AddFormEntry(0, QString::fromUtf8(colFormat.name),
                            QString::fromUtf8(colFormat.title), colFormat.openOnly,
                            QString::fromLatin1(colFormat.rightCode), colFormat.icon, 0);
            if (first)
                AddDocTemplate(t);  // enters the module into the module list
            else
                host->AddDocTemplate(t);
            first = false;
        }
    }
    CFormDataType::Initialize();
}

void CZwDataType::TransferTable(int hundreds, int rest, fw::Database* source, fw::Database* target,
                                QWidget* progress) {
    std::function<void(const QString&)> report;
    if (progress) {
        report = [progress](const QString& text) {
            if (auto* label = qobject_cast<QLabel*>(progress))
                label->setText(text);
            else
                progress->setWindowTitle(text);
        };
    }
    LedgerModuleAnswers::TransferTable(hundreds, rest, source, target, report);
}
