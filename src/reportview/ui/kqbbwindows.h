#pragma once

// Makes every report window from now on open with the sheet view in the
// report frame; the application calls it once at start-up, tests of report
// windows before they open one.
void RegisterReportWindows();
