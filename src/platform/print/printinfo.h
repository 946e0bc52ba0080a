#pragma once

#include <QPrinter>
#include <QRect>
#include <memory>

namespace fw {

// The state of one print job between its steps: how it was started, the
// pages it may and shall print, the page being printed and the printer the
// preparation made.
struct PrintInfo {
    bool direct = false;   // printed without the print dialog
    bool preview = false;  // drawn for the print preview
    bool continuePrinting = true;
    int minPage = 1;
    int maxPage = 0xFFFF;
    int fromPage = 1;  // the pages to print; from above to prints downwards
    int toPage = 0xFFFF;
    int currentPage = 1;
    QRect drawRect;                     // the page in device units, set at every page
    std::shared_ptr<QPrinter> printer;  // shared with the batch the job prints in
};

}  // namespace fw
