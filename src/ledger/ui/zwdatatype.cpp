#include "ledger/ui/zwdatatype.h"

#include <QHash>
#include <QLabel>

#include "forms/ui/formchildfrm.h"
#include "forms/ui/kqdoctemplate.h"
#include "ledger/ui/dulkpzalldoc.h"
#include "ledger/ui/dulkpzallview.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/dulkpzview.h"

namespace {

// One document template of the ledger with its single form entry. The
// voucher and the voucher summary open in the ledger's own documents and
// views; the other kinds in the windows the layers above give them
// (SetDocumentWindows).
struct TemplateEntry {
    int kind;
    bool allowsCopies;
    const char* rightCode;
    const char* name;
    const char* title;  // empty: the name
    int openOnly;
    int icon;
};

constexpr TemplateEntry kTemplates[] = {
    {100, false, "0114", "记账凭证", "记账凭证", 0, 636},
    {101, true, "0115", "记账凭证汇总表", "记账凭证汇总表", 1, 637},
    {102, false, "0101", "会计账簿", "", 1, 633},
    {107, true, "0107", "分类账记录搜索", "搜索分类账记录", 1, 634},
    {106, false, "0106", "账簿余额及发生额表", "账簿余额及发生额表", 1, 630},
    {108, true, "0108", "利息计算表", "浏览或打印利息计算表", 1, 632},
    {110, true, "0106", "会计账簿与相关账簿余额对照表", "会计账簿与相关账簿余额对照表", 1, 623},
    {109, true, "0109", "账户表", "浏览或打印账户表", 1, 608},
    {111, true, "0129", "固定资产卡片", "", 1, 674},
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

// The template of a kind with its document, frame and view; null for a kind
// without windows.
CKqDocTemplate* MakeTemplate(int kind, bool allowsCopies) {
    const auto above = WindowsAbove().constFind(kind);
    if (above != WindowsAbove().constEnd())
        return new CKqDocTemplate(CZwDataType::kResourceId, above->makeDocument, above->makeFrame,
                                  above->makeView, kind, allowsCopies);
    if (kind == CDulkpzDoc::kKind)
        return CKqDocTemplate::create<CDulkpzDoc, CFormChildFrm, CDulkpzView>(
            CZwDataType::kResourceId, kind, allowsCopies);
    if (kind == CDulkpzAllDoc::kKind)
        return CKqDocTemplate::create<CDulkpzAllDoc, CFormChildFrm, CDulkpzAllView>(
            CZwDataType::kResourceId, kind, allowsCopies);
    return nullptr;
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
            CKqDocTemplate* t = MakeTemplate(colFormat.kind, colFormat.allowsCopies);
            // A kind nobody gave windows is not offered.
            if (!t) continue;
            t->ModuleNo = kModuleNo;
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
