/*
 * Puts the card list and the card form side by side in one frame. The base class first creates the
 * frame around the list view; the form is then added to the same document, and a splitter takes
 * the place of the client widget.
 */
#include "assets/ui/astcardchildfrm.h"

#include <QSplitter>

#include "assets/astcardform.h"
#include "assets/ui/astcarddoc.h"
#include "assets/ui/astcardfrmview.h"
#include "assets/ui/astcardlistview.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/ui/document.h"
#include "res/commandids.h"
#include "res/menus.h"
#include "shell/ui/missingrightline.h"

bool CAstCardChildFrm::OnCreate(fw::Document* document, fw::View* view,
                                fw::DocTemplate* docTemplate) {
    if (!qobject_cast<CAstCardListView*>(view)) return false;
    if (!CFormChildFrm::OnCreate(document, view, docTemplate)) return false;
    QList<fw::AccelDef> keys = res::accelerators(res::IDR_MAINFRAME);
    keys.append({QStringLiteral("F6"), res::ID_ZW_SWITCH_PANE});
    setAccelerators(keys);
    auto* form = new CAstCardFrmView;
    document->AddView(form);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    // The call makes the splitter the client widget and returns the previous one, which becomes
    // the left pane. It has to be added before the form to stand on the left.
    m_splitter->addWidget(replaceClientWidget(m_splitter));
    m_splitter->addWidget(form);
    m_splitter->setSizes({120, 662});
    // Extra window width goes to the form.
    m_splitter->setStretchFactor(1, 1);
    // The cards are only shown without the right to change them: the status
    // line says which right that is and who holds it.
    ShowMissingRight(pane(0), AssetCardEditRight());
    return true;
}

void RegisterAssetWindows() {
    CZwDataType::SetDocumentWindows(
        CAstCardDoc::kKind, [] { return new CAstCardDoc; }, [] { return new CAstCardListView; },
        [] { return new CAstCardChildFrm; });
}
