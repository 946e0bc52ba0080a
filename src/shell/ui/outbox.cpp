#include "shell/ui/outbox.h"

#include <QListWidget>
#include <QStyledItemDelegate>

namespace {

// Every entry takes one row of the list: the line breaks of a message
// ("……\n\n不能存盘！") are shown as blanks, so that its further lines never
// paint over the entries below.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return COutBox::OneLine(QStyledItemDelegate::displayText(value, locale));
    }
};

}  // namespace

QString COutBox::OneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

COutBox::COutBox(QWidget* parent) : CKqBar(parent) {}

bool COutBox::Create(QWidget* frame, const QList<QIcon>* buttonImages) {
    SetButtonImages(buttonImages);
    if (!CKqBar::Create(frame, kBarId, QStringLiteral("信息框"), 150, 100)) return false;
    m_list = new QListWidget(clientWidget());
    m_list->setObjectName(QString::number(kListId));
    // One column that scrolls down; the newest entry is brought into sight,
    // so that the end of a long report (存盘成功！) is what the box shows.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(false);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setItemDelegate(new OneLineDelegate(m_list));
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, m_list,
            [list = m_list] { list->scrollToBottom(); });
    OnBarLayout(width(), height());
    return true;
}

QRect COutBox::ListRect(KqBarState state, int cx, int cy) {
    switch (state) {
        case KqBarState::Floating:
            return {5, 5, cx - 10, cy - 10};
        case KqBarState::Horizontal:
            return {17, 3, cx - 25, cy - 17};
        case KqBarState::Vertical:
            break;
    }
    return {3, 17, cx - 17, cy - 30};
}

void COutBox::OnBarLayout(int cx, int cy) {
    if (m_list) m_list->setGeometry(ListRect(KqBarStateOf(this), cx, cy));
}
