/*
 * Builds the window around a report's panes and keeps its format bar in step with the selection.
 * OnCreate puts the first view into a splitter, then adds the status bar, the two tool bars, the
 * menu and the accelerators. InitFormatCombos must fill the boxes before they can show anything,
 * since BuildFormatBar leaves them empty. From then on data goes both ways: OnBoxChosen carries a
 * choice from a box to the document, and UpdateFormatBar writes the selection's font and alignment
 * back to the boxes and to the document's m_n fields.
 */
#include "reportview/ui/kqbbchildfrm.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/fonts.h"
#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/ui/kqbbsplitter.h"
#include "reportview/ui/kqbbview.h"
#include "res/menus.h"
#include "res/strings.h"

namespace {

using T = CKqbbTextCodes;

// The report's tool bar: files, edit states, print states, printing,
// filling, clipboard, undo, help and the table-line presets.
QList<fw::ToolButtonDef> mainButtons() {
    const auto b = [](unsigned id, const char* tip, const char* icon) {
        return fw::ToolButtonDef{id, QString::fromUtf8(tip), QString::fromUtf8(icon)};
    };
    // A default-made definition carries no command and stands between two groups of buttons; the
    // format bar writes it as {}.
    const fw::ToolButtonDef gap;
    return {b(57600, "新建", "document-new"),
            b(57601, "打开", "document-open"),
            b(57603, "保存", "document-save"),
            gap,
            b(43313, "母表正文编辑状态", "korvane-edit-mother-text"),
            b(43314, "子表正文编辑状态", "korvane-edit-sub-text"),
            b(43316, "取数公式编辑状态", "korvane-edit-fetch-formula"),
            b(43315, "审核公式编辑状态", "korvane-edit-audit-formula"),
            gap,
            b(43325, "逐行打印状态", "korvane-print-by-rows"),
            b(43326, "逐栏打印状态", "korvane-print-by-columns"),
            gap,
            b(57609, "打印预览", "document-print-preview"),
            b(57607, "打印", "document-print"),
            gap,
            b(43319, "报表计算", "korvane-report-calculate"),
            b(43320, "报表审核", "korvane-report-audit"),
            b(43323, "报表汇总", "korvane-report-summarise"),
            b(43002, "计算器", "accessories-calculator"),
            gap,
            b(57635, "剪切", "edit-cut"),
            b(57634, "复制", "edit-copy"),
            b(57637, "粘贴", "edit-paste"),
            gap,
            b(57643, "撤消", "edit-undo"),
            b(57644, "恢复撤消", "edit-redo"),
            gap,
            b(57664, "关于", "help-about"),
            b(57669, "帮助", "help-contents"),
            gap,
            b(43339, "框粗", "korvane-frame-thick"),
            b(43340, "框细", "korvane-frame-thin"),
            gap,
            b(43341, "网粗", "korvane-grid-thick"),
            b(43342, "网细", "korvane-grid-thin"),
            b(43343, "去掉网格线", "korvane-grid-none"),
            b(33354, "去掉边框线", "korvane-frame-none")};
}

// The label belongs to the status bar as its Qt parent. It is added as a permanent widget because
// a temporary message, which pane 0 uses, would cover an ordinary one.
QLabel* paneLabel(QStatusBar* bar, const QString& text, bool enabled = true) {
    auto* label = new QLabel(text, bar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setEnabled(enabled);
    bar->addPermanentWidget(label);
    return label;
}

}  // namespace

bool CKqbbChildFrm::OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) {
    // The base class sets up the frame first; the splitter then takes the place of the client
    // widget.
    if (!CKqChildFrm::OnCreate(document, view, docTemplate)) return false;
    auto* first = qobject_cast<CKqbbView*>(view);
    if (!first) return false;
    // Every pane of the splitter is a view of the same document.
    m_splitter = new CKqbbSplitter(first, [document] {
        // Makes each further pane and attaches it to the document, so that it is one of the
        // document's views like the first. The document is captured as a plain pointer and must
        // outlive the splitter's use of this function.
        auto* pane = new CKqbbView;
        document->AddView(pane);
        return pane;
    });
    replaceClientWidget(m_splitter);
    BuildStatusBar();
    // The report's bar is added before the format bar, which BuildFormatBar then breaks onto a row
    // below it.
    m_mainBar = addToolBar(mainButtons());
    BuildFormatBar();
    setMenu(res::menu(res::IDR_REPORT));
    setAccelerators(res::accelerators(res::IDR_REPORT));
    return true;
}

const fw::CommandTable* CKqbbChildFrm::commandTable() const {
    // The handlers take the command id, so even the single format bar id is registered as a range
    // of one. The second range must begin with the tool bar's id and end with the status bar's; an
    // id between them that has no bar is disabled by OnUpdateBarCommand.
    static const auto table =
        fw::CommandTableOf<CKqbbChildFrm>(CKqChildFrm::commandTable())
            .onRange(kFormatBar, kFormatBar, &CKqbbChildFrm::OnToggleBar)
            .updateRange(kFormatBar, kFormatBar, &CKqbbChildFrm::OnUpdateBarCommand)
            .onRange(res::ID_VIEW_TOOLBAR, res::ID_VIEW_STATUS_BAR, &CKqbbChildFrm::OnToggleBar)
            .updateRange(res::ID_VIEW_TOOLBAR, res::ID_VIEW_STATUS_BAR,
                         &CKqbbChildFrm::OnUpdateBarCommand);
    return &table;
}

void CKqbbChildFrm::BuildStatusBar() {
    // Index 0 of m_panes stays null on purpose: pane 0 is the status bar's own message text, which
    // SetStatusText and StatusText handle apart.
    QStatusBar* bar = statusBar();
    m_panes[1] = paneLabel(bar, QString());
    m_panes[2] = paneLabel(bar, QString());
    m_panes[3] = paneLabel(bar, res::loadString(res::IDS_INDICATOR_CAPS), false);
    m_panes[4] = paneLabel(bar, res::loadString(res::IDS_INDICATOR_NUM), false);
    // Two and a half times the Caps Lock label's width. The multiplication comes first because of
    // integer division: 41 gives 205 / 2 = 102, while 5 / 2 taken first would give only 82.
    m_panes[2]->setMinimumWidth(m_panes[3]->sizeHint().width() * 5 / 2);
}

void CKqbbChildFrm::BuildFormatBar() {
    const auto b = [](unsigned id, const char* tip, const char* icon) {
        return fw::ToolButtonDef{id, QString::fromUtf8(tip), QString::fromUtf8(icon)};
    };
    const auto target = [this] { return static_cast<fw::CmdTarget*>(this); };
    // The bar starts empty because the font boxes have to stand before the buttons, which
    // fillToolBar appends later.
    m_formatBar = addToolBar({});
    m_formatBar->setObjectName(QStringLiteral("formatBar"));
    // The format tool bar stands in a row of its own below the report's.
    if (auto* inner = qobject_cast<QMainWindow*>(m_formatBar->parentWidget()))
        inner->insertToolBarBreak(m_formatBar);
    const struct {
        Box box;
        int width;
        bool editable;
        const char* tip;
    } boxes[] = {{FontNameBox, 110, true, "设置字体"},
                 {FontSizeBox, 47, true, "设置字体大小"},
                 {ZoomBox, 55, false, "显示百分比"}};
    for (const auto& kind : boxes) {
        auto* box = new QComboBox(m_formatBar);
        box->setEditable(kind.editable);
        // Text typed into an editable box and ended with Enter is not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(kind.width);
        box->setMaxVisibleItems(12);
        box->setToolTip(QString::fromUtf8(kind.tip));
        // The boxes take the focus by mouse only, so Tab does not stop at them; OnBoxChosen hands
        // the focus back to the sheet.
        box->setFocusPolicy(Qt::ClickFocus);
        m_boxes[kind.box] = box;
        // Only a choice made in the list takes effect, not typed text.
        connect(box, &QComboBox::activated, this,
                [this, which = kind.box](int index) { OnBoxChosen(which, index); });
    }
    m_formatBar->addWidget(m_boxes[FontNameBox]);
    m_formatBar->addSeparator();
    m_formatBar->addWidget(m_boxes[FontSizeBox]);
    m_formatBar->addSeparator();
    fw::fillToolBar(m_formatBar,
                    {b(32787, "字体加粗", "format-text-bold"),
                     b(43308, "斜体字", "format-text-italic"),
                     b(43309, "加下划线", "format-text-underline"),
                     {},
                     b(43310, "居左", "format-justify-left"),
                     b(43311, "居中", "format-justify-center"),
                     b(43312, "居右", "format-justify-right"),
                     b(43327, "分散居中", "format-justify-fill"),
                     {},
                     b(43328, "跨栏居左", "korvane-span-left"),
                     b(43329, "跨栏居中", "korvane-span-center"),
                     b(43330, "跨栏居右", "korvane-span-right"),
                     b(43331, "跨栏分散居中", "korvane-span-fill"),
                     {},
                     b(43332, "跨行靠上", "korvane-rows-top"),
                     b(43334, "垂直居中", "korvane-cell-middle"),
                     b(43333, "跨行靠下", "korvane-rows-bottom"),
                     b(43335, "跨行居中", "korvane-rows-center"),
                     {},
                     b(43336, "框粗网细", "korvane-lines-thick-frame-thin-grid"),
                     b(43337, "框粗网无", "korvane-lines-thick-frame-no-grid"),
                     b(43338, "框网皆细", "korvane-lines-thin"),
                     {}},
                    target);
    // Actions with command id 0 are passed over. The ids below 43336 stand for a state of the
    // selection and can look pressed; 43336 to 43338 are line presets that act once and have no
    // state to show.
    for (QAction* action : m_formatBar->actions())
        if (fw::commandIdOf(action) != 0 && fw::commandIdOf(action) < 43336)
            action->setCheckable(true);
    m_formatBar->addWidget(m_boxes[ZoomBox]);
}

void CKqbbChildFrm::FillSizeAndZoomLists() {
    QComboBox* size = m_boxes[FontSizeBox];
    // The size box serves as the mark that both lists are already filled; a second pass would
    // double the entries.
    if (size->count() > 0) return;
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size->addItem(QString::number(s));
    size->setCurrentIndex(5);
    // The entries go up in steps of 25 from 25, and their index is turned into a zoom by
    // arithmetic, not by reading the text. A changed list needs changes in OnBoxChosen and
    // InitFormatCombos too.
    for (const char* zoom : {" 25%", " 50%", " 75%", "100%", "125%", "150%", "175%", "200%"})
        m_boxes[ZoomBox]->addItem(QString::fromLatin1(zoom));
    m_boxes[ZoomBox]->setCurrentIndex(3);
}

void CKqbbChildFrm::InitFormatCombos(CKqbbView* view) {
    const CKqbbDoc* doc = view->GetDocument();
    const int zoom = doc ? CKqbbGeometry::ClampZoom(doc->m_data.nScrFact) : 100;
    // Only the first pane finds the font box empty; later panes just set the zoom.
    if (m_boxes[FontNameBox]->count() == 0) {
        QStringList faces = QFontDatabase::families() + fw::systemFontNames();
        faces.removeDuplicates();
        faces.sort();
        m_boxes[FontNameBox]->addItems(faces);
        // No face or size is selected until UpdateFormatBar knows the selection; the size set by
        // FillSizeAndZoomLists is cleared below for the same reason.
        m_boxes[FontNameBox]->setCurrentIndex(-1);
        FillSizeAndZoomLists();
        m_boxes[FontSizeBox]->setCurrentIndex(-1);
    }
    // A zoom of 100 gives (100 - 25) / 25 = 3, the entry "100%"; one between two steps, such as
    // 110, falls to the lower entry. Setting the index in code does not send activated, so
    // OnBoxChosen does not run.
    m_boxes[ZoomBox]->setCurrentIndex((zoom - 25) / 25);
}

CKqbbView* CKqbbChildFrm::FocusPane() const {
    // Null when no view is active or the active one is not a sheet pane; callers have to check.
    return qobject_cast<CKqbbView*>(activeView());
}

void CKqbbChildFrm::OnBoxChosen(Box which, int index) {
    CKqbbView* view = FocusPane();
    CKqbbDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->m_data.nRowNum <= 0 || doc->m_data.nColNum <= 0) return;
    // The focus goes back to the sheet before the index is checked, so it returns there even when
    // nothing was chosen.
    view->setFocus();
    if (index < 0) return;
    CKqbbData& s = doc->m_data;
    if (which == ZoomBox) {
        // The reverse of the sum in InitFormatCombos: index 3 gives 3 * 25 + 25 = 100.
        const int zoom = index * 25 + 25;
        // Choosing the present zoom again must not count as a change of the document.
        if (zoom == s.nScrFact) return;
        s.nScrFact = zoom;
        view->RedrawAllPanes(true);
        view->EnsureCellVisible(true);
        ++doc->m_aChanged[CKqbbDocState::kSettingsCounter];
        return;
    }
    // Tested only after the zoom branch: a read-only report can still be zoomed, but its fonts
    // cannot be changed.
    if (doc->m_bReadOnly) return;
    CKqbbSelection selection(*doc);
    CKqbbFontState state;
    QString mixed;
    // The state starts as the selection's present font and one field of it is replaced. The
    // request names that field by its code, 'O' for the face and 'P' for the size, the same codes
    // UpdateFormatBar looks for.
    selection.GetSelectionFont(state, mixed);
    QString request;
    if (which == FontNameBox) {
        state.font.lfFaceName = m_boxes[FontNameBox]->itemText(index);
        request = QString(T::kEsc) + u'O';
    } else {
        state.font.lfHeight = m_boxes[FontSizeBox]->itemText(index).toInt();
        request = QString(T::kEsc) + u'P';
    }
    if (selection.ApplyFontToSelection(state, request)) view->RedrawAllPanes(false);
    view->SetCurrentCell(s.ptCur.x, s.ptCur.y, 1);
}

void CKqbbChildFrm::UpdateFormatBar(CKqbbView* view) {
    CKqbbDoc* doc = view->GetDocument();
    if (!doc || doc->m_data.nRowNum <= 0 || doc->m_data.nColNum <= 0) return;
    CKqbbSelection selection(*doc);
    CKqbbFontState state;
    QString mixed;
    selection.GetSelectionFont(state, mixed);
    // Whether an attribute differs within the selection, which GetSelectionFont reports as escape
    // codes in mixed. On-off attributes have a pair of codes, and either one is enough.
    const auto varies = [&mixed](char16_t a, char16_t b = 0) {
        return mixed.contains(QString(T::kEsc) + QChar(a)) ||
               (b && mixed.contains(QString(T::kEsc) + QChar(b)));
    };
    // Shows a value in a box without sending its change signals. The match is on the whole text
    // and on case; a value missing from the list, or one that varies, selects nothing, and an
    // editable box is then blanked so that no earlier text passes for the selection's.
    const auto select = [](QComboBox* box, const QString& text, bool show) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(
            show ? box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1);
        if (box->currentIndex() < 0 && box->isEditable()) box->setEditText(QString());
    };
    select(m_boxes[FontNameBox], state.font.lfFaceName, !varies(u'O'));
    select(m_boxes[FontSizeBox], QString::number(state.font.lfHeight), !varies(u'P'));
    // 700 is the weight of a bold font in Windows. A selection that is only partly bold counts as
    // not bold, and italic and underline follow the same rule.
    doc->m_nBold = !varies(u'G', u'H') && state.font.lfWeight == 700;
    doc->m_nItalic = !varies(u'A', u'B') && state.font.lfItalic;
    doc->m_nUnderline = !varies(u'C', u'D') && state.font.lfUnderline;
    const CKqbbSelection::Alignment align = selection.GetSelectionAlignment();
    // -1 stands for no common alignment. A uniform 2 is kept as 2, while a mixed selection or a
    // value outside 0 to 3 gives -1; the vertical one is treated alike.
    doc->m_nHAlign = align.sameHorizontal && align.horizontal >= 0 && align.horizontal <= 3
                         ? align.horizontal
                         : -1;
    doc->m_nVAlign =
        align.sameVertical && align.vertical >= 0 && align.vertical <= 3 ? align.vertical : -1;
    view->ShowCellPosition();
}

void CKqbbChildFrm::SetStatusText(int pane, const QString& text) {
    if (pane == 0) {
        statusBar()->showMessage(text);
        return;
    }
    // A pane number out of range, or a label not built yet, is ignored.
    if (pane > 0 && pane < kStatusPanes && m_panes[pane]) m_panes[pane]->setText(text);
}

QString CKqbbChildFrm::StatusText(int pane) const {
    if (pane == 0) return const_cast<CKqbbChildFrm*>(this)->statusBar()->currentMessage();
    return pane > 0 && pane < kStatusPanes && m_panes[pane] ? m_panes[pane]->text() : QString();
}

QWidget* CKqbbChildFrm::Bar(fw::CommandId id) {
    switch (id) {
        case kFormatBar:
            return m_formatBar;
        case res::ID_VIEW_TOOLBAR:
            return m_mainBar;
        case res::ID_VIEW_STATUS_BAR:
            return statusBar();
        default:
            return nullptr;
    }
}

void CKqbbChildFrm::OnToggleBar(fw::CommandId id) {
    // isHidden tells whether the bar itself was hidden, whereas isVisible is also false while the
    // whole window is not shown. OnUpdateBarCommand uses the same test, so the check mark and the
    // toggle agree.
    if (QWidget* bar = Bar(id)) bar->setVisible(bar->isHidden());
}

void CKqbbChildFrm::OnUpdateBarCommand(fw::CommandState& state) {
    QWidget* bar = Bar(state.id());
    state.enable(bar != nullptr);
    state.setCheck(bar && !bar->isHidden());
}
