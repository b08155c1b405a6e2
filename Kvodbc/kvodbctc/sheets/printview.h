// The print-only view of KVODBCTC: prints one file a job, in a fixed-pitch
// font with a page number on each page, on the application's printer (a PDF
// file beside the last one, or in the documents folder, where no printer exists).
#pragma once

#include <QString>

class QPainter;
class QPrinter;
class QWidget;
struct PrintPage;

class KVOdbcPrintIView {
public:
    enum : unsigned { IDS_NO_PRINT_JOB = 219 };
    // The window disabled while pages are printed, and the dialogs' parent.
    explicit KVOdbcPrintIView(QWidget* window) : m_window(window) {}
    // Shows the print dialog and prints the file under its heading (its path
    // when none is given) as the job's name and the head of each page; title
    // names the PDF file. False when cancelled or not started.
    bool PrintFile(const QString& path, const QString& title, const QString& heading = {});

    // The printer of every job; Print Setup chooses it for later jobs.
    static QPrinter& ApplicationPrinter();
    static void PrintSetup(QWidget* parent);

private:
    bool RunJob(QPrinter& printer, const QString& path, const QString& heading);
    static void PaintPage(QPainter& painter, const QPrinter& printer, const PrintPage& page);
    QWidget* m_window;
};
