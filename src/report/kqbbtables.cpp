#include "report/kqbbtables.h"

#include "base/dbfunctions.h"
#include "platform/sys/interaction.h"

namespace {

// Creation and index statements of the report tables, in creation order.
const char* const kCreateStatements[] = {
    "Create Table bbInfo(\tnNo Long,\tsNa Char(60),\tsCopyRight Char(10),\tsWritePsd Char(20),"
    "\tsReadPsd Char(20),\tnRowNum Long,\tnColNum Long)",
    "Create Index bbInfo On bbInfo(nNo)",
    "Create Table bbInfo1(\tnNo Long,\trectBound char(30),\trectStatic char(30),"
    "\tsizePaper char(12),\tbIsRowFirst Long,\tnScrFact Long,\tnLpFact Long)",
    "Create Index bbInfo1 On bbInfo1(nNo)",
    "Create Table bbInfo2(nNo Long,sFlg Char(1),sValue Char(20))",
    "Create Index bbInfo2 On bbInfo2(nNo,sFlg)",
    "Create Table bbInfo3(nNo Long,sFlg Char(1),nxy Long,nValue Long)",
    "Create Index bbInfo3 On bbInfo3(nNo,sFlg,nxy)",
    "Create Table bbInfo4(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(30))",
    "Create Index bbInfo4 On bbInfo4(nNo,sFlg,nx,ny)",
    "Create Table bbInfo5(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(250))",
    "Create Index bbInfo5 On bbInfo5(nNo,sFlg,nx,ny)",
    "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
    "Create Index bbInfo6 On bbInfo6(nNo,sSubNo,nx,ny)",
    "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
    "Create Index bbInfo7 On bbInfo7(nNo,sSubNo)",
    "Create Table FMT1(N1 Long,Na Char(100))",
    "Create Table FMT2(N1 Long,N2 Long,Na Char(100))",
    "Create Table FMT3(N1 Long,N2 Long,N3 Long,Na Char(100))",
    "Create Table SheetTab(N1 Long,N2 Long,Na Char(250),pth Char(250))",
};

// From a year file whose bbInfo6 numbers its sub-tables to sub-table paths
// with a catalogue.
const char* const kUpgradeStatements[] = {
    "Create Table bbInfotmp(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfotmp(nNo,nSubNo,nx,ny,sValue) Select nNo,nSubNo,nx,ny,sValue From bbInfo6",
    "Drop Table bbInfo6",
    "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Select nNo,Left(nSubNo,15),nx,ny,sValue From "
    "bbInfotmp",
    "Drop Table bbInfotmp",
    "Create Index bbInfo6 On bbInfo6(nNo,sSubNo,nx,ny)",
    "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select nNo,'',sNa,'' From bbInfo",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select distinct nNo,sSubNo,'月','' From bbInfo6",
    "Create Index bbInfo7 On bbInfo7(nNo,sSubNo)",
};

template <size_t N>
void run(fw::Database* db, const char* const (&statements)[N]) {
    fw::Transaction transaction(*db);
    for (const char* sql : statements) db->execute(QString::fromUtf8(sql), fw::dbFailOnError);
    transaction.commit();
}

}  // namespace

void CreateReportTables(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("bbInfo1"))) {
        run(db, kCreateStatements);
    } else if (!TableExists(db, QStringLiteral("bbInfo7"))) {
        fw::messageBox(QStringLiteral("需要为“报表的多级化”而升级本年度数据"), QString(),
                       fw::MsgIcon::Information);
        run(db, kUpgradeStatements);
    }
}
