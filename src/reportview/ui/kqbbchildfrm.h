#pragma once

#include "res/commandids.h"
#include "ui/kqchildfrm.h"

class QComboBox;
class QLabel;
class QToolBar;
class CKqbbSplitter;
class CKqbbView;

// The window of one report: the panes of the sheet view in a splitter of up
// to two rows and two columns, the report's tool bar, the format tool bar
// with its font-name, font-size and zoom boxes and its font, alignment and
// table-line buttons, and a status bar whose panes are a message pane (what
// a long save does, the size of a row or column being dragged), the current
// cell's position and the Caps Lock and Num Lock marks.
//
// The boxes are filled once, by the first pane that opens; they follow the
// selection of the pane that has the focus, and a choice made in a box's
// list changes the zoom or the font of the selection.
class CKqbbChildFrm : public CKqChildFrm {
    Q_OBJECT

public:
    static constexpr fw::CommandId kFormatBar = res::ID_BB_FORMAT_BAR;
    enum Box { FontNameBox = 0, FontSizeBox = 1, ZoomBox = 2 };
    static constexpr int kStatusPanes = 5;

    CKqbbChildFrm() = default;

    bool OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) override;
    const fw::CommandTable* commandTable() const override;

    CKqbbSplitter* Splitter() const { return m_splitter; }
    QToolBar* FormatBar() const { return m_formatBar; }
    QToolBar* MainBar() const { return m_mainBar; }
    QComboBox* Combo(Box box) const { return m_boxes[box]; }

    // Fills the boxes (the first time) and selects the sheet's zoom.
    void InitFormatCombos(CKqbbView* view);
    // The font of the selection, its uniform alignment and the cell's
    // position, as the pane with the focus has them.
    void UpdateFormatBar(CKqbbView* view);
    // One pane of the status bar.
    void SetStatusText(int pane, const QString& text);
    QString StatusText(int pane) const;

    // A choice made in a box's list, as its close-up applies it.
    void OnBoxChosen(Box box, int index);

private:
    void FillSizeAndZoomLists();
    void BuildFormatBar();
    void BuildStatusBar();
    CKqbbView* FocusPane() const;
    // The format bar, the report's tool bar and the status bar by the
    // command that shows and hides them (null for another command).
    QWidget* Bar(fw::CommandId id);
    void OnToggleBar(fw::CommandId id);
    void OnUpdateBarCommand(fw::CommandState& state);

    CKqbbSplitter* m_splitter = nullptr;
    QToolBar* m_mainBar = nullptr;
    QToolBar* m_formatBar = nullptr;
    QComboBox* m_boxes[3] = {nullptr, nullptr, nullptr};
    QLabel* m_panes[kStatusPanes] = {};
};
