// The print layer of the form grid: odd and even pages, the page note
// fields with their macros, the context menu and the editing keys.
#include "forms/ui/thirdview.h"

#include <QMenu>
#include <QPainter>

#include "forms/kqprintpages.h"
#include "forms/ui/kqgridarea.h"
#include "platform/print/printdc.h"
#include "platform/print/printinfo.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/fonts.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"

using namespace kqgrid;

// Fits the form view for printing by pages and for work from the context menu and keyboard.
// InitLayout copies the document's definition into m_formDef and splits its notes: system notes
// become fields of the grid, the others are painted by DrawNoteFields. OnPrepareDC settles
// dc.first for a page, and the page number is later derived from it, so a page must be prepared
// before it is drawn. m_nParity, switched by two commands, decides which pages are let through.
// Menu entries and most keys handled here lead to command ids, and ContextEntryRule decides which
// entries are greyed.
CThirdView::CThirdView(QWidget* parent) : CSecondView(parent) {}

// --- drawing

void CThirdView::DrawRegionText(int line, CKqGridDC& dc, const QString& text, const QString& align,
                                const QString& region) {
    DrawNoteText(line, dc, text, align, region);
}

void CThirdView::DrawFieldText(CKqGridDC& dc, int row, int column, const QString& region,
                               const QString& text, const QString& align) {
    if (!dc.painter || text.isEmpty()) return;
    const QRect rect = GetCellRect(row, column, region, dc);
    if (rect.isEmpty()) return;
    QPainter& painter = *dc.painter;
    // The form foot has no font of its own here and borrows that of the body text.
    const QFont font =
        fw::toQFont(GetRegionFont(region == kFormFoot ? kText : region, dc.printing));
    // GetCellTextColor takes the column before the row, the reverse of GetCellRect above; swapped
    // arguments would still compile.
    const QPen pen(fw::colorFromRef(GetCellTextColor(column, row, region)));
    // A body of cells drawn in the painter's font and pen (DrawBody) leaves
    // the state alone: a PDF page writes every state change it is given.
    const bool asIs = painter.pen() == pen && painter.font() == font;
    if (!asIs) {
        painter.save();
        painter.setFont(font);
        painter.setPen(pen);
    }
    // Any alignment other than RIGHT or MID, an empty one included, falls back to the left.
    const Qt::Alignment h = align == QStringLiteral("RIGHT") ? Qt::AlignRight
                            : align == QStringLiteral("MID") ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    // The text keeps 2 units clear of each side, so a cell 100 wide leaves 96 for it.
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(h | Qt::AlignVCenter | Qt::TextSingleLine),
                     text);
    if (!asIs) painter.restore();
}

// The hook that decides about a note before it is drawn: it may change the text, and a false
// result leaves the note out.
bool CThirdView::PrepareNoteText(const CKqGridDC&, const CKqFormNote& note, QString& text) {
    FillNoteFieldValues(note.sNote, text);
    return true;
}

// Serves both the ordinary page and the pre-printed form. On a pre-printed form only notes with
// bIsUse set are drawn; otherwise that flag is not looked at.
void CThirdView::DrawNoteFields(CKqGridDC& dc) {
    if (!dc.painter) return;
    QPainter& painter = *dc.painter;
    const bool formPrint = dc.printing && m_bFormPrint;
    // Each note is a copy because ExpandPageMacro overwrites its words. Written into the
    // definition, the result for page 1 would replace the macro and page 2 could no longer expand
    // it.
    for (CKqFormNote note : m_formDef.m_notes) {
        // InitLayout has made the system notes into note fields of the grid, so they are not
        // painted here.
        if (note.bIsSystem) continue;
        ExpandPageMacro(dc, note);
        QString text = note.sWords;
        // The macros are expanded first, then PrepareNoteText has the last word; a text that is
        // empty only after both steps drops the note.
        if (!PrepareNoteText(dc, note, text) || text.isEmpty()) continue;
        if (formPrint && !note.bIsUse) continue;
        const QString region = note.bIsTail ? kFoot : kHead;
        if (note.nRow < 0 || note.nRow >= (note.bIsTail ? m_nFootLines : m_nHeadLines)) continue;
        const QFont font = fw::toQFont(GetRegionFont(region, dc.printing));
        painter.save();
        painter.setFont(font);
        painter.setPen(fw::colorFromRef(GetRegionTextColor(region)));
        painter.drawText(
            GetColumnX(note.Position() * 10, dc.printing, region, note.nRow, false),
            GetRowY(note.nRow, dc, region) + QFontMetrics(font, painter.device()).ascent(), text);
        painter.restore();
    }
}

// Notes are recognised by how their name begins, so a name with something added after the macro
// still matches. A name that matches none keeps the words of its definition.
void CThirdView::ExpandPageMacro(const CKqGridDC& dc, CKqFormNote& note) {
    const QString& name = note.sNote;
    // The second name begins with 套打 and not with 页码, so it needs its own test. Page numbers are
    // handled before the environment is looked at and therefore work without one.
    if (name.startsWith(QStringLiteral("页码")) || name.startsWith(QStringLiteral("套打页码"))) {
        FormatPageNumber(dc, note);
        return;
    }
    if (!m_pEnv) return;
    if (name.startsWith(QStringLiteral("主体名"))) {
        note.sWords = m_pEnv->GetUnitName();
    } else if (name.startsWith(QStringLiteral("主管名"))) {
        note.sWords = m_pEnv->GetSupervisor();
    } else if (name.startsWith(QStringLiteral("操作员"))) {
        // The operator's number follows the name in brackets: name A with number 01 gives A(01).
        note.sWords = m_pEnv->GetOperatorName() + QLatin1Char('(') + m_pEnv->GetOperatorNo() +
                      QLatin1Char(')');
    } else if (name.startsWith(QStringLiteral("当前时间"))) {
        note.sWords = kqprint::ExpandDateMacro(note.sWords, fw::clock::today(), m_pEnv->GetYear());
    }
}

// Two kinds of page number exist, one for ordinary printing and one for the pre-printed form, and
// only the kind that suits the current print is filled in.
void CThirdView::FormatPageNumber(const CKqGridDC& dc, CKqFormNote& note) {
    const QString words = note.sWords;
    // Cleared before the tests, so that each early return leaves the field without words. On the
    // screen the macro's raw text therefore does not show.
    note.sWords.clear();
    if (!dc.printing) return;
    const bool formPrint = m_bFormPrint;
    const QString wanted = formPrint ? QStringLiteral("套打页码") : QStringLiteral("页码");
    if (!note.sNote.startsWith(wanted)) return;
    const int rowsPerPage = GetRowsPerPage(true);
    if (rowsPerPage < 1) return;
    // The number comes from the page's first row, not from a count of pages printed, so it stays
    // right when only odd or even pages are printed. With 20 rows to a page, first row 40 gives 40
    // / 20 + 1 = page 3.
    note.sWords = kqprint::PageNumberText(words, formPrint, dc.first / rowsPerPage + 1,
                                          kqprint::PageCount(m_nTextRows, rowsPerPage));
}

// Takes the place of the base class's version and does not call DrawFormDecorations. Notes go
// through DrawNoteFields instead, which adds the macros and the rules for the pre-printed form.
void CThirdView::DrawPageDecorations(CKqGridDC& dc) {
    if (!m_bLayoutReady || !dc.painter || GetRowsPerPage(dc.printing) < 1) return;
    if (!m_formDef.sFna.isEmpty())
        DrawRegionText(0, dc, m_formDef.sFna, QStringLiteral("MID"), kTopic);
    DrawNoteFields(dc);
    DrawColumnHeaderBlocks(dc, m_formDef.m_topWords);
}

void CThirdView::DrawExtras(CKqGridDC& dc) {
    // The page decorations, which hold the note fields, are left out on a
    // pre-printed form; the note fields still print there.
    if (m_bLayoutReady && dc.printing && m_bFormPrint) DrawNoteFields(dc);
}

// --- layout

void CThirdView::InitLayout() {
    const CKqFormDef* def = GetFormDefinition();
    if (!def) {
        // Without a definition the layout of CSecondView is passed over too, so nothing is loaded
        // from the database here.
        CKqFormView::InitLayout();
        return;
    }
    m_bLayoutReady = true;
    m_bVerticalLines = false;
    // Copied before the check on the header rows: the drawing code reads m_formDef, not the
    // document's definition.
    m_formDef = *def;
    if (def->nTopNum < 1) return;
    m_nFormNo = def->nFlag;
    m_printFormat.m_strFieldMode = QString::asprintf("%d", def->nForm);
    const int headLines = def->CountNoteLines(0, true);
    const int footLines = def->CountNoteLines(1, true);
    // Head and foot line counts are set before the loop below assigns fields to those lines.
    SetRegionCounts(m_nTextRows, def->nTopNum, m_nFormFootRows, headLines, footLines);
    // Side 1 is the foot and side 0 the head, the same values bIsTail is compared with.
    for (int side : {1, 0}) {
        const int lines = side ? footLines : headLines;
        for (int line = 0; line < lines; ++line) {
            CKqPairArray pairs;
            // Gathers the system notes of one line as pairs of position and edit length. A note at
            // position 3 with length 12 adds the pair 30 and 12, the position scaled by ten as in
            // DrawNoteFields. A line without system notes is not given any fields.
            for (const CKqFormNote& note : def->m_notes)
                if (note.bIsTail == side && note.bIsSystem && note.nRow == line)
                    pairs.Add(note.Position() * 10, note.EditLength());
            if (pairs.GetSize() > 0) SetNoteFields(side ? kTail : kHead, line, pairs);
        }
    }
}

void CThirdView::ResetView() {
    CSecondView::ResetView();
}

void CThirdView::OnInitialUpdate() {
    CKqFormView::OnInitialUpdate();
    m_nParity = kqprint::AllPages;
    m_bInitialized = true;
    QMenu* menu = ContextMenu();
    // The context menu is filled once only; a second initial update would otherwise add every
    // entry again. While there is no menu the flag stays unset, so a later call can still build
    // it.
    if (!menu || m_bMenuBuilt) return;
    m_bMenuBuilt = true;
    auto item = [](const char* text, fw::CommandId id) {
        return fw::MenuDef{QString::fromUtf8(text), id, {}};
    };
    auto insert = [this, menu](const fw::MenuDef& entries, QAction* before) {
        QMenu* holder = fw::buildMenu(entries, menu, [this] { return this; });
        menu->insertActions(before, holder->actions());
    };
    // The page entries go in front of the first entry already there. With a null action, as for an
    // empty menu or in the second insert below, Qt appends at the end.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    insert(fw::MenuDef::popup(QString(), {item("打印奇数页", res::ID_KQ_PRINT_ODD_PAGES),
                                          item("打印偶数页", res::ID_KQ_PRINT_EVEN_PAGES),
                                          fw::MenuDef::separator()}),
           first);
    insert(fw::MenuDef::popup(
               QString(), {item("在多个单元格内粘贴(&B)\tCtrl+B", res::ID_KQ_PASTE_MANY),
                           item("将此单元格内容在整栏粘贴\tCtrl+L", res::ID_KQ_PASTE_COLUMN),
                           item("在当前行处加一空行\tShift+Enter", res::ID_KQ_INSERT_ROW_AT),
                           item("在当前行后加一空行\tCtrl+Enter", res::ID_KQ_INSERT_ROW_AFTER),
                           item("删除(D)\tDelete", res::ID_KQ_DELETE),
                           item("全选(&L)\tCtrl+A", res::ID_EDIT_SELECT_ALL),
                           fw::MenuDef::separator(), item("查找(&F)...\tCtrl+F", res::ID_EDIT_FIND),
                           item("查找下一个(&I)\tF3", res::ID_EDIT_REPEAT),
                           item("替换(&E)\tCtrl+H", res::ID_EDIT_REPLACE)}),
           nullptr);
    // Only a checkable action shows a check mark, so this must be done before OnContextMenu sets
    // the marks.
    for (QAction* action : menu->actions()) {
        const fw::CommandId id = fw::commandIdOf(action);
        if (id == res::ID_KQ_PRINT_ODD_PAGES || id == res::ID_KQ_PRINT_EVEN_PAGES)
            action->setCheckable(true);
    }
    AddContextMenuItems(menu);
}

void CThirdView::OnSize() {
    CSecondView::OnSize();
}

// --- pages

void CThirdView::OnPrepareDC(CKqGridDC& dc, fw::PrintInfo* info) {
    if (m_nParity == kqprint::AllPages) {
        CSecondView::OnPrepareDC(dc, info);
        return;
    }
    dc.printing = true;
    const int rpp = GetRowsPerPage(true);
    const kqprint::PageRun run =
        kqprint::MakePageRun(info->fromPage, info->toPage, kqprint::PageCount(m_nTextRows, rpp));
    int page = 0;
    // currentPage counts the rounds of the print loop, and PageForLoopNumber turns that into the
    // real page of the run. When the run has no further page of the wanted parity, clearing
    // continuePrinting ends the loop and dc.first stays as it was.
    if (!kqprint::PageForLoopNumber(m_nParity, run, info->currentPage, page)) {
        info->continuePrinting = false;
        return;
    }
    dc.first = kqprint::FirstRowOfPage(page, rpp);
}

void CThirdView::OnFilePrint() {
    CSecondView::OnFilePrint();
    if (area()) area()->viewport()->repaint();
}

// Choosing the entry again goes back to all pages, and choosing it while even pages are set
// switches over, so the two are never on together. Nothing in this method depends on a print
// having run.
void CThirdView::OnPrintOddPages() {
    m_nParity = m_nParity == kqprint::OddPages ? kqprint::AllPages : kqprint::OddPages;
}

void CThirdView::OnPrintEvenPages() {
    m_nParity = m_nParity == kqprint::EvenPages ? kqprint::AllPages : kqprint::EvenPages;
}

// --- context menu and keys

bool CThirdView::ContextEntryRule(unsigned id) {
    const bool sameRegion = m_anchor.region == m_cur.region;
    const bool inText = m_cur.region == kText;
    const bool clipText = fw::clipboard::hasFormat(fw::CF_TEXT);
    switch (id) {
        case res::ID_KQ_DELETE:
            return m_bEditable && sameRegion;
        case res::ID_KQ_PASTE_MANY:
            return m_bEditable && sameRegion && clipText;
        case res::ID_KQ_PASTE_COLUMN:
            return m_bEditable && inText && m_nTextRows > 1;
        case res::ID_EDIT_PASTE:
            return m_bEditable && clipText;
        case res::ID_KQ_INSERT_ROW_AT:
        case res::ID_KQ_INSERT_ROW_AFTER:
        case res::ID_EDIT_REPLACE:
            return m_bEditable && inText;
        case res::ID_EDIT_CUT:
            return m_bEditable && HasSelection() && sameRegion;
        case res::ID_EDIT_COPY:
            return CanCopy();
        case res::ID_EDIT_REPEAT:
            return !m_strFind.isEmpty();
        default:
            return true;
    }
}

void CThirdView::OnContextMenu(const QPoint& globalPos) {
    CSecondView::OnContextMenu(globalPos);
    QMenu* menu = ContextMenu();
    if (!menu) return;
    // The entries are refreshed each time before the menu opens, because selection, clipboard and
    // parity may have changed since. An entry is enabled only if both the rule here and the
    // command's own update handler agree.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const fw::CommandId id = fw::commandIdOf(action);
        if (id == res::ID_KQ_PRINT_ODD_PAGES) action->setChecked(m_nParity == kqprint::OddPages);
        if (id == res::ID_KQ_PRINT_EVEN_PAGES) action->setChecked(m_nParity == kqprint::EvenPages);
        action->setEnabled(ContextEntryRule(id) && IsCommandEnabled(id));
    }
    fw::interaction().popupMenu(*menu, globalPos);
}

void CThirdView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Qt adds a keypad modifier to keys of the numeric block. Masking it out lets Enter there
    // count as pressed without modifiers.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool none = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    fw::CommandId id = 0;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && none) {
        // Enter is used up only if OnEnterKey reports it as handled. In a read-only view, or when
        // it returns false, id stays 0 and the key goes on to the base class.
        if (m_bEditable && OnEnterKey()) return;
    } else if (key == Qt::Key_Delete && none) {
        id = res::ID_KQ_DELETE;
    } else if (key == Qt::Key_F3 && none) {
        id = res::ID_EDIT_REPEAT;
    } else if (key == Qt::Key_Insert && shift) {
        id = res::ID_EDIT_PASTE;
    } else if (key == Qt::Key_Delete && shift) {
        id = res::ID_EDIT_CUT;
    } else if (ctrl) {
        // Exactly Ctrl is held here. Combinations without an id, such as Ctrl+B, pass on to the
        // base class.
        switch (key) {
            case Qt::Key_Insert:
            case Qt::Key_C:
                id = res::ID_EDIT_COPY;
                break;
            case Qt::Key_A:
                id = res::ID_EDIT_SELECT_ALL;
                break;
            case Qt::Key_F:
                id = res::ID_EDIT_FIND;
                break;
            case Qt::Key_H:
                id = res::ID_EDIT_REPLACE;
                break;
            case Qt::Key_V:
                id = res::ID_EDIT_PASTE;
                break;
            case Qt::Key_X:
                id = res::ID_EDIT_CUT;
                break;
            case Qt::Key_Y:
                id = res::ID_EDIT_REDO;
                break;
            case Qt::Key_Z:
                id = res::ID_EDIT_UNDO;
                break;
            default:
                break;
        }
    }
    // A view that is only read keeps the keys that read: its context menu
    // offers 查找 with Ctrl+F in every view.
    const bool reads = id == res::ID_EDIT_FIND || id == res::ID_EDIT_REPEAT ||
                       id == res::ID_EDIT_COPY || id == res::ID_EDIT_SELECT_ALL;
    // Once a command is started the key counts as handled, whatever the command did. An editing
    // key in a read-only view, such as Ctrl+X, falls through to the base class instead.
    if (id != 0 && (m_bEditable || reads)) {
        fw::runCommand(*this, id);
        return;
    }
    CSecondView::OnKeyDown(key, modifiers);
}

// Starts from CSecondView's table and adds only the two page commands. Like that table it is built
// once and shared by all views of the class.
const fw::CommandTable* CThirdView::commandTable() const {
    using View = CThirdView;
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CSecondView::commandTable());
        t.on(res::ID_KQ_PRINT_ODD_PAGES, &View::OnPrintOddPages)
            .on(res::ID_KQ_PRINT_EVEN_PAGES, &View::OnPrintEvenPages);
        return t;
    }();
    return &table;
}
