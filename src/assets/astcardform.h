#pragma once

#include <QString>

#include "forms/kqcardlayout.h"

namespace fw {
class Database;
}
class CAstCard;

// The asset card as a form: its 42 cells, the names of the methods, the
// controls of the card form (dialog 977) and the checks a card must pass
// before it is stored. Window-free: the card window shows what this builds.

// The controls of the card form.
enum AstCardControl {
    kAstClassCodeId = 1013,
    kAstClassNameId = 1014,
    kAstClassPickId = 1037,
    kAstCodeId = 1012,
    kAstCodePickId = 1036,
    kAstSpecificationId = 1028,
    kAstLocationId = 1029,
    kAstDepartmentId = 1032,
    kAstQuantityId = 1015,
    kAstUnitId = 1030,
    kAstPriceId = 1017,
    kAstInstallationId = 1018,
    kAstSalvageId = 1019,
    kAstAccumulatedId = 1020,
    kAstAccumulatedPickId = 1034,
    kAstExpenseId = 1021,
    kAstExpensePickId = 1035,
    kAstPurchaseMonthId = 1022,
    kAstMethodId = 1027,
    kAstWorkUnitId = 1031,
    kAstLifeId = 1024,
    kAstChargeId = 1025,
    kAstNoteId = 1026,
};

// The card's cells: labels always, the full names, the asset value and the
// booked depreciation always (cells 3, 11, 24, 27 and 37), the other values
// only when printing, where the screen lays its controls over them.
void BuildAstCardCells(const CAstCard& card, bool printing, CKqCardCellArray& cells);

// The method's name as the printed card shows it; empty outside 0 to 3.
QString AstMethodPrintName(int method);

// What a refused card says and which control it points at.
struct AstCardRefusal {
    QString message;
    int control = 0;
    bool IsEmpty() const { return message.isEmpty(); }
};

// The card's checks in their order; the first failure is the answer. A
// card whose method is not the work load loses its work unit here. The
// account checks read the main chart (fw::DbError).
AstCardRefusal CheckAstCard(CAstCard& card, fw::Database* db);

// The right to change cards: the ledger's right "30", "0130".
QString AssetCardEditRight();
// Whether the operator may change cards (AssetCardEditRight).
bool CanEditAssetCards();
