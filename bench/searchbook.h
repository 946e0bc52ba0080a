#pragma once

// The year of 1,000,000 voucher lines of ledgerbookgen.h with summaries that
// read like a bookkeeper's (a verb, a party, a matter and the month; one
// line in a thousand "退回多付定金"), with and without the summary index. Both
// files are made once and kept beside the generated book.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>

#include "books/booktables.h"
#include "ledgerbookgen.h"

namespace kqbench {

// 1,000,000 lines, or as many as KQ_BENCH_SEARCH_LINES says: the test that
// runs the search's benchmark in short form makes a small book.
inline int SummaryBookLines() {
    bool set = false;
    const int lines = qEnvironmentVariableIntValue("KQ_BENCH_SEARCH_LINES", &set);
    return set && lines > 0 ? lines : 1000000;
}

// The generated book with its summaries written anew, without the index.
inline QString SummaryBook() {
    const QString path = LedgerBookPath(SummaryBookLines())
                             .replace(QStringLiteral(".zwd"), QStringLiteral("-summaries-v2.zwd"));
    if (QFileInfo(path).size() > 0) return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QFile::copy(LedgerBook(SummaryBookLines()), building);
    {
        fw::Database db;
        db.open(building);
        fw::Transaction t(db);
        const char* verbs[] = {"支付", "收到", "报销", "计提", "结转",
                               "预付", "归还", "购入", "销售", "缴纳"};
        const char* parties[] = {"华东机械厂", "新宇贸易公司", "张明",     "李红",     "光明电器",
                                 "长江运输",   "本市税务局",   "建设银行", "工商银行", "宏达建材",
                                 "东方印刷厂", "王强",         "赵丽",     "金桥物流", "南方化工"};
        const char* matters[] = {"货款", "差旅费", "工资",   "利息", "增值税", "办公费",
                                 "运费", "材料款", "水电费", "借款", "折旧",   "租金"};
        db.executeNative(QStringLiteral("CREATE TEMP TABLE w(i INTEGER PRIMARY KEY, t TEXT)"));
        db.executeNative(QStringLiteral("CREATE TEMP TABLE o(i INTEGER PRIMARY KEY, t TEXT)"));
        db.executeNative(QStringLiteral("CREATE TEMP TABLE n(i INTEGER PRIMARY KEY, t TEXT)"));
        for (const char* v : verbs)
            db.executeNative(QStringLiteral("INSERT INTO w(t) VALUES(?)"), {QString::fromUtf8(v)});
        for (const char* p : parties)
            db.executeNative(QStringLiteral("INSERT INTO o(t) VALUES(?)"), {QString::fromUtf8(p)});
        for (const char* m : matters)
            db.executeNative(QStringLiteral("INSERT INTO n(t) VALUES(?)"), {QString::fromUtf8(m)});
        db.executeNative(QStringLiteral(
            "UPDATE P0 SET MRY = CASE WHEN P0.rowid % 1000 = 7 THEN '退回多付定金' || "
            "(P0.rowid % 97) ELSE (SELECT t FROM w WHERE i = 1 + (P0.rowid * 7) % 10) || "
            "(SELECT t FROM o WHERE i = 1 + (P0.rowid * 13 / 3) % 15) || "
            "(SELECT t FROM n WHERE i = 1 + (P0.rowid / 11) % 12) || CAST(TT AS INTEGER) || '月' "
            "END WHERE trim(coalesce(CER, '')) <> ''"));
        t.commit();
    }
    QFile::rename(building, path);
    return path;
}

// The same book with the summary index; the seconds its building took.
inline QString IndexedSummaryBook(double* built = nullptr) {
    static double seconds = 0;
    static const QString path = [] {
        const QString p = QString(SummaryBook())
                              .replace(QStringLiteral(".zwd"), QStringLiteral("-indexed-v3.zwd"));
        if (QFileInfo(p).size() > 0) return p;
        QFile::remove(p + QStringLiteral(".part"));
        QFile::copy(SummaryBook(), p + QStringLiteral(".part"));
        {
            fw::Database db;
            db.open(p + QStringLiteral(".part"));
            const auto start = std::chrono::steady_clock::now();
            EnsureBookTables(&db);
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        QFile::rename(p + QStringLiteral(".part"), p);
        return p;
    }();
    if (built) *built = seconds;
    return path;
}

}  // namespace kqbench
